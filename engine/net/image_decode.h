// Decoding downloaded pictures (PNG and JPEG) into RGBA pixels, with a size cap checked on
// the header before any pixel is decoded, so a hostile header cannot make us allocate.
//
//   vx::net::DecodedImage img;
//   std::string error;
//   if (vx::net::DecodeImage(req.data(), req.size(), img, &error)) ...  // else log error
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::net {

// 4096 x 4096: far above any icon, far below what would hurt.
inline constexpr size_t kMaxImagePixels = size_t{4096} * 4096;
// The body cap for a picture download.
inline constexpr size_t kMaxImageBytes = size_t{2} << 20;

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first, 4 bytes a pixel
};

// False with *error set for anything that is not a PNG or JPEG of at most maxPixels pixels.
bool DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& out, std::string* error,
                 size_t maxPixels = kMaxImagePixels);

}  // namespace vx::net
