// AudioClip: a sound held in memory as 16-bit PCM, loaded once by path and shared.
//
//   auto clip = vx::AssetStore::Get().Load<vx::AudioClip>("sounds/coin_pick.wav");
//   float seconds = clip->length();
//
// In data files an AudioClip field is its path under assets/ ("sounds/coin_pick.wav").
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
  size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  // Seconds at pitch 1.
  float length() const {
    return sampleRate_ > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate_) : 0.0f;
  }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 1;
  std::vector<int16_t> samples_;
};

}  // namespace vx
