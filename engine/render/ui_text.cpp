// The UI text atlas: glyph images rendered by UIFont and packed in shelves into one texture.
#include "engine/render/ui_text.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/log.h"

namespace vx {

// Packs glyph images into one single-channel texture in rows called shelves, and remembers where
// each one landed. Atlas makes the texture and must run before Find, which uploads into it;
// BeginList runs ahead of a draw list and is where a full or outdated atlas is emptied. Slots,
// shelf position and the full flag describe the same texture contents, so they are reset together.
UIText::UIText() = default;
UIText::~UIText() = default;

unsigned UIText::Atlas() {
  if (tex_) return tex_;
  std::vector<unsigned char> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);  // freed once the GPU has it
  glGenTextures(1, &tex_);
  glBindTexture(GL_TEXTURE_2D, tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex_;
}

void UIText::BeginList() {
  if (!full_ && generation_ == UIFont::generation()) return;
  if (full_) Logf(LogLevel::Info, "UI text: the glyph atlas is full (%zu glyphs); filling it again", slots_.size());
  generation_ = UIFont::generation();
  // The texture itself isn't cleared: an upload overwrites its whole rectangle, blank border
  // included, so old pixels can't show through a new slot.
  slots_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  full_ = false;
}

const UIText::Slot* UIText::Find(uint32_t face, uint32_t glyph, int px) {
  // Face sits from bit 40 up, glyph in bits 8 to 39, size in the low 8 bits, which hold up to 255
  // and so cover kMaxRenderPx (200). Glyph 36 of face 0 at 40 px gives 36 * 256 + 40 = 9256.
  const uint64_t key =
      (static_cast<uint64_t>(face) << 40) | (static_cast<uint64_t>(glyph) << 8) | static_cast<uint64_t>(px & 0xFF);
  if (auto it = slots_.find(key); it != slots_.end()) return &it->second;
  // Once full, glyphs already stored are still found; new ones are skipped until BeginList empties
  // the atlas.
  if (full_) return nullptr;
  GlyphImage img;
  Slot slot;
  if (UIFont::Render(face, glyph, px, img)) {
    // The image with a blank pixel round it, so filtering never reaches a neighbour.
    const int w = img.width + 2, h = img.height + 2;
    if (w > kAtlasSize || h > kAtlasSize) return nullptr;
    // With shelfX_ at 1000, a 30-wide image would end at 1030, past 1024, so it opens a new shelf
    // below the tallest image of this one.
    if (shelfX_ + w > kAtlasSize) {
      shelfY_ += shelfH_;
      shelfX_ = shelfH_ = 0;
    }
    if (shelfY_ + h > kAtlasSize) {
      full_ = true;  // drawn from next list on, once the atlas starts again
      return nullptr;
    }
    scratch_.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < img.height; ++y)
      std::copy_n(img.pixels + static_cast<ptrdiff_t>(y) * img.pitch, img.width,
                  scratch_.begin() + static_cast<ptrdiff_t>(y + 1) * w + 1);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    slot =
        Slot{static_cast<uint16_t>(shelfX_ + 1), static_cast<uint16_t>(shelfY_ + 1), static_cast<uint16_t>(img.width),
             static_cast<uint16_t>(img.height),  static_cast<int16_t>(img.left),     static_cast<int16_t>(img.top)};
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
  }
  // A glyph without an image is stored too, with w == 0, so it isn't rendered again. The pointer
  // survives later inserts, but not a clear of slots_.
  return &slots_.emplace(key, slot).first->second;
}

// Needs the GL context current. Slots go with the texture, since they'd point into one that no
// longer exists; the next Atlas call makes a new one.
void UIText::ReleaseGL() {
  if (tex_) glDeleteTextures(1, &tex_);
  tex_ = 0;
  slots_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  full_ = false;
}

}  // namespace vx
