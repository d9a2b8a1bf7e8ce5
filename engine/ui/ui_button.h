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
  std::string pressedImage;  // empty: the normal image, tinted by pressedColor
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  // A disabled button shows its disabled colour and takes no clicks.
  bool isEnabled = true;
  Ref<GameObject> target;
  std::string method;

  bool pressed() const { return pressed_; }
  void SetPressed(bool p) { pressed_ = p; }

  void Emit(UIDrawList& out) const override;
  bool receivesPointer() const override { return true; }
  static void Describe(ClassBuilder<UIButton>& c);

 private:
  bool pressed_ = false;
};

}  // namespace vx
