// UIButton: an image button or a cartoon panel button. It shows four states: hovered
// (lighter), pressed (darker, pushed down onto its shadow), disabled (`disabledColor`) and
// focused (a bright ring round it, for keyboard and controller players). On a click it also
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
  // Whether arrows, Tab and a controller's stick can move the focus here (the flight HUD's
  // buttons say no: the arrows fly the plane there).
  VX_FIELD(bool, navigable, true);
  // The button the focus lands on first in its window.
  VX_FIELD(bool, defaultFocus, false);
  VX_FIELD(Color, focusColor, 1.0f, 0.83f, 0.23f, 1);
  // Where an arrow moves the focus from here, when the nearest button that way is not what a
  // player means (a plane's FLY button and the arrows beside the picture above it). Unset, or
  // not reachable now: the nearest one.
  VX_FIELD(Ref<GameObject>, navLeft);
  VX_FIELD(Ref<GameObject>, navRight);
  VX_FIELD(Ref<GameObject>, navUp);
  VX_FIELD(Ref<GameObject>, navDown);

  bool pressed() const { return pressed_; }
  void SetPressed(bool p) { pressed_ = p; }
  bool hovered() const { return hovered_; }
  void SetHovered(bool h) { hovered_ = h; }
  bool focused() const { return focused_; }
  void SetFocused(bool f) { focused_ = f; }

  void Emit(UIDrawList& out) const override;
  bool receivesPointer() const override { return true; }
  bool focusable() const override { return navigable && isEnabled; }

 private:
  bool pressed_ = false, hovered_ = false, focused_ = false;
};

}  // namespace vx
