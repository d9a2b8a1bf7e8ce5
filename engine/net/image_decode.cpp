// stb_image, limited to PNG and JPEG, compiled privately (static) for the net module so it
// never clashes with the renderer's copy.
#include "engine/net/image_decode.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 65536
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vx::net {

bool DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& out, std::string* error, size_t maxPixels) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!bytes || size == 0) return fail("empty image");
  if (size > static_cast<size_t>(INT_MAX)) return fail("image file too large");
  const int len = static_cast<int>(size);
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(bytes, len, &w, &h, &n)) return fail(std::string("not a PNG or JPEG image (") + stbi_failure_reason() + ")");
  if (w <= 0 || h <= 0) return fail("image without pixels");
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (pixels > maxPixels)
    return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than the " +
                std::to_string(maxPixels) + "-pixel limit");
  stbi_uc* data = stbi_load_from_memory(bytes, len, &w, &h, &n, 4);
  if (!data) return fail(std::string("image could not be decoded (") + stbi_failure_reason() + ")");
  // The header read again by the decoder must agree with the one checked above.
  if (static_cast<size_t>(w) * static_cast<size_t>(h) > maxPixels) {
    stbi_image_free(data);
    return fail("image larger than the pixel limit");
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace vx::net
