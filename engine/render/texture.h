// Textures: CPU-side pixels (what the game reads, edits and captures) plus render targets.
//
//   auto t = vx::AssetStore::Get().Load<vx::Texture>("textures/sky.png");  // assets/textures/
//   auto g = vx::AssetStore::Get().Load<vx::Texture>("tex/particle_soft");   // built-in
//   vx::Texture shot(w, h, vx::TextureFormat::RGB24, false);
//   shot.ReadPixels({0, 0, float(w), float(h)}, 0, 0);   // from the finished frame
//   std::vector<uint8_t> png = shot.EncodeToPNG();
//
// Rows are stored bottom row first, like the GPU's frame buffer, so texture coordinate
// (0, 0) is the bottom-left pixel.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/math/vmath.h"

namespace vx {

enum class TextureFormat { RGBA32, RGB24 };
enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = true);
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }
  int bytesPerPixel() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

  // Writable access: the pixels may now differ from the image file, so they stay in memory.
  std::vector<uint8_t>& pixels() {
    EnsurePixels();
    file_.clear();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const {
    EnsurePixels();
    return pixels_;
  }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void Fill(const Color& c);
  // Makes pixel edits visible to the renderer.
  void Apply() { ++version_; }

  // Copies the rectangle `source` (pixels, origin bottom-left) of the frame being drawn into
  // this texture at (destX, destY). False, with a log line, when nothing renders (headless)
  // or the rectangle leaves the frame; the texture then keeps its pixels.
  bool ReadPixels(const Rect& source, int destX, int destY);

  std::vector<uint8_t> EncodeToPNG() const;
  // Replaces size and pixels with a decoded PNG/JPEG; false (pixels kept) on bad bytes.
  // False on bytes that are no image it can use; `why` then says what is wrong with them.
  bool LoadImage(const std::vector<uint8_t>& bytes, std::string* why = nullptr);

  // The image file the pixels were decoded from. Once the GPU holds an unedited copy the
  // renderer lets them go (ReleaseUploadedPixels); any read decodes the file again.
  void SetSourceFile(std::string file) { file_ = std::move(file); }
  void ReleaseUploadedPixels() const;
  bool pixelsHeld() const { return !released_; }

  virtual bool isRenderTexture() const { return false; }
  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }

 protected:
  // Brings released pixels back from the file (transparent black, with a log line, when the
  // file no longer gives an image of this size).
  void EnsurePixels() const {
    if (released_) ReloadPixels();
  }
  void ReloadPixels() const;

  int width_, height_;
  TextureFormat format_;
  bool mipmaps_;
  mutable std::vector<uint8_t> pixels_;
  mutable bool released_ = false;
  std::string file_;
  uint64_t id_;
  uint32_t version_ = 1;
};

// A texture a camera renders into (Camera::targetTexture); a material can then show it.
// Its pixels live on the GPU only; ReadPixels while it is the active target reads them.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height);
  bool isRenderTexture() const override { return true; }
  // Render textures are asked for by path "rt/<width>x<height>/<name>", e.g. "rt/512x512/mirror".
};

namespace textures {
std::vector<std::string> BuiltInNames();
std::shared_ptr<Texture> BuildBuiltIn(const std::string& path);
// The next smaller mipmap level of `src` (width x height, `channels` bytes per pixel, rows
// packed): half the size in each direction, rounded down, at least 1. Each pixel is one
// bilinear sample of `src` at the pixel's centre, edges clamped: a 2x2 average where a size
// halves evenly, what the GL driver's own mipmap pass gives.
std::vector<uint8_t> NextMipLevel(const uint8_t* src, int width, int height, int channels, int* outWidth,
                                  int* outHeight);
// Writes bytes to a file, creating missing parent folders; false with a log line on failure.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
}  // namespace textures

}  // namespace vx
