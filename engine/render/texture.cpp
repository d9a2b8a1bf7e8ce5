// Texture pixels, PNG encoding and decoding, screen reads, built-in generated textures.
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/registry.h"
#include "engine/render/render.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace vx {

// Holds a texture's CPU pixels bottom row first and moves them between PNG/JPEG bytes, the
// rendered frame, mip levels and generated patterns. Pixel access goes through pixels(), which
// first reloads released pixels from file_; the writable overload also clears file_, so an edited
// texture can no longer be released. Pixel edits need a later Apply() to reach the renderer, while
// LoadImage calls it itself. The textures functions work apart from that state: they build the
// named patterns, filter mip levels and write files.
uint64_t NextRenderResourceId();

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format), mipmaps_(mipmaps),
      id_(NextRenderResourceId()) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
  // Bytes start at zero, so raising each fourth one makes a new RGBA texture opaque black instead
  // of transparent.
  if (format_ == TextureFormat::RGBA32)
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

Texture::~Texture() {
  // Only the id is queued, and only while the queue is enabled; no graphics call is made from the
  // destructor.
  auto& q = render_detail::Released();
  if (q.enabled) q.textures.push_back(id_);
}

namespace {
// Clamping comes before scaling so out-of-range colours cannot wrap in the byte: 0.5 gives 127.5,
// which rounds to 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Color Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::Clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // The const overload of pixels() is used here, so reading keeps file_ and the pixels stay
  // releasable. In an RGB24 texture 10 wide, (2, 3) starts at byte (3 * 10 + 2) * 3 = 96.
  const uint8_t* p = &pixels()[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, bytesPerPixel() == 4 ? p[3] / 255.0f : 1.0f);
}

void Texture::SetPixel(int x, int y, const Color& c) {
  // Writes outside the texture are dropped, whereas GetPixel clamps to the edge. Returning here
  // also leaves file_ untouched.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels()[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (bytesPerPixel() == 4) p[3] = ToByte(c.a);
}

void Texture::Fill(const Color& c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

bool Texture::ReadPixels(const Rect& source, int destX, int destY) {
  RenderModule* rm = RenderModule::Get();
  if (!rm) {
    Log("ReadPixels: nothing is rendered (no window)");
    return false;
  }
  // The casts drop fractions, so a width of 10.9 copies 10 columns.
  int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  if (w <= 0 || h <= 0 || destX < 0 || destY < 0 || destX + w > width_ || destY + h > height_) {
    Logf("ReadPixels: rectangle %dx%d at (%d, %d) does not fit a %dx%d texture", w, h, destX, destY, width_, height_);
    return false;
  }
  int bpp = bytesPerPixel();
  // The frame is read into a separate buffer, so a failed read leaves both the pixels and file_ as
  // they were.
  std::vector<uint8_t> buf(static_cast<size_t>(w) * h * bpp);
  if (!rm->ReadPixels(sx, sy, w, h, bpp == 4, buf.data())) {
    Logf("ReadPixels: rectangle %dx%d at (%d, %d) is outside the frame", w, h, sx, sy);
    return false;
  }
  std::vector<uint8_t>& px = pixels();
  // The buffer is packed at the rectangle's width and the texture at its own, so rows are copied
  // one by one. With width_ 8, 3 bytes per pixel and destination (2, 1), row 0 lands at byte (1 *
  // 8 + 2) * 3 = 30. The caller still has to call Apply().
  for (int row = 0; row < h; ++row)
    std::memcpy(&px[(static_cast<size_t>(destY + row) * width_ + destX) * bpp],
                &buf[static_cast<size_t>(row) * w * bpp], static_cast<size_t>(w) * bpp);
  return true;
}

std::vector<uint8_t> Texture::EncodeToPNG() const {
  std::vector<uint8_t> out;
  if (width_ == 0 || height_ == 0) return out;
  // A lambda without captures converts to the plain function pointer stb takes, so the output
  // vector travels through ctx. Appending handles output that arrives in several pieces.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  // Stored bottom row first; PNG rows go top first.
  int stride = width_ * bytesPerPixel();
  // Starting at the last stored row with a negative stride flips the image without a copy. For 4x3
  // RGBA the stride is 16, so rows are read from bytes 32, 16 and 0.
  const uint8_t* last = pixels().data() + static_cast<size_t>(height_ - 1) * stride;
  stbi_write_png_to_func(sink, &out, width_, height_, bytesPerPixel(), last, -stride);
  return out;
}

namespace {

// Decodes a PNG/JPEG into rows stored bottom first; false (with stb's reason) on bad bytes.
bool DecodeImage(const uint8_t* bytes, size_t size, int channels, int& w, int& h, std::vector<uint8_t>& out,
                 const char** why) {
  int n = 0;
  // stb converts to the requested channel count, so the rows below are sized by channels; n only
  // receives the count found in the file.
  stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, channels);
  if (!data) {
    *why = stbi_failure_reason();
    return false;
  }
  out.resize(static_cast<size_t>(w) * h * channels);
  size_t stride = static_cast<size_t>(w) * channels;
  // Rows are copied in reverse: with h = 3, stored row 0 comes from decoded row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * stride], data + static_cast<size_t>(h - 1 - y) * stride, stride);
  stbi_image_free(data);
  return true;
}

}  // namespace

bool Texture::LoadImage(const std::vector<uint8_t>& bytes, std::string* why) {
  int w = 0, h = 0;
  const char* reason = nullptr;
  // Decoding into a local vector keeps the old size and pixels when the bytes are bad. The format
  // stays as constructed, and the image is converted to it.
  std::vector<uint8_t> decoded;
  if (!DecodeImage(bytes.data(), bytes.size(), bytesPerPixel(), w, h, decoded, &reason)) {
    if (why) *why = reason ? reason : "not an image";
    return false;
  }
  width_ = w;
  height_ = h;
  pixels_ = std::move(decoded);
  released_ = false;
  // A caller that wants the pixels to be releasable must therefore call SetSourceFile after
  // LoadImage, not before.
  file_.clear();  // these bytes may not be any file's
  Apply();
  return true;
}

void Texture::ReleaseUploadedPixels() const {
  // Without a source file the pixels are the only CPU copy, so they are kept.
  if (file_.empty() || released_) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  released_ = true;
}

void Texture::ReloadPixels() const {
  // Cleared before the attempt, so a failed reload is logged once and later reads use the blank
  // pixels instead of trying the file again. version_ is left alone because nothing was edited.
  released_ = false;
  std::ifstream f(file_, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  const char* why = "cannot read the file";
  if (f.is_open() && DecodeImage(bytes.data(), bytes.size(), bytesPerPixel(), w, h, pixels_, &why)) {
    if (w == width_ && h == height_) return;
    why = "the image changed size since it was loaded";
  }
  Logf("%s: %s", file_.c_str(), why);
  // Both failures end here. The buffer must match width_ and height_ again, since the pixel
  // accessors index by them.
  pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
}

// The base is built as 0x0 so that no CPU pixels are allocated; the real size is set afterwards.
RenderTexture::RenderTexture(int width, int height) : Texture(0, 0, TextureFormat::RGBA32, false) {
  width_ = width;
  height_ = height;
  wrapMode = TextureWrapMode::Clamp;
}

namespace textures {

std::vector<uint8_t> NextMipLevel(const uint8_t* src, int width, int height, int channels, int* outWidth,
                                  int* outHeight) {
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  *outWidth = w;
  *outHeight = h;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels);
  // Where a destination column samples the source: the two columns either side of its centre
  // and the weight of the second.
  struct Tap {
    int a, b;
    float t;
  };
  auto taps = [](int dst, int n) {
    std::vector<Tap> v(dst);
    for (int i = 0; i < dst; ++i) {
      // Maps a destination centre into source columns. Going from 4 to 2, i = 0 gives u = 0.5, so
      // columns 0 and 1 weigh half each. Going from 5 to 2, u is 0.75 and then 3.25, so column 2
      // is not sampled.
      const float u = (static_cast<float>(i) + 0.5f) * static_cast<float>(n) / static_cast<float>(dst) - 0.5f;
      const float f = std::floor(u);
      const int a = static_cast<int>(f);
      // Clamping matters for a size of 1, where the second column would be 1 and becomes 0.
      v[i] = {std::clamp(a, 0, n - 1), std::clamp(a + 1, 0, n - 1), u - f};
    }
    return v;
  };
  const std::vector<Tap> xs = taps(w, width), ys = taps(h, height);
  const size_t stride = static_cast<size_t>(width) * channels;
  for (int y = 0; y < h; ++y) {
    const uint8_t* r0 = src + ys[y].a * stride;
    const uint8_t* r1 = src + ys[y].b * stride;
    const float ty = ys[y].t;
    uint8_t* o = &out[static_cast<size_t>(y) * w * channels];
    for (int x = 0; x < w; ++x) {
      const size_t a = static_cast<size_t>(xs[x].a) * channels, b = static_cast<size_t>(xs[x].b) * channels;
      const float tx = xs[x].t;
      for (int c = 0; c < channels; ++c) {
        // Blends along x in both rows, then between the rows, rounding only once at the end.
        // Halved evenly, 0, 100, 200 and 255 give 138.75, stored as 139.
        const float top = r0[a + c] + (r0[b + c] - r0[a + c]) * tx;
        const float bottom = r1[a + c] + (r1[b + c] - r1[a + c]) * tx;
        *o++ = static_cast<uint8_t>(std::lround(std::clamp(top + (bottom - top) * ty, 0.0f, 255.0f)));
      }
    }
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  // A bare file name has no parent to create. An error in ec is not checked here, as opening the
  // file then fails and is logged.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    Logf("cannot write %s", path.c_str());
    return false;
  }
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error such as a full disk shows up in the
  // check below.
  f.close();
  if (!f) {
    Logf("cannot write %s", path.c_str());
    return false;
  }
  return true;
}

namespace {

float Smooth(float e0, float e1, float x) {
  // Eases from 0 at e0 to 1 at e1, flat at both ends; e0 and e1 must differ.
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Tiling value noise (period in cells), for clouds and water.
float TileNoise(float x, float y, int period, uint32_t seed) {
  auto hash = [&](int ix, int iy) {
    // The second modulo handles negative cells: with period 4, -1 becomes 3. This wrap makes
    // opposite edges meet.
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
  };
  // floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates too.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm(float u, float v, int basePeriod, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  // The period doubles along with the frequency, so each octave still tiles over u and v from 0 to
  // 1: a base of 4 gives 4, 8, 16 and 32 cells. Dividing by norm (0.9375) brings the sum back to
  // 0..1.
  for (int o = 0; o < 4; ++o) {
    sum += amp * TileNoise(u * period, v * period, period, seed + o);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

}  // namespace

std::vector<std::string> BuiltInNames() {
  // Keep this list in step with the paths compared in BuildBuiltIn.
  return {"tex/white", "tex/checker", "tex/particle_soft", "tex/particle_spark",
          "tex/ring",  "tex/clouds",  "tex/water",         "tex/stripes"};
}

std::shared_ptr<Texture> BuildBuiltIn(const std::string& path) {
  if (path == "tex/white") {
    auto t = std::make_shared<Texture>(4, 4);
    t->Fill(Color::White());
    return t;
  }
  if (path == "tex/checker") {
    auto t = std::make_shared<Texture>(64, 64);
    t->filterMode = FilterMode::Point;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color(1, 1, 1) : Color(0.75f, 0.75f, 0.8f));
    return t;
  }
  if (path == "tex/particle_soft" || path == "tex/particle_spark" || path == "tex/ring") {
    const int n = 64;
    auto t = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, true);
    t->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Sampling at pixel centres keeps the shape symmetric: x = 0 gives -0.984 and x = 63 gives
        // 0.984.
        float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
        float r = std::sqrt(u * u + v * v);
        float a;
        if (path == "tex/particle_soft") {
          a = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 1.6f);
        } else if (path == "tex/particle_spark") {
          // A streak along v: narrow across, tapering towards both ends.
          float across = std::exp(-u * u * 40.0f), along = std::clamp(1 - std::fabs(v), 0.0f, 1.0f);
          a = across * along;
        } else {
          // A soft ring, opaque at radius 0.78 and down to about 0.37 at 0.1 to either side.
          a = std::exp(-std::pow((r - 0.78f) / 0.1f, 2.0f));
        }
        t->SetPixel(x, y, Color(1, 1, 1, a));
      }
    return t;
  }
  if (path == "tex/clouds") {
    const int n = 128;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float f = Fbm(static_cast<float>(x) / n, static_cast<float>(y) / n, 4, 11);
        // Noise below 0.45 is fully clear sky and above 0.7 fully opaque cloud.
        float a = Smooth(0.45f, 0.7f, f);
        float shade = 0.85f + 0.15f * Smooth(0.5f, 0.8f, f);
        t->SetPixel(x, y, Color(shade, shade, std::min(1.0f, shade + 0.05f), a));
      }
    return t;
  }
  if (path == "tex/water") {
    const int n = 128;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float f = Fbm(static_cast<float>(x) / n, static_cast<float>(y) / n, 8, 5);
        // Cartoon water: flat blue with light crest lines where the noise crosses a band.
        float crest = std::exp(-std::pow((f - 0.55f) / 0.025f, 2.0f));
        Color base(0.16f, 0.55f, 0.85f);
        // Even at the centre of a crest, only 55% of the light colour is mixed in.
        Color c = Lerp(base, Color(0.85f, 0.97f, 1.0f), crest * 0.55f);
        t->SetPixel(x, y, c);
      }
    return t;
  }
  if (path == "tex/stripes") {
    auto t = std::make_shared<Texture>(64, 64);
    // Stripes repeat every 32 pixels along x and y, and 64 is a multiple of that, so the pattern
    // tiles without a seam.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        t->SetPixel(x, y, (((x + y) / 16) % 2) ? Color(0.92f, 0.12f, 0.12f) : Color(1, 1, 1));
    return t;
  }
  return nullptr;
}

}  // namespace textures
}  // namespace vx
