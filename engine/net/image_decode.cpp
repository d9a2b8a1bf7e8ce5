// Pictures from the network, decoded by the system's libpng and libjpeg-turbo: shared libraries
// that get security updates without a rebuild of the game (our own assets keep stb_image, in the
// renderer). Both libraries report a failure by longjmp, so every call into one sits in a small
// function whose frame holds nothing with a destructor.
#include "engine/net/image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>  // after <cstdio>: it uses FILE
#include <jerror.h>
#include <png.h>

namespace vx::net {

namespace {

// The longest side taken, whatever the pixel cap: libpng's row buffers grow with the width (16
// bytes a pixel for a 16-bit RGBA row and the one before it), and a JPEG cannot be wider anyway.
constexpr uint32_t kMaxSide = 65536;
// A progressive JPEG is decoded scan after scan over the whole picture, so a file of many tiny
// scans costs time with their count rather than its size. Encoders write about ten.
constexpr int kMaxJpegScans = 100;
// Room for either library's text on why it stopped.
constexpr size_t kWhySize = JMSG_LENGTH_MAX;

// --- PNG

struct PngInput {
  const uint8_t* at;
  size_t left;
  char why[kWhySize];
};

void PngRead(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (n > in->left) png_error(png, "the file is cut short");
  std::memcpy(out, in->at, n);
  in->at += n;
  in->left -= n;
}

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
  std::snprintf(in->why, sizeof in->why, "%s", message);
  png_longjmp(png, 1);
}

// What libpng warns about (a colour profile, a damaged chunk it skips) changes no pixel we keep.
void PngWarning(png_structp, png_const_charp) {}

class PngReader {
 public:
  PngReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size), in_{bytes, size, "out of memory"} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in_, PngError, PngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  static constexpr const char* kName = "PNG";
  const char* why() const { return in_.why; }

  bool ReadHeader() {
    if (!info_) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, &in_, PngRead);
    // The pixel cap speaks for the size (libpng's own limits would refuse with less to say).
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only the chunks that make pixels are read; text, colour profiles and the rest are skipped
    // unstored, so a file of a thousand compressed text chunks costs no memory.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png_, info_);
    return true;
  }

  // The size IHDR declares (zero if the file does not start with one), read from the bytes: a
  // size over the caps is the reason to refuse, whatever its checksum or the rest of the file.
  void DeclaredSize(uint32_t* width, uint32_t* height) const {
    const bool ihdr = size_ >= 24 && std::memcmp(bytes_ + 12, "IHDR", 4) == 0;
    *width = ihdr ? png_get_uint_32(bytes_ + 16) : 0;
    *height = ihdr ? png_get_uint_32(bytes_ + 20) : 0;
  }

  bool ReadPixels(uint8_t* rgba, uint32_t width, uint32_t height) {
    if (setjmp(png_jmpbuf(png_))) return false;
    // Any colour type and depth to 8-bit RGBA: palettes and small grey depths expanded, tRNS to
    // alpha, 16 bits cut to their high byte, grey to RGB, an opaque alpha where there is none.
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_add_alpha(png_, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    const size_t stride = size_t{width} * 4;
    if (png_get_rowbytes(png_, info_) != stride) png_error(png_, "rows of an unexpected size");
    for (int pass = 0; pass < passes; ++pass)
      for (uint32_t y = 0; y < height; ++y) png_read_row(png_, rgba + y * stride, nullptr);
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  PngInput in_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// --- JPEG

struct JpegErrors {
  jpeg_error_mgr mgr;  // first: libjpeg knows only this part
  std::jmp_buf jump;
  char why[kWhySize];
};

[[noreturn]] void JpegError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->why);
  std::longjmp(errors->jump, 1);
}

// libjpeg goes on past damaged data (grey blocks in its place) and pads a file that is cut short
// as if it ended there; a warning is the only sign. Half a picture is no better than none. Stray
// bytes between two markers are the exception: skipped, they cost no pixel, and some encoders
// leave them.
void JpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) JpegError(cinfo);
}

void JpegProgress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxJpegScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->why, sizeof errors->why, "more than %d scans", kMaxJpegScans);
  std::longjmp(errors->jump, 1);
}

class JpegReader {
 public:
  JpegReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {
    cinfo_.err = jpeg_std_error(&errors_.mgr);
    errors_.mgr.error_exit = JpegError;
    errors_.mgr.emit_message = JpegMessage;
    progress_.progress_monitor = JpegProgress;
  }
  // Safe on a structure that was never created: it is zeroed and its memory manager null.
  ~JpegReader() { jpeg_destroy_decompress(&cinfo_); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  static constexpr const char* kName = "JPEG";
  const char* why() const { return errors_.why; }

  bool ReadHeader() {
    if (setjmp(errors_.jump)) return false;
    jpeg_create_decompress(&cinfo_);
    cinfo_.progress = &progress_;
    jpeg_mem_src(&cinfo_, bytes_, size_);
    jpeg_read_header(&cinfo_, TRUE);
    // What our output can show (as before: grey, colour, CMYK). It also bounds the memory a
    // progressive file holds for its coefficients, two bytes a pixel a component.
    const int n = cinfo_.num_components;
    if (n != 1 && n != 3 && n != 4) {
      std::snprintf(errors_.why, sizeof errors_.why, "%d colour components", n);
      return false;
    }
    cmyk_ = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
    cinfo_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_RGBA;
    return true;
  }

  // The size the frame header declares, as far as it was read (zero before it).
  void DeclaredSize(uint32_t* width, uint32_t* height) const {
    *width = cinfo_.image_width;
    *height = cinfo_.image_height;
  }

  bool ReadPixels(uint8_t* rgba, uint32_t width, uint32_t height) {
    if (!ReadRows(rgba, width, height)) return false;
    if (cmyk_) ToRgba(rgba, size_t{width} * height, cinfo_.saw_Adobe_marker);
    return true;
  }

 private:
  bool ReadRows(uint8_t* rgba, uint32_t width, uint32_t height) {
    if (setjmp(errors_.jump)) return false;
    jpeg_start_decompress(&cinfo_);
    const size_t stride = size_t{width} * 4;
    if (cinfo_.output_width != width || cinfo_.output_height != height || cinfo_.output_components != 4) {
      std::snprintf(errors_.why, sizeof errors_.why, "rows of an unexpected size");
      return false;
    }
    while (cinfo_.output_scanline < height) {
      JSAMPROW row = rgba + cinfo_.output_scanline * stride;
      if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1) {
        std::snprintf(errors_.why, sizeof errors_.why, "no more rows");
        return false;
      }
    }
    return true;
  }

  // CMYK as multiplied ink. Adobe's files (nearly all of them) store the channels inverted.
  static void ToRgba(uint8_t* px, size_t count, bool inverted) {
    for (size_t i = 0; i < count; ++i, px += 4) {
      const unsigned k = inverted ? px[3] : 255u - px[3];
      for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>((inverted ? px[c] : 255u - px[c]) * k / 255);
      px[3] = 255;
    }
  }

  const uint8_t* bytes_;
  size_t size_;
  jpeg_decompress_struct cinfo_{};
  JpegErrors errors_{};
  jpeg_progress_mgr progress_{};
  bool cmyk_ = false;
};

// --- both

std::string TooLarge(uint32_t width, uint32_t height, size_t maxPixels) {
  return "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than the " +
         std::to_string(maxPixels) + "-pixel limit";
}

// The header first, the caps on what it declares, only then the pixels.
template <class Reader>
bool Decode(Reader& reader, DecodedImage& out, std::string* error, size_t maxPixels) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  auto failed = [&](const char* step) {
    return fail(std::string("image could not be ") + step + " (" + Reader::kName + ": " + reader.why() + ")");
  };
  // A size over the caps is the reason even when the rest of the header is damaged or missing.
  const bool headerRead = reader.ReadHeader();
  uint32_t width = 0, height = 0;
  reader.DeclaredSize(&width, &height);
  if (uint64_t{width} * height > maxPixels) return fail(TooLarge(width, height, maxPixels));
  if (width > kMaxSide || height > kMaxSide)
    return fail("image of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is wider or taller than " + std::to_string(kMaxSide) + " pixels");
  if (!headerRead) return failed("read");
  if (width == 0 || height == 0) return fail("image without pixels");
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  if (!reader.ReadPixels(rgba.data(), width, height)) return failed("decoded");
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(rgba);
  return true;
}

}  // namespace

bool DecodeImage(const uint8_t* bytes, size_t size, DecodedImage& out, std::string* error, size_t maxPixels) {
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!bytes || size == 0) {
    if (error) *error = "empty image";
    return false;
  }
  if (size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) {
    PngReader reader(bytes, size);
    return Decode(reader, out, error, maxPixels);
  }
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    JpegReader reader(bytes, size);
    return Decode(reader, out, error, maxPixels);
  }
  if (error) *error = "not a PNG or JPEG image";
  return false;
}

}  // namespace vx::net
