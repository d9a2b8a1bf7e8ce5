// Internal: text for the UI draw list. Lines are shaped by UIFont (engine/render/ui_font.h);
// their glyph images go into one atlas texture as they are first drawn, rendered at the whole
// pixel size nearest the size drawn, and stay there for later frames.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/vmath.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_font.h"

namespace vx {

class UIText {
 public:
  static constexpr int kAtlasSize = 1024;

  UIText();
  ~UIText();
  // The GL texture of the atlas (single channel: coverage), made on first use.
  unsigned Atlas();
  // Before each draw list: an atlas that ran out of room during the last list starts again
  // empty (what was drawn with it is already on its way to the GPU).
  void BeginList();
  // Emits one quad per glyph: screen rectangle (top-left origin) and uv corners (uv0
  // bottom-left). Glyphs met for the first time are rendered into the atlas.
  template <class Emit>
  void Layout(const UIDrawItem& item, Emit&& emit);
  void ReleaseGL();

  size_t glyphCount() const { return slots_.size(); }
  int rowsUsed() const { return shelfY_ + shelfH_; }

 private:
  struct Slot {
    uint16_t x = 0, y = 0, w = 0, h = 0;  // w == 0: a glyph with no image (a space)
    int16_t left = 0, top = 0;
  };
  const Slot* Find(uint32_t face, uint32_t glyph, int px);

  std::unordered_map<uint64_t, Slot> slots_;
  unsigned tex_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool full_ = false;
  uint32_t generation_ = 0;
  std::vector<unsigned char> scratch_;
};

}  // namespace vx

template <class Emit>
void vx::UIText::Layout(const UIDrawItem& it, Emit&& emit) {
  const UIFont& f = UIFont::Get(it.bold);
  if (!f.ok() || it.fontSize <= 0 || !Atlas()) return;
  const ShapedLine& line = f.Shape(it.text);
  const float px = it.fontSize;
  const float width = line.width * px;
  float x = it.rect.x;
  if (it.align == UIAlign::Center)
    x += (it.rect.width - width) * 0.5f;
  else if (it.align == UIAlign::Right)
    x += it.rect.width - width;
  const float top = it.rect.y + (it.rect.height - f.LineHeight(px)) * 0.5f;
  const float baseline = top + f.Ascent(px);
  const int size = std::clamp(static_cast<int>(std::lround(px)), 1, UIFont::kMaxRenderPx);
  const float k = px / static_cast<float>(size);
  constexpr float inv = 1.0f / static_cast<float>(kAtlasSize);
  for (const ShapedGlyph& g : line.glyphs) {
    const Slot* s = Find(g.face, g.glyph, size);
    if (!s || s->w == 0) continue;
    // Pens on whole pixels, so a glyph rendered at the size drawn lands on the pixel grid.
    const float ox = std::round(x + g.x * px), oy = std::round(baseline - g.y * px);
    Rect r{ox + static_cast<float>(s->left) * k, oy - static_cast<float>(s->top) * k, static_cast<float>(s->w) * k,
           static_cast<float>(s->h) * k};
    emit(r, Vec2(s->x * inv, (s->y + s->h) * inv), Vec2((s->x + s->w) * inv, s->y * inv));
  }
}
