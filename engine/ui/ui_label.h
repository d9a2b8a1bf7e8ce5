// UILabel: one line of text in the widget's rectangle.
#pragma once
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UILabel : public UIWidget {
  VX_CLASS(UILabel, UIWidget)
  VX_FIELD_AS(std::string, text_, "text");  // first of the label's fields, as in dumps

 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // Reference pixels, scaled with the layout.
  VX_FIELD(float, fontSize, 24);
  VX_FIELD(UIAlign, alignment, UIAlign::Center);
  VX_FIELD(bool, bold, false);

  void Emit(UIDrawList& out) const override;
};

}  // namespace vx
