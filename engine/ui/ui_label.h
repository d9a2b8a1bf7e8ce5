// UILabel: one line of text in the widget's rectangle.
#pragma once
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UILabel : public UIWidget {
  VX_CLASS(UILabel, UIWidget)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // Reference pixels, scaled with the layout.
  float fontSize = 24;
  UIAlign alignment = UIAlign::Center;
  bool bold = false;

  void Emit(UIDrawList& out) const override;
  static void Describe(ClassBuilder<UILabel>& c);

 private:
  std::string text_;
};

}  // namespace vx
