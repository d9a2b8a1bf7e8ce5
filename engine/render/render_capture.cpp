// Capture: reading the frame back and saving it as a PNG.
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/render_impl.h"
#include "engine/render/texture.h"

namespace vx {

// The rectangle is checked against the framebuffer bound at the moment: the window's drawable
// size, or the size of the cached target whose fbo matches. out must hold w * h * 4 bytes with
// rgba and w * h * 3 without; rows come bottom first, as GL delivers them.
bool RenderModule::ReadPixels(int x, int y, int w, int h, bool rgba, uint8_t* out) {
  Impl& I = *impl_;
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  int fw = I.window.drawW, fh = I.window.drawH;
  if (fbo != 0)
    for (auto& [id, t] : I.cache.targets)
      if (static_cast<GLint>(t.fbo) == fbo) {
        fw = t.w;
        fh = t.h;
      }
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > fw || y + h > fh) return false;
  glFinish();
  // GL's default pads rows to 4 bytes: an RGB row 5 pixels wide takes 15 bytes but would be
  // written as 16, running past the end of out.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (rgba || I.window.gles) {
    // GLES only promises RGBA reads.
    std::vector<uint8_t> tmp(static_cast<size_t>(w) * h * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    if (rgba) {
      std::memcpy(out, tmp.data(), tmp.size());
    } else {
      // Drops the alpha byte: pixel 2 goes from tmp[8..10] to out[6..8].
      for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) std::memcpy(out + i * 3, &tmp[i * 4], 3);
    }
  } else {
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, out);
  }
  return glGetError() == GL_NO_ERROR;
}

bool RenderModule::SaveScreenshot(const std::string& path) {
  Texture shot(impl_->window.drawW, impl_->window.drawH, TextureFormat::RGB24, false);
  if (!shot.ReadPixels(Rect{0, 0, static_cast<float>(impl_->window.drawW), static_cast<float>(impl_->window.drawH)}, 0,
                       0))
    return false;
  std::vector<uint8_t> png = shot.EncodeToPNG();
  if (png.empty() || !textures::WriteFile(path, png)) return false;
  Logf("screenshot %s", path.c_str());
  return true;
}

void RenderModule::Impl::CaptureIfRequested(RenderModule& m) {
  if (captureRequest.empty()) return;
  std::string path = captureRequest;
  // Cleared before saving, so a failed save is not repeated each frame.
  captureRequest.clear();
  m.SaveScreenshot(path);
}

}  // namespace vx
