// Baking the UI faces with stb_truetype; the only translation unit that holds its code.
#include "engine/render/ui_font.h"

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace vx {

const UIFont& UIFont::Get(bool bold) {
  static const UIFont regular(false);
  static const UIFont heavy(true);
  return bold ? heavy : regular;
}

UIFont::UIFont(bool bold) {
  const char* path =
      bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    Logf(LogLevel::Warning, "UI text: cannot read %s", path);
    return;
  }
  // Baked into the tallest atlas allowed, then cut to the rows the glyphs use (the baker packs
  // rows from the top and returns the first one left free).
  bitmap_.assign(static_cast<size_t>(kAtlasWidth) * kMaxAtlasHeight, 0);
  stbtt_bakedchar baked[kCount];
  int used =
      stbtt_BakeFontBitmap(ttf.data(), 0, kBakePx, bitmap_.data(), kAtlasWidth, kMaxAtlasHeight, kFirst, kCount, baked);
  if (used <= 0) {
    Log(LogLevel::Warning, "UI text: the atlas is too small for every glyph");
    used = kMaxAtlasHeight;
  }
  atlasHeight_ = used;
  bitmap_.resize(static_cast<size_t>(kAtlasWidth) * atlasHeight_);
  bitmap_.shrink_to_fit();
  for (int i = 0; i < kCount; ++i)
    glyphs_[i] =
        Glyph{baked[i].x0, baked[i].y0, baked[i].x1, baked[i].y1, baked[i].xoff, baked[i].yoff, baked[i].xadvance};
  stbtt_fontinfo info;
  stbtt_InitFont(&info, ttf.data(), 0);
  int a, d, g;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  float sc = stbtt_ScaleForPixelHeight(&info, kBakePx);
  ascent_ = static_cast<float>(a) * sc;
  descent_ = static_cast<float>(d) * sc;
  ok_ = true;
}

int UIFont::NextCodepoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int cp = '?', len = 1;
  if (c < 0x80) {
    cp = c;
  } else if ((c >> 5) == 6 && i + 1 < s.size()) {
    cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
    len = 2;
  } else if ((c >> 4) == 14) {
    len = 3;
  } else if ((c >> 3) == 30) {
    len = 4;
  }
  i += static_cast<size_t>(len);
  if (i > s.size()) i = s.size();
  if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
  return cp;
}

const UIFont::Glyph& UIFont::glyph(int cp) const {
  if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
  return glyphs_[cp - kFirst];
}

float UIFont::Measure(std::string_view text, float px) const {
  if (!ok_) return 0;
  float w = 0;
  for (size_t i = 0; i < text.size();) w += glyph(NextCodepoint(text, i)).xadvance;
  return w * px / kBakePx;
}

}  // namespace vx
