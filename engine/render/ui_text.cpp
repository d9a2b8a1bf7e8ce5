// Baked glyph atlases for UI text. Latin-1 is enough for the game's texts.
#include "engine/render/ui_text.h"

#include <epoxy/gl.h>

#include <fstream>
#include <vector>

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace vx {

namespace {
constexpr float kBakePx = 48.0f;
constexpr int kAtlas = 1024;
constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF
}  // namespace

struct UIText::Face {
  bool tried = false, ok = false;
  unsigned tex = 0;
  stbtt_bakedchar chars[kCount];
  float ascent = 0, descent = 0;
};

UIText::UIText() = default;
UIText::~UIText() = default;

UIText::Face& UIText::Get(bool bold) {
  auto& f = faces_[bold ? 1 : 0];
  if (!f) f = std::make_unique<Face>();
  if (f->tried) return *f;
  f->tried = true;
  const char* path =
      bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    Logf("UI text: cannot read %s", path);
    return *f;
  }
  std::vector<unsigned char> bitmap(static_cast<size_t>(kAtlas) * kAtlas);
  if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakePx, bitmap.data(), kAtlas, kAtlas, kFirst, kCount, f->chars) <= 0)
    Log("UI text: the atlas is too small for every glyph");
  stbtt_fontinfo info;
  stbtt_InitFont(&info, ttf.data(), 0);
  int a, d, g;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  float sc = stbtt_ScaleForPixelHeight(&info, kBakePx);
  f->ascent = a * sc;
  f->descent = d * sc;
  glGenTextures(1, &f->tex);
  glBindTexture(GL_TEXTURE_2D, f->tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  f->ok = true;
  return *f;
}

unsigned UIText::Atlas(bool bold) { return Get(bold).tex; }

namespace {
// UTF-8 to code points, one at a time (no buffer); anything outside the atlas shows as '?'.
template <class F>
void ForEachCodePoint(const std::string& s, F&& f) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int cp = '?', len = 1;
    if (c < 0x80)
      cp = c;
    else if ((c >> 5) == 6 && i + 1 < s.size()) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 14)
      len = 3;
    else if ((c >> 3) == 30)
      len = 4;
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    f(cp);
    i += len;
  }
}
}  // namespace

float UIText::Measure(const std::string& text, float size, bool bold) {
  Face& f = Get(bold);
  if (!f.ok) return 0;
  float w = 0;
  ForEachCodePoint(text, [&](int cp) { w += f.chars[cp - kFirst].xadvance; });
  return w * size / kBakePx;
}

void UIText::Layout(const UIDrawItem& it, std::vector<GlyphQuad>& out) {
  out.clear();
  Face& f = Get(it.bold);
  if (!f.ok || it.fontSize <= 0) return;
  float s = it.fontSize / kBakePx;
  float width = Measure(it.text, it.fontSize, it.bold);
  float x = it.rect.x;
  if (it.align == UIAlign::Center)
    x += (it.rect.width - width) * 0.5f;
  else if (it.align == UIAlign::Right)
    x += it.rect.width - width;
  float top = it.rect.y + (it.rect.height - (f.ascent - f.descent) * s) * 0.5f;
  float baseline = top + f.ascent * s;
  float penX = 0, penY = 0;
  ForEachCodePoint(it.text, [&](int cp) {
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(f.chars, kAtlas, kAtlas, cp - kFirst, &penX, &penY, &q, 1);
    if (q.x1 <= q.x0) return;
    Rect r{x + q.x0 * s, baseline + q.y0 * s, (q.x1 - q.x0) * s, (q.y1 - q.y0) * s};
    out.push_back({r, Vec2(q.s0, q.t1), Vec2(q.s1, q.t0)});
  });
}

void UIText::ReleaseGL() {
  for (auto& f : faces_)
    if (f && f->tex) {
      glDeleteTextures(1, &f->tex);
      f->tex = 0;
      f->tried = false;
      f->ok = false;
    }
}

}  // namespace vx
