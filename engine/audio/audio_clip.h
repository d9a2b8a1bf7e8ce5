// AudioClip: a sound held in memory as 16-bit PCM, loaded once by path and shared.
//
//   auto clip = vx::AssetStore::Get().Load<vx::AudioClip>("sounds/coin_pick.wav");
//   float seconds = clip->length();
//
// In data files an AudioClip field is its path under assets/ ("sounds/coin_pick.wav").
//
// A clip read from a file gives its samples up once a sound device holds a copy
// (ReleaseSamples) and reads them from the file again when another device asks
// (ReloadSamples); its length and format stay known throughout. Clips made from samples in
// code keep them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"

namespace vx {

class AudioClip : public Asset {
 public:
  // Interleaved samples, `channels` per frame.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  size_t frames() const { return frames_; }
  // Seconds at pitch 1.
  float length() const {
    return sampleRate_ > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate_) : 0.0f;
  }
  // Empty after ReleaseSamples until ReloadSamples.
  const std::vector<int16_t>& samples() const { return samples_; }
  bool samplesHeld() const { return frames_ == 0 || !samples_.empty(); }

  // The file the samples come from, so that they can be given up and read again.
  void SetSourceFile(std::string file) { file_ = std::move(file); }
  // Frees the samples when the file can give them back; a clip without one keeps them.
  void ReleaseSamples();
  // Reads released samples from the file again; false (with a log line) when the file is
  // gone or no longer holds this sound.
  bool ReloadSamples();

 private:
  std::string name_, file_;
  size_t frames_ = 0;
  int sampleRate_ = 0;
  int channels_ = 1;
  std::vector<int16_t> samples_;
};

}  // namespace vx
