// RIFF/WAVE reading and writing.
#include "engine/audio/wav.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx::wav {

namespace {
// The top byte is widened to unsigned before the shift; as a promoted int, a value of 128 or more
// would be shifted into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Shifting out the low byte first gives the little-endian order WAVE uses, whatever the host's
// byte order.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
// Returns false so a caller can report and leave in one statement; a null error drops the reason.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

// Walks the chunks in file order, skips unknown ones and returns at the first data chunk. A
// failure after the fmt chunk leaves its channel count and rate in out.
bool Parse(const std::vector<uint8_t>& b, Data& out, std::string* error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF/WAVE file");
  int format = 0, bits = 0;
  bool haveFmt = false;
  size_t pos = 12;
  // A whole 8-byte chunk header must remain, which also keeps the subtraction for avail from
  // wrapping below zero.
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    uint32_t size = U32(h + 4);
    size_t body = pos + 8;
    // A recorder that is still writing leaves the data size at 0 or too large: take the rest.
    size_t avail = b.size() - body;
    size_t len = size > avail ? avail : size;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      // The furthest field read here, the bit depth, ends at byte 16.
      if (len < 16) return Fail(error, "fmt chunk too short");
      format = U16(b.data() + body);
      out.channels = U16(b.data() + body + 2);
      out.sampleRate = static_cast<int>(U32(b.data() + body + 4));
      bits = U16(b.data() + body + 14);
      if (format == 0xFFFE) {
        if (len < 26) return Fail(error, "extensible fmt chunk too short");
        format = U16(b.data() + body + 24);  // first two bytes of the sub-format GUID
      }
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!haveFmt) return Fail(error, "data chunk before fmt chunk");
      if (format != 1) return Fail(error, "only PCM samples are supported");
      if (out.channels < 1 || out.sampleRate < 1) return Fail(error, "bad channel count or sample rate");
      const uint8_t* d = b.data() + body;
      out.samples.clear();
      if (bits == 16) {
        // An odd last byte is dropped: 5 bytes give 2 samples.
        out.samples.resize(len / 2);
        for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(U16(d + 2 * i));
      } else if (bits == 8) {
        out.samples.resize(len);
        // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < len; ++i) out.samples[i] = static_cast<int16_t>((int(d[i]) - 128) << 8);
      } else {
        return Fail(error, "only 8- and 16-bit samples are supported");
      }
      // Cuts an incomplete last frame: 7 stereo samples become 6. The channel check above rules
      // out a zero divisor.
      out.samples.resize(out.samples.size() - out.samples.size() % static_cast<size_t>(out.channels));
      return true;
    }
    // Chunks start on even offsets, so a 5-byte body is followed by one pad byte. Since len is
    // clamped, pos ends at most one past the buffer, which stops the loop.
    pos = body + len + (len & 1);
  }
  return Fail(error, "no data chunk");
}

bool ReadFile(const std::string& path, Data& out, std::string* error) {
  // A folder opens like a file but throws on the first read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return Fail(error, std::filesystem::exists(path, ec) ? "not a file" : "no such file");
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "cannot open file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return Parse(bytes, out, error);
}

std::vector<uint8_t> Encode(const Data& d) {
  std::vector<uint8_t> v;
  uint32_t dataBytes = static_cast<uint32_t>(d.samples.size() * 2);
  // 44 header bytes: 12 for RIFF/WAVE, 24 for the fmt chunk, 8 for the data chunk's header.
  v.reserve(44 + dataBytes);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field, so 400 data bytes give 436.
  Put32(v, 36 + dataBytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, static_cast<uint16_t>(d.channels));
  Put32(v, static_cast<uint32_t>(d.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(v, static_cast<uint32_t>(d.sampleRate * d.channels * 2));
  Put16(v, static_cast<uint16_t>(d.channels * 2));
  Put16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put32(v, dataBytes);
  for (int16_t s : d.samples) Put16(v, static_cast<uint16_t>(s));
  return v;
}

bool WriteFile(const std::string& path, const Data& d) {
  std::vector<uint8_t> bytes = Encode(d);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes, so a write error may show up only here. fclose stands first so
  // that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace vx::wav
