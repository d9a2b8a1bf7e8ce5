// UIFont: the UI's text, shaped and measured with no GPU involved, so layout measures text in
// headless runs as well as when drawing.
//
//   const vx::UIFont& f = vx::UIFont::Get(/*bold=*/true);
//   float w = f.Measure("Fly again", 40);      // pixels wide at 40 px
//   float h = f.LineHeight(40);                // ascent to descent: the size itself
//   const vx::ShapedLine& line = f.Shape("Fly again");   // glyphs left to right, for drawing
//
// Faces come from fontconfig: the family and style of `SetFamily` ("DejaVu Sans" unless the
// player chose another) for what it covers, and for each character it lacks the face fontconfig
// names for that character (kept once found, tried first for the next). HarfBuzz shapes each run
// of one face and one direction (kerning, ligatures, Arabic joining); FriBidi orders the runs of
// a line that mixes directions. A line is shaped once and kept (up to kShapedKept lines), so
// measuring or drawing an unchanged text costs a lookup and allocates nothing; counters (digits,
// spaces and "+-x.,:%/" alone) are laid out from the family's advances and never kept, so a
// score that changes every frame allocates nothing either. A returned line stays valid until
// the next call.
//
// A size `px` means what it always meant here: the face's ascent to descent is `px` pixels.
// Glyph images are rendered by FreeType at the whole pixel size nearest the size drawn
// (`Render`); the renderer's atlas (ui_text.h) keeps them. A character no face has is drawn as
// the face's empty box and counted in `MissingGlyphs()`.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// One glyph of a shaped line: its face (an index shared by both weights), its glyph index in
// that face, and its pen position from the line's left end, in units of the size (times `px`
// gives pixels; y up).
struct ShapedGlyph {
  uint32_t face = 0;
  uint32_t glyph = 0;
  float x = 0, y = 0;
};

struct ShapedLine {
  std::vector<ShapedGlyph> glyphs;  // in visual order, left to right
  float width = 0;                  // units of the size
  bool rtl = false;                 // the paragraph's direction is right to left
  bool rtlText = false;             // its first letter is of a right-to-left script
};

// A rendered glyph image: coverage rows top first, `pitch` bytes apart; `left`/`top` place its
// top-left corner from the pen (y up), in pixels of the size it was rendered at.
struct GlyphImage {
  int width = 0, height = 0, pitch = 0, left = 0, top = 0;
  const unsigned char* pixels = nullptr;
};

class UIFont {
 public:
  static constexpr size_t kShapedKept = 4096;
  static constexpr int kMaxRenderPx = 200;  // larger text is drawn scaled up from this size

  static const UIFont& Get(bool bold);

  // A fontconfig pattern: a family and optionally a style ("DejaVu Sans", "Noto Serif:style=
  // Italic"); empty means the default. The bold face adds bold weight to it. Shaped lines and
  // faces found so far are dropped; existing atlases notice through `generation()`.
  static void SetFamily(std::string_view pattern);
  static const std::string& Family();
  // The UI language's code ("ja", "ar", "pt_BR" ...): picks the right face where fontconfig
  // has several for a character (the Japanese forms of the ideographs). A line takes its
  // direction from its first letter whatever the language; one with none reads left to right.
  static void SetLanguage(std::string_view lang);
  // Bumped when faces change: glyph images cached under old face numbers are stale.
  static uint32_t generation();

  bool ok() const;
  // Width of one line in pixels at `px`; '\n' is not special here.
  float Measure(std::string_view text, float px) const;
  float LineHeight(float px) const { return px; }
  float Ascent(float px) const;
  const ShapedLine& Shape(std::string_view text) const;

  // Renders a glyph of a face at a whole pixel size (1..kMaxRenderPx); the image stays valid
  // until the next call. False when the face is unknown or the glyph has no image.
  static bool Render(uint32_t face, uint32_t glyph, int px, GlyphImage& out);

  // Characters that no face on the system has, met since start (or the last ClearMissing).
  static std::vector<char32_t> MissingGlyphs();
  static void ClearMissing();
  // The file of each face in use, by face index (a test and the log say where glyphs came from).
  static std::string FaceFile(uint32_t face);
  // The face the character `cp` is drawn from, or -1 when none has it.
  int FaceFor(char32_t cp) const;

  // Decodes the next UTF-8 code point at `i` (advancing it); a malformed sequence reads as
  // U+FFFD.
  static char32_t NextCodepoint(std::string_view s, size_t& i);

  struct Impl;

 private:
  explicit UIFont(bool bold);
  ~UIFont();
  bool bold_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
