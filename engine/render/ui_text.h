// Internal: text for the UI draw list, from a baked DejaVu atlas (stb_truetype).
#pragma once
#include <functional>
#include <memory>

#include "engine/math/vmath.h"
#include "engine/render/ui_draw_list.h"

namespace vx {

class UIText {
 public:
  UIText();
  ~UIText();
  // The GL texture of the regular or bold atlas (single channel: coverage).
  unsigned Atlas(bool bold);
  // Emits one quad per glyph: screen rectangle (top-left origin) and uv corners (uv0 bottom-left).
  void Layout(const UIDrawItem& item, const std::function<void(Rect, Vec2, Vec2)>& emit);
  // Width in pixels of a line at a size (layout and tests).
  float Measure(const std::string& text, float size, bool bold);
  void ReleaseGL();

 private:
  struct Face;
  Face& Get(bool bold);
  std::unique_ptr<Face> faces_[2];
};

}  // namespace vx
