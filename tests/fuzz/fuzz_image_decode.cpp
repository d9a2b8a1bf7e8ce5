// Fuzzes the picture decoder with what a download could bring: any bytes, any header. Every
// input decodes to a picture within the cap or fails with a reason.
#include <cstdint>
#include <string>

#include "engine/net/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A small cap as well as the real one, so the header checks see both sides.
  for (size_t cap : {size_t{64} * 64, vx::net::kMaxImagePixels}) {
    vx::net::DecodedImage image;
    std::string error;
    if (!vx::net::DecodeImage(data, size, image, &error, cap)) {
      if (error.empty() || !image.rgba.empty()) __builtin_trap();
      continue;
    }
    if (image.width <= 0 || image.height <= 0 || static_cast<size_t>(image.width) * image.height > cap ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
      __builtin_trap();
  }
  return 0;
}
