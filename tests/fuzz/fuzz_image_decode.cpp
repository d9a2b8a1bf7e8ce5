// Fuzzes the picture decoder with what a download could bring: any bytes, any header. Every
// input decodes to a picture within the cap or fails with a reason.
#include <cstdint>
#include <string>

#include "engine/net/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A small cap, so the header checks see both sides, and a larger one that keeps a picture to
  // 4 MB: at the game's cap a few hundred bytes make 64 MB of pixels and a quarter of a second
  // of work, and on a loaded machine such an input once stalled past the time-out. The code
  // runs the same whatever the cap.
  for (size_t cap : {size_t{64} * 64, size_t{1024} * 1024}) {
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
