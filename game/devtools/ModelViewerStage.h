// ModelViewerStage: the developer scene "ModelViewer". It shows the animated test character
// under the animation buttons, or, asked for a template by path (`volarix --scene ModelViewer
// --model planes/plane_3`), a copy of that template with the orbit camera aimed to frame it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class TestMouseOrbitZoom;

class ModelViewerStage : public vx::Component {
  VX_CLASS(ModelViewerStage, vx::Component)
 public:
  VX_FIELD(vx::Ref<TestMouseOrbitZoom>, orbit);
  VX_FIELD(vx::Ref<vx::GameObject>, character);      // hidden while a template is shown
  VX_FIELD(vx::Ref<vx::GameObject>, animationTest);  // its buttons, hidden with it
  // Shown on the first frame when set (the command line's --model).
  VX_FIELD(std::string, modelPath);

  // Replaces the character with a copy of the template at `path` (resource-store path,
  // "models/plane_1"); false, with a log line, when there is no such template.
  bool ShowModel(const std::string& path);
  vx::GameObject* shownModel() const { return shown_.get(); }

  void Start() override;

 private:
  vx::Ref<vx::GameObject> shown_;
  vx::Ref<vx::GameObject> centre_;
};

}  // namespace volarix
