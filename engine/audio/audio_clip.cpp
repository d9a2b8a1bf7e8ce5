// AudioClip construction and the asset-store loader for WAV files under assets/.
#include "engine/audio/audio_clip.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace vx {

// The frame count is fixed here and outlives the samples, so length() still works after
// ReleaseSamples. A channel count below 1 becomes 1, which keeps the division valid; 6 stereo
// samples give 3 frames.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->sampleRate_ = sampleRate;
  c->channels_ = channels < 1 ? 1 : channels;
  c->samples_ = std::move(samples);
  c->frames_ = c->samples_.size() / static_cast<size_t>(c->channels_);
  return c;
}

void AudioClip::ReleaseSamples() {
  if (file_.empty()) return;
  // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
  std::vector<int16_t>().swap(samples_);
}

bool AudioClip::ReloadSamples() {
  if (samplesHeld()) return true;
  wav::Data d;
  std::string err;
  if (!wav::ReadFile(file_, d, &err)) {
    Logf("AudioClip '%s': %s", name_.c_str(), err.c_str());
    return false;
  }
  // Compares the file with the format and frame count kept from the first load. The max repeats
  // the clamp in FromSamples, so a reported 0 channels matches the stored 1.
  if (d.sampleRate != sampleRate_ || std::max(d.channels, 1) != channels_ ||
      d.samples.size() != frames_ * static_cast<size_t>(channels_)) {
    Logf("AudioClip '%s': %s changed since it was loaded", name_.c_str(), file_.c_str());
    return false;
  }
  samples_ = std::move(d.samples);
  return true;
}

void RegisterAudioClipLoader() {
  // InstallAudio calls this on every install, so a loader already registered stays in place.
  if (AssetStore::Get().HasLoader<AudioClip>()) return;
  AssetStore::Get().Register<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
    std::string full = Resources::AssetDir() + "/" + path;
    wav::Data d;
    std::string err;
    if (!wav::ReadFile(full, d, &err)) {
      // Not worth stopping the game for: the sound stays silent, and the player hears why.
      Logf(LogLevel::Warning, "%s: cannot be played (%s); that sound stays silent", WithoutControls(full).c_str(),
           err.c_str());
      return nullptr;
    }
    // "sounds/coin_pick.wav" becomes "coin_pick". The directory goes first, so a dot in a folder
    // name cannot cut the stem.
    std::string stem = path;
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos) stem = stem.substr(0, dot);
    auto clip = AudioClip::FromSamples(stem, d.sampleRate, d.channels, std::move(d.samples));
    // Without this path ReleaseSamples would do nothing.
    clip->SetSourceFile(full);
    return clip;
  });
}

}  // namespace vx
