// Picture decoding: PNG and JPEG in, RGBA out; anything else, anything too large or damaged, an
// error text that says why. The fixtures are encoded here with libpng and libjpeg from pixels
// the test knows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

#include "engine/data/resources.h"
#include "engine/net/image_decode.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string CorpusFile(const std::string& name) {
  return ReadFile(std::string(VX_TEST_DATA_DIR) + "/../fuzz/corpus/image_decode/" + name);
}

bool Decode(const std::string& bytes, vx::net::DecodedImage& img, std::string& error,
            size_t cap = vx::net::kMaxImagePixels) {
  return vx::net::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, &error, cap);
}

// --- PNG fixtures

struct Png {
  int colorType = PNG_COLOR_TYPE_RGBA, bitDepth = 8, interlace = PNG_INTERLACE_NONE;
  std::vector<png_color> palette;
  std::vector<png_byte> trns;  // alpha of the first palette entries
};

void Append(png_structp png, png_bytep data, size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// A width x height PNG whose samples at (x, y) are sample(x, y) (one value a channel, packed
// to the bit depth). With no sample function, only the signature and the header are written.
std::string EncodePng(uint32_t width, uint32_t height, const Png& spec,
                      const std::function<std::vector<unsigned>(uint32_t, uint32_t)>& sample = {}) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, width, height, spec.bitDepth, spec.colorType, spec.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.trns.empty()) png_set_tRNS(png, info, spec.trns.data(), static_cast<int>(spec.trns.size()), nullptr);
  png_write_info(png, info);
  if (sample) {
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
      for (uint32_t y = 0; y < height; ++y) {
        std::vector<png_byte> row;
        unsigned bits = 0, acc = 0;
        for (uint32_t x = 0; x < width; ++x) {
          for (unsigned v : sample(x, y)) {
            if (spec.bitDepth == 16) {
              row.push_back(static_cast<png_byte>(v >> 8));
              row.push_back(static_cast<png_byte>(v));
              continue;
            }
            acc = acc << spec.bitDepth | v;
            if ((bits += spec.bitDepth) == 8) row.push_back(static_cast<png_byte>(acc)), bits = acc = 0;
          }
        }
        if (bits) row.push_back(static_cast<png_byte>(acc << (8 - bits)));
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string PngHeader(uint32_t width, uint32_t height) { return EncodePng(width, height, Png{}); }

// --- JPEG fixtures

// A JPEG of the given pixels (components a pixel as the colour space has), quality 95; with a
// scan script, its scans as listed.
std::string EncodeJpeg(int width, int height, J_COLOR_SPACE space, int components, const std::vector<uint8_t>& px,
                       bool progressive, const std::vector<jpeg_scan_info>& script = {}) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  if (!script.empty()) {
    c.scan_info = script.data();
    c.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(px.data()) + size_t{c.next_scanline} * width * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// 32 x 32 in four flat 16 x 16 quadrants (top left, top right, bottom left, bottom right), so
// the centre of each survives the lossy coding nearly exactly.
std::vector<uint8_t> Quadrants(const std::vector<std::vector<uint8_t>>& colours) {
  std::vector<uint8_t> px;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const auto& c = colours[(y / 16) * 2 + x / 16];
      px.insert(px.end(), c.begin(), c.end());
    }
  return px;
}

}  // namespace

TEST(ImageDecode, PngColourTypesAndDepthsDecodeToRgba) {
  using Samples = std::vector<unsigned>;
  struct Pixel {
    Samples file, rgba;  // the samples written at (x, y), the RGBA expected there
  };
  const std::vector<png_color> palette = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  struct Case {
    const char* name;
    Png spec;
    std::function<Pixel(unsigned x, unsigned y)> pixel;
  };
  const Case cases[] = {
      {"RGBA 8",
       {},
       [](unsigned x, unsigned y) {
         return Pixel{{x * 20, y * 20, x + y, 255 - x}, {x * 20, y * 20, x + y, 255 - x}};
       }},
      {"grey 4, Adam7",
       {PNG_COLOR_TYPE_GRAY, 4, PNG_INTERLACE_ADAM7, {}, {}},
       [](unsigned x, unsigned y) {
         const unsigned v = (x + 2 * y) % 16;
         return Pixel{{v}, {v * 17, v * 17, v * 17, 255}};
       }},
      {"grey and alpha 8",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}},
       [](unsigned x, unsigned y) {
         return Pixel{{x * 25, 250 - y * 25}, {x * 25, x * 25, x * 25, 250 - y * 25}};
       }},
      {"palette 2 with tRNS",
       {PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE, palette, {0, 128}},
       [&palette](unsigned x, unsigned y) {
         const unsigned i = (x + y) % 4;
         const png_color c = palette[i];
         return Pixel{{i}, {c.red, c.green, c.blue, i == 0 ? 0u : i == 1 ? 128u : 255u}};
       }},
      {"RGB 16, Adam7",
       {PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_ADAM7, {}, {}},
       [](unsigned x, unsigned y) {
         const Samples file = {x * 7000 + 255, y * 7000, 65535 - x * y * 700};
         return Pixel{file, {file[0] >> 8, file[1] >> 8, file[2] >> 8, 255}};
       }},
  };
  // 9 x 9: every Adam7 pass has pixels.
  for (const Case& c : cases) {
    vx::net::DecodedImage img;
    std::string error;
    const std::string png = EncodePng(9, 9, c.spec, [&c](uint32_t x, uint32_t y) { return c.pixel(x, y).file; });
    ASSERT_TRUE(Decode(png, img, error)) << c.name << ": " << error;
    ASSERT_EQ(img.width, 9) << c.name;
    ASSERT_EQ(img.height, 9) << c.name;
    ASSERT_EQ(img.rgba.size(), 9u * 9 * 4) << c.name;
    for (uint32_t y = 0; y < 9; ++y)
      for (uint32_t x = 0; x < 9; ++x) {
        const uint8_t* p = &img.rgba[(y * 9 + x) * 4];
        EXPECT_EQ((Samples{p[0], p[1], p[2], p[3]}), c.pixel(x, y).rgba) << c.name << " at " << x << "," << y;
      }
  }

  // And a real file: the sample feed's icon runs from orange at the top to red at the bottom.
  vx::net::DecodedImage img;
  std::string error;
  ASSERT_TRUE(Decode(ReadFile(vx::Resources::AssetDir() + "/promo/sample/icons/comet_kart.png"), img, error)) << error;
  ASSERT_EQ(img.rgba.size(), 256u * 256 * 4);
  EXPECT_GT(img.rgba[1], img.rgba[(255 * 256) * 4 + 1]);
  EXPECT_EQ(img.rgba[3], 255);
}

TEST(ImageDecode, JpegColourSpacesAndProgressionsDecodeToRgba) {
  using Px = std::vector<uint8_t>;
  const std::vector<Px> rgb = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {128, 128, 128}};
  const std::vector<Px> rgbOut = {{250, 10, 10, 255}, {10, 250, 10, 255}, {10, 10, 250, 255}, {128, 128, 128, 255}};
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    std::vector<Px> in, out;
    bool progressive;
  };
  const Case cases[] = {
      {"colour", JCS_RGB, rgb, rgbOut, false},
      {"colour, progressive", JCS_RGB, rgb, rgbOut, true},
      {"grey",
       JCS_GRAYSCALE,
       {{0}, {90}, {170}, {255}},
       {{0, 0, 0, 255}, {90, 90, 90, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}},
       false},
      // Adobe's CMYK, stored inverted: no ink is 255.
      {"CMYK",
       JCS_CMYK,
       {{255, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 128}, {0, 0, 0, 255}},
       {{255, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}, {0, 0, 0, 255}},
       false},
  };
  for (const Case& c : cases) {
    const int components = static_cast<int>(c.in[0].size());
    vx::net::DecodedImage img;
    std::string error;
    ASSERT_TRUE(Decode(EncodeJpeg(32, 32, c.space, components, Quadrants(c.in), c.progressive), img, error))
        << c.name << ": " << error;
    ASSERT_EQ(img.width, 32) << c.name;
    ASSERT_EQ(img.height, 32) << c.name;
    ASSERT_EQ(img.rgba.size(), 32u * 32 * 4) << c.name;
    for (int q = 0; q < 4; ++q) {
      const uint8_t* p = &img.rgba[((q / 2 * 16 + 8) * 32 + q % 2 * 16 + 8) * 4];
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], c.out[q][i], 4) << c.name << ", quadrant " << q << ", byte " << i;
    }
  }
}

// A progressive JPEG may spread its coefficients over any number of scans, and each scan is a
// pass over the whole picture: past a hundred, the file is refused before the work piles up.
TEST(ImageDecode, AJpegOfTooManyScansIsRefused) {
  std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 1}, {1, {0}, 0, 0, 1, 0}};
  for (int k = 1; k < 64; ++k) {
    script.push_back({1, {0}, k, k, 0, 1});
    script.push_back({1, {0}, k, k, 1, 0});
  }
  const std::string jpeg = EncodeJpeg(16, 16, JCS_GRAYSCALE, 1, std::vector<uint8_t>(256, 77), false, script);
  vx::net::DecodedImage img;
  std::string error;
  EXPECT_FALSE(Decode(jpeg, img, error));
  EXPECT_EQ(error, "image could not be decoded (JPEG: more than 100 scans)");

  script.resize(100);  // a hundred is still taken (its last coefficients never refined)
  EXPECT_TRUE(Decode(EncodeJpeg(16, 16, JCS_GRAYSCALE, 1, std::vector<uint8_t>(256, 77), false, script), img, error))
      << error;
}

// What the fuzzer found in the earlier decoder: JPEGs with a scan that uses a Huffman table the
// file never defines (libjpeg has standard tables for those, and stops at the quantisation
// table they lack), Huffman counts that add up to more than 256 codes, DC terms that overflow,
// and a PNG with an empty chunk. Each fails with its reason and leaves nothing for the sanitizers.
TEST(ImageDecode, FuzzerFindingsFailWithAReason) {
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"jpeg-undefined-huffman-table-1.jpg",
       "image could not be decoded (JPEG: Quantization table 0x00 was not defined)"},
      {"jpeg-undefined-huffman-table-2.jpg",
       "image could not be decoded (JPEG: Quantization table 0x03 was not defined)"},
      {"jpeg_huffman_overflow", "image could not be read (JPEG: Premature end of JPEG file)"},
      {"jpeg_huffman_overflow_fill", "not a PNG or JPEG image"},
      {"jpeg_dc_overflow", "image could not be decoded (JPEG: Quantization table 0x00 was not defined)"},
      {"png_empty_chunk", "image could not be decoded (PNG: IDAT: CRC error)"},
  };
  for (const auto& c : cases) {
    const std::string bytes = CorpusFile(c.name);
    ASSERT_FALSE(bytes.empty()) << c.name;
    vx::net::DecodedImage img;
    std::string error;
    EXPECT_FALSE(Decode(bytes, img, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(img.rgba.empty()) << c.name;
  }
}

TEST(ImageDecode, EverythingElseIsAnErrorThatSaysWhy) {
  const std::string png = EncodePng(9, 9, Png{}, [](uint32_t x, uint32_t y) {
    return std::vector<unsigned>{x, y, 0, 255};
  });
  std::vector<uint8_t> noise(64 * 64);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 % 251);
  const std::string jpeg = EncodeJpeg(64, 64, JCS_GRAYSCALE, 1, noise, false);
  struct Case {
    const char* name;
    std::string bytes;
    size_t cap;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", vx::net::kMaxImagePixels, "empty image"},
      {"html", "<html>not found</html>", vx::net::kMaxImagePixels, "not a PNG or JPEG image"},
      // A GIF's signature and a 1 x 1 size, NUL bytes included.
      {"gif", std::string("GIF89a\x01\x00\x01\x00", 10), vx::net::kMaxImagePixels, "not a PNG or JPEG image"},
      {"100000 x 100000 declared", PngHeader(100000, 100000), vx::net::kMaxImagePixels,
       "image of 100000x100000 pixels is larger than the 16777216-pixel limit"},
      // The size is the reason even when the header's checksum is wrong too.
      {"100000 x 100000 declared, checksum 0", PngHeader(100000, 100000).substr(0, 29) + std::string(4, '\0'),
       vx::net::kMaxImagePixels, "image of 100000x100000 pixels is larger than the 16777216-pixel limit"},
      {"over a small cap", PngHeader(65, 64), 64 * 64, "image of 65x64 pixels is larger than the 4096-pixel limit"},
      {"a side too long", PngHeader(100000, 1), vx::net::kMaxImagePixels,
       "image of 100000x1 pixels is wider or taller than 65536 pixels"},
      {"PNG header only", PngHeader(64, 64), vx::net::kMaxImagePixels,
       "image could not be read (PNG: the file is cut short)"},
      {"PNG cut in its pixels", png.substr(0, png.size() / 2), vx::net::kMaxImagePixels,
       "image could not be decoded (PNG: the file is cut short)"},
      {"PNG with a damaged header", png.substr(0, 24) + "\x07" + png.substr(25), vx::net::kMaxImagePixels,
       "image could not be read (PNG: IHDR: CRC error)"},
      {"JPEG cut in its pixels", jpeg.substr(0, jpeg.size() / 2), vx::net::kMaxImagePixels,
       "image could not be decoded (JPEG: Premature end of JPEG file)"},
      {"JPEG cut in its header", jpeg.substr(0, 100), vx::net::kMaxImagePixels,
       "image could not be read (JPEG: Premature end of JPEG file)"},
  };
  for (const Case& c : cases) {
    vx::net::DecodedImage img;
    std::string error;
    EXPECT_FALSE(Decode(c.bytes, img, error, c.cap)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(img.rgba.empty()) << c.name;
  }
}
