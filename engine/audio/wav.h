// Reading and writing RIFF/WAVE files (PCM 8/16-bit, also the extensible header).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vx::wav {

struct Data {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved, converted to 16-bit
};

// False with a reason in *error when the bytes are not a PCM WAVE file we can read.
bool Parse(const std::vector<uint8_t>& bytes, Data& out, std::string* error);
bool ReadFile(const std::string& path, Data& out, std::string* error);
// 16-bit PCM.
std::vector<uint8_t> Encode(const Data& d);
bool WriteFile(const std::string& path, const Data& d);

}  // namespace vx::wav
