// CaptionClearance: keeps a caption label off the buttons in the HUD's bottom corners. The
// caption sits at the bottom between FIRE and NITRO; where the window is too narrow for it to
// fit between them (a portrait window), it rises until it clears them. The buttons are found
// by name under the same root as the caption (the fly root holds both the HUD and the
// tutorial's captions), once.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
class UILabel;
class UIWidget;
}  // namespace vx

namespace volarix {

class CaptionClearance : public vx::Component {
  VX_CLASS(CaptionClearance, vx::Component)
 public:
  VX_FIELD(std::vector<std::string>, avoid);  // names of the widgets to keep clear of
  VX_FIELD(float, gap, 8);                    // reference pixels left above them

  void Awake() override;
  void LateUpdate() override;

 private:
  vx::Vec2 ownOffset_{0, 0};
  bool looked_ = false;
  std::vector<vx::Ref<vx::GameObject>> found_;
};

}  // namespace volarix
