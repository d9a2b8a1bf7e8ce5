// UIFont: the metrics of the UI's two faces (DejaVu Sans and its bold), with no GPU involved,
// so layout can measure text in headless runs as well as when drawing.
//
//   const vx::UIFont& f = vx::UIFont::Get(/*bold=*/true);
//   float w = f.Measure("Fly again", 40);      // pixels wide at 40 px
//   float h = f.LineHeight(40);                // ascent to descent
//
// The glyphs are baked once per process into a coverage atlas (Latin-1) kAtlasWidth wide and
// only as tall as the glyphs need (about 250 rows of the 1024 it may use); the renderer uploads
// `Bake()` as its texture. Only the metrics stay in memory: the coverage is baked again from
// the font file when a renderer asks for it (once per GL context). A face whose font file
// cannot be read measures every text as 0 wide and logs once.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/vmath.h"

namespace vx {

class UIFont {
 public:
  static constexpr float kBakePx = 48.0f;
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kMaxAtlasHeight = 1024;
  static constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF

  struct Glyph {
    // Baked box in atlas pixels and the placement relative to the pen, at kBakePx.
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };

  static const UIFont& Get(bool bold);

  bool ok() const { return ok_; }
  // Width of one line in pixels at `px`; '\n' is not special here.
  float Measure(std::string_view text, float px) const;
  float LineHeight(float px) const { return (ascent_ - descent_) * px / kBakePx; }
  float Ascent(float px) const { return ascent_ * px / kBakePx; }
  const Glyph& glyph(int codepoint) const;
  // kAtlasWidth x atlasHeight() coverage bytes, top row first, baked from the font file
  // (the same glyphs at the same places every time); empty when the file cannot be read
  // or no longer gives the same atlas.
  std::vector<unsigned char> Bake() const;
  int atlasHeight() const { return atlasHeight_; }

  // Decodes the next UTF-8 code point at `i` (advancing it); anything outside the atlas
  // reads as '?'.
  static int NextCodepoint(std::string_view s, size_t& i);

 private:
  explicit UIFont(bool bold);
  const char* path_;
  bool ok_ = false;
  float ascent_ = 0, descent_ = 0;
  int atlasHeight_ = 1;
  Glyph glyphs_[kCount] = {};
};

}  // namespace vx
