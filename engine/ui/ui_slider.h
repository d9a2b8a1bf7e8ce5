// UISlider: a horizontal value from 0 to 1, set by pressing or dragging along it, or with
// Left and Right while it has the keyboard focus.
//
//   slider->onValueChanged.Add([](float v) { ... });
//   slider->SetValue(0.3f);               // notifies the listeners when the value changes
//   slider->SetValueWithoutNotify(0.3f);  // does not
#pragma once
#include "engine/core/delegate.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UISlider : public UIWidget {
  VX_CLASS(UISlider, UIWidget)
  VX_FIELD_AS(float, value_, "value", 0);  // first of the slider's fields, as in dumps

 public:
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Sets the value from a pointer position on screen.
  void SetValueFromPointer(Vec2 screenPos);

  VX_FIELD(Color, backgroundColor, 0.2f, 0.2f, 0.2f, 0.8f);
  VX_FIELD(Color, fillColor, 0.3f, 0.7f, 1.0f, 1);
  VX_FIELD(Color, thumbColor, Color::White());
  VX_FIELD(std::string, thumbImage);
  VX_FIELD(bool, navigable, true);
  // The step of one Left or Right press while the slider has the focus.
  VX_FIELD(float, keyStep, 0.1f);
  VX_FIELD(Color, focusColor, 1.0f, 0.83f, 0.23f, 1);
  Delegate<float> onValueChanged;

  bool focused() const { return focused_; }
  void SetFocused(bool f) { focused_ = f; }

  void Emit(UIDrawList& out) const override;
  bool receivesPointer() const override { return true; }
  bool focusable() const override { return navigable; }

 private:
  bool focused_ = false;
};

}  // namespace vx
