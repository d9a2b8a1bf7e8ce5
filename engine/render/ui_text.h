// Internal: text for the UI draw list, from a baked DejaVu atlas (stb_truetype).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vmath.h"
#include "engine/render/ui_draw_list.h"

namespace vx {

// One glyph: its screen rectangle (top-left origin) and uv corners (uv0 bottom-left).
struct GlyphQuad {
  Rect rect;
  Vec2 uv0, uv1;
};

class UIText {
 public:
  UIText();
  ~UIText();
  // The GL texture of the regular or bold atlas (single channel: coverage).
  unsigned Atlas(bool bold);
  // Replaces `out` with one quad per glyph of the item's line (no allocation once `out` has room).
  void Layout(const UIDrawItem& item, std::vector<GlyphQuad>& out);
  // Width in pixels of a line at a size (layout and tests).
  float Measure(const std::string& text, float size, bool bold);
  void ReleaseGL();

 private:
  struct Face;
  Face& Get(bool bold);
  std::unique_ptr<Face> faces_[2];
};

}  // namespace vx
