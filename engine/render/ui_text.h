// Internal: text for the UI draw list, from the baked DejaVu atlases (engine/render/ui_font.h).
#pragma once
#include <functional>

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
  template <class Emit>
  static void Layout(const UIDrawItem& item, Emit&& emit);
  void ReleaseGL();

 private:
  unsigned tex_[2] = {0, 0};
};

}  // namespace vx

#include "engine/render/ui_font.h"

template <class Emit>
void vx::UIText::Layout(const UIDrawItem& it, Emit&& emit) {
  const UIFont& f = UIFont::Get(it.bold);
  if (!f.ok() || it.fontSize <= 0) return;
  const float s = it.fontSize / UIFont::kBakePx;
  const float width = f.Measure(it.text, it.fontSize);
  float x = it.rect.x;
  if (it.align == UIAlign::Center)
    x += (it.rect.width - width) * 0.5f;
  else if (it.align == UIAlign::Right)
    x += it.rect.width - width;
  const float top = it.rect.y + (it.rect.height - f.LineHeight(it.fontSize)) * 0.5f;
  const float baseline = top + f.Ascent(it.fontSize);
  const float invW = 1.0f / static_cast<float>(UIFont::kAtlasWidth);
  const float invH = 1.0f / static_cast<float>(f.atlasHeight());
  float pen = 0;
  for (size_t i = 0; i < it.text.size();) {
    const UIFont::Glyph& g = f.glyph(UIFont::NextCodepoint(it.text, i));
    if (g.x1 > g.x0) {
      Rect r{x + (pen + g.xoff) * s, baseline + g.yoff * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s};
      emit(r, Vec2(g.x0 * invW, g.y1 * invH), Vec2(g.x1 * invW, g.y0 * invH));
    }
    pen += g.xadvance;
  }
}
