// Uploading the baked glyph atlases for UI text. Latin-1 is enough for the game's texts.
#include "engine/render/ui_text.h"

#include <epoxy/gl.h>

#include <vector>

namespace vx {

UIText::UIText() = default;
UIText::~UIText() = default;

unsigned UIText::Atlas(bool bold) {
  unsigned& tex = tex_[bold ? 1 : 0];
  if (tex) return tex;
  const UIFont& f = UIFont::Get(bold);
  if (!f.ok()) return 0;
  std::vector<unsigned char> coverage = f.Bake();  // freed once the GPU has it
  // A font file changed since start-up leaves nothing to show: blank glyphs, baked only once.
  if (coverage.empty()) coverage.assign(static_cast<size_t>(UIFont::kAtlasWidth) * f.atlasHeight(), 0);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UIFont::kAtlasWidth, f.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               coverage.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

void UIText::ReleaseGL() {
  for (unsigned& t : tex_)
    if (t) {
      glDeleteTextures(1, &t);
      t = 0;
    }
}

}  // namespace vx
