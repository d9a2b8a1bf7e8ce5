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

namespace {

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bakes every glyph into a kAtlasWidth x kMaxAtlasHeight atlas; the rows used (the baker packs
// rows from the top and returns the first one left free), or 0 when they do not all fit.
int BakeAtlas(const std::vector<unsigned char>& ttf, std::vector<unsigned char>& atlas, stbtt_bakedchar* baked) {
  atlas.assign(static_cast<size_t>(UIFont::kAtlasWidth) * UIFont::kMaxAtlasHeight, 0);
  int used = stbtt_BakeFontBitmap(ttf.data(), 0, UIFont::kBakePx, atlas.data(), UIFont::kAtlasWidth,
                                  UIFont::kMaxAtlasHeight, UIFont::kFirst, UIFont::kCount, baked);
  return used > 0 ? used : 0;
}

}  // namespace

UIFont::UIFont(bool bold)
    : path_(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                 : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") {
  std::vector<unsigned char> ttf = ReadFile(path_);
  if (ttf.empty()) {
    Logf(LogLevel::Warning, "UI text: cannot read %s", path_);
    return;
  }
  // Baked here for the glyphs' boxes and the atlas's height; the coverage itself is baked
  // again when a renderer uploads it (Bake), so none of it stays in memory.
  std::vector<unsigned char> atlas;
  stbtt_bakedchar baked[kCount];
  int used = BakeAtlas(ttf, atlas, baked);
  if (used == 0) {
    Log(LogLevel::Warning, "UI text: the atlas is too small for every glyph");
    used = kMaxAtlasHeight;
  }
  atlasHeight_ = used;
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

std::vector<unsigned char> UIFont::Bake() const {
  std::vector<unsigned char> atlas;
  if (!ok_) return atlas;
  std::vector<unsigned char> ttf = ReadFile(path_);
  stbtt_bakedchar baked[kCount];
  const int used = ttf.empty() ? 0 : BakeAtlas(ttf, atlas, baked);
  // A font file replaced since start-up would put other glyphs where the boxes point.
  bool same = used == atlasHeight_ || (used == 0 && atlasHeight_ == kMaxAtlasHeight && !ttf.empty());
  for (int i = 0; same && i < kCount; ++i)
    same = baked[i].x0 == glyphs_[i].x0 && baked[i].y0 == glyphs_[i].y0 && baked[i].x1 == glyphs_[i].x1 &&
           baked[i].y1 == glyphs_[i].y1;
  if (!same) {
    Logf(LogLevel::Warning, "UI text: %s changed since start-up; its text is not drawn", path_);
    atlas.clear();
    return atlas;
  }
  atlas.resize(static_cast<size_t>(kAtlasWidth) * atlasHeight_);
  atlas.shrink_to_fit();
  return atlas;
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
