// UILabel: text in the widget's rectangle, on one line or several ('\n' breaks a line; with
// `wrap`, words move to the next line when a line would be too wide). The text never spills
// out of the rectangle: when it does not fit at `fontSize` it is drawn smaller, as large as
// fits. An `outlineWidth` draws a dark rim round the letters (the cartoon look).
//
// A text from data (the `text` field of a template or scene) is an English message, shown in
// the player's language (vx::Tr) and again in a new one when the language changes. A text set
// from code (SetText) is shown as given: code translates what it builds.
#pragma once
#include <string_view>

#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UILabel : public UIWidget {
  VX_CLASS(UILabel, UIWidget)
  VX_FIELD_AS(std::string, text_, "text");  // first of the label's fields, as in dumps

 public:
  const std::string& text() const { return text_; }
  // What the player reads: the text, translated when it came from data.
  std::string_view shownText() const;
  // Keeps the text's storage when the text is unchanged or fits it (no allocation per frame).
  void SetText(std::string_view t) {
    literal_ = true;
    if (t != text_) text_.assign(t);
  }
  // Reference pixels, scaled with the layout.
  VX_FIELD(float, fontSize, 24);
  VX_FIELD(UIAlign, alignment, UIAlign::Center);
  VX_FIELD(bool, bold, false);
  VX_FIELD(bool, wrap, false);
  VX_FIELD(float, outlineWidth, 0);
  VX_FIELD(Color, outlineColor, 0.11f, 0.09f, 0.16f, 1);

  // The laid-out text: the size it is drawn at (screen pixels) and the lines' places.
  static constexpr int kMaxLines = 12;
  struct Line {
    uint32_t begin = 0, length = 0;
    Rect ink;  // where the letters of this line go, screen pixels
  };
  struct Fitted {
    float fontPx = 0;
    float scale = 0;  // screen pixels per reference pixel it was laid out at
    int lineCount = 0;
    Line lines[kMaxLines];
    Rect bounds;  // the union of the lines' ink (outline included)
    bool rtl = false;  // the text reads right to left: its alignment is mirrored
  };
  const Fitted& Fit() const;

  void Emit(UIDrawList& out) const override;

 private:
  // The last fit and what it was made for, so a label that does not change costs a compare.
  mutable Fitted fit_;
  mutable std::string fitText_;
  mutable Rect fitRect_{-1, -1, -1, -1};
  mutable float fitSize_ = -1;
  mutable uint32_t fitGeneration_ = 0;  // the language and faces it was laid out with
  bool literal_ = false;
};

}  // namespace vx
