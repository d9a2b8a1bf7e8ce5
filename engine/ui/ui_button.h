// UIButton: an image button. It swaps to its pressed look while held, and on a click also
// calls `method` by name on the components of `target` when both are set (wiring from data).
// Click, press and hover handlers in code go through UIEventListener on the same object.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/ui_sprite.h"

namespace vx {

class GameObject;

class UIButton : public UISprite {
  VX_CLASS(UIButton, UISprite)
 public:
  VX_FIELD(std::string, pressedImage);  // empty: the normal image, tinted by pressedColor
  VX_FIELD(Color, pressedColor, 0.8f, 0.8f, 0.8f, 1);
  VX_FIELD(Color, disabledColor, 0.5f, 0.5f, 0.5f, 1);
  // A disabled button shows its disabled colour and takes no clicks.
  VX_FIELD(bool, isEnabled, true);
  VX_FIELD(Ref<GameObject>, target);
  VX_FIELD(std::string, method);

  bool pressed() const { return pressed_; }
  void SetPressed(bool p) { pressed_ = p; }

  void Emit(UIDrawList& out) const override;
  bool receivesPointer() const override { return true; }

 private:
  bool pressed_ = false;
};

}  // namespace vx
