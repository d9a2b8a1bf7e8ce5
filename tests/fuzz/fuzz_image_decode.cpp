// Fuzzes the picture decoder with what a download could bring: any bytes, any header.
#include <cstdint>
#include <string>

#include "engine/net/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::net::DecodedImage image;
  std::string error;
  // A small cap as well as the real one, so the header checks see both sides.
  if (vx::net::DecodeImage(data, size, image, &error, 64 * 64)) {
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
  }
  if (vx::net::DecodeImage(data, size, image, &error)) {
    if (image.width <= 0 || image.height <= 0 ||
        static_cast<size_t>(image.width) * image.height > vx::net::kMaxImagePixels)
      __builtin_trap();
  }
  return 0;
}
