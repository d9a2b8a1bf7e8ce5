// Picture decoding: PNG and JPEG in, anything else (or anything too large) an error text.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/data/resources.h"
#include "engine/net/image_decode.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A PNG signature and header that declare width x height; no pixel data follows.
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&s](uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  be32(13);
  s += "IHDR";
  be32(width);
  be32(height);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // crc (not checked by the decoder)
  return s;
}

bool Decode(const std::string& bytes, vx::net::DecodedImage& img, std::string& error, size_t cap = vx::net::kMaxImagePixels) {
  return vx::net::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, &error, cap);
}

}  // namespace

TEST(ImageDecode, PngAndJpegDecodeToTopFirstRgba) {
  const std::string dir = vx::Resources::AssetDir();
  vx::net::DecodedImage img;
  std::string error;
  ASSERT_TRUE(Decode(ReadFile(dir + "/promo/sample/icons/comet_kart.png"), img, error)) << error;
  EXPECT_EQ(img.width, 256);
  EXPECT_EQ(img.height, 256);
  ASSERT_EQ(img.rgba.size(), 256u * 256 * 4);
  // The icon's gradient runs from orange at the top to red at the bottom.
  EXPECT_GT(img.rgba[1], img.rgba[(255 * 256) * 4 + 1]);
  EXPECT_EQ(img.rgba[3], 255);

  ASSERT_TRUE(Decode(ReadFile(std::string(VX_TEST_DATA_DIR) + "/../fuzz/corpus/image_decode/small.jpg"), img, error)) << error;
  EXPECT_EQ(img.width, 16);
  EXPECT_EQ(img.height, 8);
}

// Found by the fuzzer: a JPEG whose Huffman table counts add up to more than 256 codes made
// the decoder write past its tables.
TEST(ImageDecode, CorruptJpegHuffmanTablesAreRefusedBeforeDecoding) {
  for (const char* name : {"jpeg_huffman_overflow", "jpeg_huffman_overflow_fill"}) {
    std::string bytes = ReadFile(std::string(VX_TEST_DATA_DIR) + "/../fuzz/corpus/image_decode/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    vx::net::DecodedImage img;
    std::string error;
    EXPECT_FALSE(Decode(bytes, img, error)) << name;
    EXPECT_EQ(error, "image could not be decoded (a JPEG Huffman table is corrupt)") << name;
  }
}

TEST(ImageDecode, EverythingElseIsAnErrorText) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t cap;
    const char* error;  // the start of the error text
  };
  const Case cases[] = {
      {"empty", "", vx::net::kMaxImagePixels, "empty image"},
      {"html", "<html>not found</html>", vx::net::kMaxImagePixels, "not a PNG or JPEG image"},
      // A GIF's signature and a 1 x 1 size, NUL bytes included.
      {"gif", std::string("GIF89a\x01\x00\x01\x00", 10), vx::net::kMaxImagePixels, "not a PNG or JPEG image"},
      {"30000 x 30000 declared", PngHeader(30000, 30000), vx::net::kMaxImagePixels,
       "image of 30000x30000 pixels is larger than the 16777216-pixel limit"},
      {"header only", PngHeader(64, 64), vx::net::kMaxImagePixels, "image could not be decoded"},
      {"over a small cap", PngHeader(65, 64), 64 * 64, "image of 65x64 pixels is larger"},
  };
  for (const Case& c : cases) {
    vx::net::DecodedImage img;
    std::string error;
    EXPECT_FALSE(Decode(c.bytes, img, error, c.cap)) << c.name;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    EXPECT_TRUE(img.rgba.empty()) << c.name;
  }
}
