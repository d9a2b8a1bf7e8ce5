// stb_image, limited to PNG and JPEG, compiled privately (static) for the net module so it
// never clashes with the renderer's copy.
#include "engine/net/image_decode.h"

#include <algorithm>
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

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t Be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

// The size a PNG or JPEG header declares, read before the decoder sees the file (the
// decoder refuses huge headers as "corrupt", which would hide the real reason). False when
// the bytes are neither, or the header cannot be found.
bool DeclaredSize(const uint8_t* b, size_t n, uint32_t* w, uint32_t* h) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    *w = Be32(b + 16);
    *h = Be32(b + 20);
    return true;
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    size_t at = 2;
    while (at + 4 <= n) {
      if (b[at] != 0xFF) return false;
      uint8_t marker = b[at + 1];
      if (marker == 0xFF) {  // fill byte
        ++at;
        continue;
      }
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
        at += 2;
        continue;
      }
      uint32_t len = Be16(b + at + 2);
      bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        if (at + 9 > n || len < 7) return false;
        *h = Be16(b + at + 5);
        *w = Be16(b + at + 7);
        return true;
      }
      if (len < 2) return false;
      at += 2 + len;
    }
  }
  return false;
}

// Walks every marker segment of a JPEG (through the entropy-coded data between scans) and
// checks each Huffman table the way the decoder will use it: at most 256 codes a table. The
// decoder trusts those counts and writes past its tables when they add up to more.
bool JpegTablesSound(const uint8_t* b, size_t n) {
  size_t at = 2;
  while (at + 2 <= n) {
    if (b[at] != 0xFF) {
      ++at;  // entropy-coded data after a scan
      continue;
    }
    uint8_t marker = b[at + 1];
    if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += marker == 0xFF ? 1 : 2;  // stuffed byte, fill, restart marker: no length
      continue;
    }
    if (marker == 0xD9) return true;  // end of image
    if (at + 4 > n) return true;      // cut short: the decoder reports it
    const size_t len = Be16(b + at + 2);
    if (len < 2) return false;
    const size_t end = std::min(n, at + 2 + len);
    if (marker == 0xC4) {
      size_t p = at + 4;
      while (p < end) {
        if (p + 17 > end) return false;
        size_t codes = 0;
        for (int i = 1; i <= 16; ++i) codes += b[p + i];
        if (codes > 256) return false;
        p += 17 + codes;
      }
    }
    at += 2 + len;
  }
  return true;
}

}  // namespace

bool DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& out, std::string* error, size_t maxPixels) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!bytes || size == 0) return fail("empty image");
  if (size > static_cast<size_t>(INT_MAX)) return fail("image file too large");
  const int len = static_cast<int>(size);
  if (uint32_t dw = 0, dh = 0; DeclaredSize(bytes, size, &dw, &dh) && uint64_t{dw} * dh > maxPixels)
    return fail("image of " + std::to_string(dw) + "x" + std::to_string(dh) + " pixels is larger than the " +
                std::to_string(maxPixels) + "-pixel limit");
  // The decoder takes a JPEG start marker after any number of fill bytes: so does this check.
  size_t soi = 0;
  while (soi + 1 < size && bytes[soi] == 0xFF && bytes[soi + 1] == 0xFF) ++soi;
  if (soi + 1 < size && bytes[soi] == 0xFF && bytes[soi + 1] == 0xD8 && !JpegTablesSound(bytes + soi, size - soi))
    return fail("image could not be decoded (a JPEG Huffman table is corrupt)");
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
