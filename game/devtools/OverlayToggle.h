// OverlayToggle: on the desktop profile a key (F3) shows or hides a developer overlay object,
// such as the game scene's frame-rate counter. Does nothing on the phone profile.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class OverlayToggle : public vx::Component {
  VX_CLASS(OverlayToggle, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, target);
  VX_FIELD(std::string, key, "F3");  // a key name: "F3", "F12", "Alpha1", ...

  void Update() override;

 private:
  // `key` as read last, and its code: the name is looked up again only when it changes.
  std::string readKey_;
  bool keyRead_ = false;
  int keyCode_ = 0;
};

}  // namespace volarix
