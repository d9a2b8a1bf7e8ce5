// AudioClip construction and the asset-store loader for WAV files under assets/.
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace vx {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->sampleRate_ = sampleRate;
  c->channels_ = channels < 1 ? 1 : channels;
  c->samples_ = std::move(samples);
  return c;
}

void RegisterAudioClipLoader() {
  if (AssetStore::Get().HasLoader<AudioClip>()) return;
  AssetStore::Get().Register<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
    std::string full = Resources::AssetDir() + "/" + path;
    wav::Data d;
    std::string err;
    if (!wav::ReadFile(full, d, &err)) {
      Logf("AudioClip '%s': %s", path.c_str(), err.c_str());
      return nullptr;
    }
    std::string stem = path;
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos) stem = stem.substr(0, dot);
    return AudioClip::FromSamples(stem, d.sampleRate, d.channels, std::move(d.samples));
  });
}

}  // namespace vx
