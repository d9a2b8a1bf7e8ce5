// The UI's text engine: faces through fontconfig, glyph images through FreeType, shaping
// through HarfBuzz and the order of mixed-direction runs through FriBidi. The only translation
// unit that sees their headers.
//
// Sections: the face library (faces opened once, shared by both weights) · a weight's face
// chain (the family, then a face per character it lacks) · shaping a line · rendering a glyph.
#include "engine/render/ui_font.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include FT_FREETYPE_H

#include "engine/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a few bytes while it parses its configuration (FcInit): not ours to
// free, so the leak checker of the sanitizer builds is told to pass over them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace vx {

namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";

struct Face {
  std::string file;
  int index = 0;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  float upem = 2048;
  int renderedPx = 0;  // the size FreeType is set to
};

// Owns every face opened. Lives until the process ends (never freed: the faces' files stay
// mapped for the atlases that still point at their glyphs).
struct Library {
  FT_Library ft = nullptr;
  bool fontconfig = false;
  std::vector<Face> faces;
  std::string family = kDefaultFamily;
  std::string language;
  bool rtlLanguage = false;
  uint32_t generation = 1;
  // Size units to pixels of the em: the regular face's em is `emPerSize` times the size (the
  // size is its ascent to descent), and its ascent is `ascent` of the size.
  float emPerSize = 0;
  float ascent = 0.8f;
  std::vector<char32_t> missing;  // sorted

  Library() {
    if (FT_Init_FreeType(&ft) != 0) {
      ft = nullptr;
      Log(LogLevel::Warning, "UI text: FreeType did not start; no text is drawn");
    }
    fontconfig = FcInit() == FcTrue;
    if (!fontconfig) Log(LogLevel::Warning, "UI text: fontconfig did not start; no text is drawn");
  }

  int Open(const std::string& file, int index) {
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i].file == file && faces[i].index == index) return faces[i].ft ? static_cast<int>(i) : -1;
    Face f;
    f.file = file;
    f.index = index;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(ft, file.c_str(), index, &ftFace) == 0 && FT_IS_SCALABLE(ftFace)) {
      f.ft = ftFace;
      f.upem = static_cast<float>(ftFace->units_per_EM);
      hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
      hb_face_t* hf = hb_face_create(blob, static_cast<unsigned>(index & 0xFFFF));
      f.hb = hb_font_create(hf);
      hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
      hb_face_destroy(hf);
      hb_blob_destroy(blob);
    } else {
      if (ftFace) FT_Done_Face(ftFace);
      Logf(LogLevel::Warning, "UI text: cannot open the font %s", file.c_str());
    }
    faces.push_back(std::move(f));
    return faces.back().ft ? static_cast<int>(faces.size() - 1) : -1;
  }

  // The face fontconfig names for the family (bold or not), with `cp` in it when cp is not 0.
  int Match(bool bold, char32_t cp) {
    if (!ft || !fontconfig) return -1;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!p) p = FcNameParse(reinterpret_cast<const FcChar8*>(kDefaultFamily));
    if (!p) return -1;
    if (bold) {
      FcChar8* style = nullptr;
      bool italic = FcPatternGetString(p, FC_STYLE, 0, &style) == FcResultMatch &&
                    (std::string_view(reinterpret_cast<const char*>(style)).find("Italic") != std::string_view::npos ||
                     std::string_view(reinterpret_cast<const char*>(style)).find("Oblique") != std::string_view::npos);
      FcPatternDel(p, FC_STYLE);
      FcPatternDel(p, FC_WEIGHT);
      FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
      if (italic) FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ITALIC);
    }
    if (cp) {
      FcCharSet* cs = FcCharSetCreate();
      FcCharSetAddChar(cs, cp);
      FcPatternAddCharSet(p, FC_CHARSET, cs);
      FcCharSetDestroy(cs);
      if (!language.empty()) {
        std::string lang = language;
        std::replace(lang.begin(), lang.end(), '_', '-');
        FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
      }
    }
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!m) return -1;
    FcChar8* file = nullptr;
    int index = 0;
    int face = -1;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(m, FC_INDEX, 0, &index);
      face = Open(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(m);
    return face;
  }

  void NoteMissing(char32_t cp) {
    auto it = std::lower_bound(missing.begin(), missing.end(), cp);
    if (it != missing.end() && *it == cp) return;
    missing.insert(it, cp);
    Logf(LogLevel::Warning, "UI text: no font on this system has U+%04X", static_cast<unsigned>(cp));
  }
};

Library& Lib() {
  static Library* lib = new Library;  // see Library: kept to the end of the process
  return *lib;
}

// Characters that show nothing and need no glyph of their own: controls and the invisible
// format marks (direction marks, joiners, variation selectors).
bool Invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

bool HasGlyph(int face, char32_t cp) {
  return face >= 0 && FT_Get_Char_Index(Lib().faces[static_cast<size_t>(face)].ft, cp) != 0;
}

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

}  // namespace

struct UIFont::Impl {
  uint32_t generation = 0;
  bool ok = false;
  int primary = -1;
  std::vector<int> chain;  // the faces tried for a character, the family's first
  std::unordered_map<char32_t, int> faceOf;
  std::unordered_map<std::string, ShapedLine, TextHash, std::equal_to<>> shaped;
  hb_buffer_t* buffer = nullptr;
  // Scratch of one line, kept between calls.
  std::vector<uint32_t> cps;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  std::vector<int> faces;
  struct Run {
    uint32_t start, length;
    int face;
    FriBidiLevel level;
  };
  std::vector<Run> runs;
  // Counters ("00123", "+250", "x2") change from frame to frame in flight: they are laid out
  // from the family's own advances into `counter`, never shaped or kept, so a changing score
  // costs no allocation. Digits have no kerning or ligatures in the faces we use.
  static constexpr std::string_view kCounterChars = "0123456789 +-x.,:%/";
  uint32_t counterGlyph[128] = {};
  float counterAdvance[128] = {};
  bool counterReady = false;
  ShapedLine counter;

  bool IsCounter(std::string_view text) const {
    if (!counterReady || text.empty() || text.size() > 32) return false;
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 128 || counterGlyph[static_cast<unsigned char>(c)] == 0) return false;
    return true;
  }
  const ShapedLine& LayOutCounter(std::string_view text) {
    counter.glyphs.resize(text.size());
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      counter.glyphs[i] = ShapedGlyph{static_cast<uint32_t>(primary), counterGlyph[c], pen, 0};
      pen += counterAdvance[c];
    }
    counter.width = pen;
    counter.rtl = counter.rtlText = false;
    return counter;
  }

  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
  }

  void Refresh(bool bold) {
    Library& lib = Lib();
    if (generation == lib.generation) return;
    generation = lib.generation;
    chain.clear();
    faceOf.clear();
    shaped.clear();
    counterReady = false;
    if (!buffer) buffer = hb_buffer_create();
    if (lib.emPerSize == 0) {
      // The regular face sets the sizes of both weights, as the atlas and layout expect.
      const int f = lib.Match(false, 0);
      if (f >= 0) {
        FT_Face ft = lib.faces[static_cast<size_t>(f)].ft;
        const float asc = static_cast<float>(ft->ascender), desc = static_cast<float>(ft->descender);
        if (asc - desc > 0) {
          lib.emPerSize = static_cast<float>(ft->units_per_EM) / (asc - desc);
          lib.ascent = asc / (asc - desc);
        }
      }
    }
    primary = lib.Match(bold, 0);
    ok = primary >= 0 && lib.emPerSize > 0;
    if (!ok) {
      Logf(LogLevel::Warning, "UI text: no font matches \"%s\"; text is not drawn", lib.family.c_str());
      return;
    }
    chain.push_back(primary);
    // The counters' glyphs, when the family has them all.
    const Face& face = lib.faces[static_cast<size_t>(primary)];
    counterReady = true;
    for (char c : kCounterChars) {
      hb_codepoint_t g = 0;
      if (!hb_font_get_nominal_glyph(face.hb, static_cast<hb_codepoint_t>(c), &g)) counterReady = false;
      counterGlyph[static_cast<unsigned char>(c)] = g;
      counterAdvance[static_cast<unsigned char>(c)] =
          static_cast<float>(hb_font_get_glyph_h_advance(face.hb, g)) * lib.emPerSize / face.upem;
    }
    counter.glyphs.reserve(32);
  }

  int FaceFor(bool bold, char32_t cp) {
    if (!ok) return -1;
    if (HasGlyph(primary, cp)) return primary;
    if (auto it = faceOf.find(cp); it != faceOf.end()) return it->second;
    int face = -1;
    for (int f : chain)
      if (HasGlyph(f, cp)) {
        face = f;
        break;
      }
    if (face < 0) {
      int f = Lib().Match(bold, cp);
      if (HasGlyph(f, cp)) {
        face = f;
        chain.push_back(f);
      }
    }
    faceOf.emplace(cp, face);
    return face;
  }

  void ShapeInto(bool bold, std::string_view text, ShapedLine& out) {
    Library& lib = Lib();
    cps.clear();
    for (size_t i = 0; i < text.size();) cps.push_back(NextCodepoint(text, i));
    const auto n = static_cast<FriBidiStrIndex>(cps.size());
    out.glyphs.clear();
    out.width = 0;
    out.rtl = lib.rtlLanguage;
    out.rtlText = false;
    if (n == 0) return;

    // Directions: the paragraph's from its first letter (the language's when it has none).
    types.resize(cps.size());
    brackets.resize(cps.size());
    levels.resize(cps.size());
    fribidi_get_bidi_types(cps.data(), n, types.data());
    fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
    // Text with no letter (a count, "+250") reads left to right in every language.
    FriBidiParType base = FRIBIDI_PAR_WLTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0)
      std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    out.rtl = FRIBIDI_IS_RTL(base);
    out.rtlText = fribidi_get_par_direction(types.data(), n) == FRIBIDI_PAR_RTL;

    // Faces: the family's where it has the character; a mark stays with its letter's face.
    faces.resize(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
      const char32_t c = cps[i];
      int f;
      if (Invisible(c))
        f = i > 0 ? faces[i - 1] : primary;
      else if (i > 0 && types[i] == FRIBIDI_TYPE_NSM && HasGlyph(faces[i - 1], c))
        f = faces[i - 1];
      else
        f = FaceFor(bold, c);
      if (f < 0) {
        if (!Invisible(c)) lib.NoteMissing(c);
        f = primary;
      }
      faces[i] = f;
    }

    // Runs of one face and one level, then put in visual order (rule L2 of the bidi algorithm).
    runs.clear();
    for (uint32_t i = 0; i < cps.size(); ++i) {
      if (!runs.empty() && runs.back().face == faces[i] && runs.back().level == levels[i])
        ++runs.back().length;
      else
        runs.push_back(Run{i, 1, faces[i], levels[i]});
    }
    int high = 0, lowOdd = 1000;
    for (const Run& r : runs) {
      high = std::max(high, static_cast<int>(r.level));
      if (r.level & 1) lowOdd = std::min(lowOdd, static_cast<int>(r.level));
    }
    for (int lvl = high; lvl >= lowOdd && lvl > 0; --lvl)
      for (size_t i = 0; i < runs.size();) {
        if (runs[i].level < lvl) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < runs.size() && runs[j].level >= lvl) ++j;
        std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
        i = j;
      }

    float pen = 0;
    for (const Run& r : runs) {
      const Face& face = lib.faces[static_cast<size_t>(r.face)];
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf32(buffer, cps.data(), static_cast<int>(cps.size()), r.start, static_cast<int>(r.length));
      hb_buffer_set_direction(buffer, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      if (!lib.language.empty()) {
        std::string_view lang(lib.language);
        hb_buffer_set_language(buffer, hb_language_from_string(lang.data(), static_cast<int>(lang.find('_'))));
      }
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(face.hb, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
      const float unit = lib.emPerSize / face.upem;
      for (unsigned g = 0; g < count; ++g) {
        out.glyphs.push_back(ShapedGlyph{static_cast<uint32_t>(r.face), info[g].codepoint,
                                         pen + static_cast<float>(pos[g].x_offset) * unit,
                                         static_cast<float>(pos[g].y_offset) * unit});
        pen += static_cast<float>(pos[g].x_advance) * unit;
      }
    }
    out.width = pen;
  }
};

const UIFont& UIFont::Get(bool bold) {
  static const UIFont regular(false);
  static const UIFont heavy(true);
  return bold ? heavy : regular;
}

UIFont::UIFont(bool bold) : bold_(bold), impl_(std::make_unique<Impl>()) {}
UIFont::~UIFont() = default;

void UIFont::SetFamily(std::string_view pattern) {
  Library& lib = Lib();
  std::string family(pattern.empty() ? std::string_view(kDefaultFamily) : pattern);
  if (family == lib.family) return;
  lib.family = std::move(family);
  lib.emPerSize = 0;
  ++lib.generation;
}

const std::string& UIFont::Family() { return Lib().family; }

void UIFont::SetLanguage(std::string_view lang) {
  Library& lib = Lib();
  if (lang == lib.language) return;
  lib.language.assign(lang);
  const std::string_view base = lang.substr(0, lang.find('_'));
  lib.rtlLanguage = base == "ar" || base == "he" || base == "fa" || base == "ur";
  ++lib.generation;
}

uint32_t UIFont::generation() { return Lib().generation; }

bool UIFont::ok() const {
  impl_->Refresh(bold_);
  return impl_->ok;
}

float UIFont::Ascent(float px) const {
  impl_->Refresh(bold_);
  return Lib().ascent * px;
}

const ShapedLine& UIFont::Shape(std::string_view text) const {
  Impl& im = *impl_;
  im.Refresh(bold_);
  if (im.IsCounter(text)) return im.LayOutCounter(text);
  if (auto it = im.shaped.find(text); it != im.shaped.end()) return it->second;
  if (im.shaped.size() >= kShapedKept) im.shaped.clear();  // counters and the like: start again
  ShapedLine& line = im.shaped[std::string(text)];
  if (im.ok) im.ShapeInto(bold_, text, line);
  return line;
}

float UIFont::Measure(std::string_view text, float px) const { return Shape(text).width * px; }

int UIFont::FaceFor(char32_t cp) const {
  impl_->Refresh(bold_);
  return impl_->FaceFor(bold_, cp);
}

bool UIFont::Render(uint32_t face, uint32_t glyph, int px, GlyphImage& out) {
  Library& lib = Lib();
  if (face >= lib.faces.size() || !lib.faces[face].ft || px < 1 || lib.emPerSize <= 0) return false;
  Face& f = lib.faces[face];
  px = std::min(px, kMaxRenderPx);
  if (f.renderedPx != px) {
    const auto em = static_cast<FT_F26Dot6>(std::lround(static_cast<float>(px) * lib.emPerSize * 64.0f));
    if (FT_Set_Char_Size(f.ft, 0, em, 72, 72) != 0) return false;
    f.renderedPx = px;
  }
  // Light hinting: lines snapped to the pixel grid vertically, the shapes' widths kept.
  if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = f.ft->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.pitch < 0) return false;
  out.width = static_cast<int>(slot->bitmap.width);
  out.height = static_cast<int>(slot->bitmap.rows);
  out.pitch = slot->bitmap.pitch;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.pixels = slot->bitmap.buffer;
  return out.width > 0 && out.height > 0;
}

std::vector<char32_t> UIFont::MissingGlyphs() { return Lib().missing; }
void UIFont::ClearMissing() { Lib().missing.clear(); }

std::string UIFont::FaceFile(uint32_t face) {
  const Library& lib = Lib();
  return face < lib.faces.size() ? lib.faces[face].file : std::string();
}

char32_t UIFont::NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    const unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(len);
  // Overlong forms, surrogates and values past Unicode's end are not characters.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  return cp;
}

}  // namespace vx
