// The audio module: picks a back end and keeps device voices in step with the sources.
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/class_info.h"
#include "engine/core/log.h"

namespace vx {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) { voices_.reserve(64); }

AudioSystem::~AudioSystem() {
  for (auto& v : voices_) {
    if (AudioSource* s = v.source.get()) s->SetVoice(-1);
    if (v.id >= 0) backend_->Release(v.id);
  }
  voices_.clear();
}

AudioSystem* AudioSystem::Find() { return Engine::Exists() ? Engine::Get().GetModule<AudioSystem>() : nullptr; }

void AudioSystem::SetMasterVolume(float v) {
  master_ = v < 0 ? 0 : v;
  ApplyMaster();
}

void AudioSystem::ApplyMaster() { backend_->SetMasterGain(appPaused_ ? 0.0f : master_); }

static float GainOf(const AudioSource* s) { return s->mute() ? 0.0f : s->volume(); }

// Voices start at the end of the frame, so that whatever the game sets right after Play
// (volume, pitch) is what the device plays from the first sample.
// The start offset is not kept here: EndFrame reads the source's time() when the voice starts.
void AudioSystem::OnPlay(AudioSource* s, float /*offset*/) {
  s->SetVoice(kPendingVoice);
  for (auto& v : voices_)
    if (v.source.get() == s) {
      if (v.id >= 0) backend_->Release(v.id);
      v.id = -1;
      return;
    }
  voices_.push_back(Voice{Ref<AudioSource>(s), -1});
}

void AudioSystem::OnPause(AudioSource* s, bool paused) {
  if (s->voice() >= 0) backend_->SetPaused(s->voice(), paused);
}

void AudioSystem::OnStop(AudioSource* s) {
  if (s->voice() == -1) return;
  for (auto it = voices_.begin(); it != voices_.end(); ++it)
    if (it->source.get() == s) {
      if (it->id >= 0) backend_->Release(it->id);
      voices_.erase(it);
      break;
    }
  s->SetVoice(-1);
}

void AudioSystem::EndFrame() {
  // Sources that ended, died or stopped give their voice back; pending ones start; the rest
  // get their current settings.
  size_t w = 0;
  for (size_t r = 0; r < voices_.size(); ++r) {
    Voice& v = voices_[r];
    AudioSource* s = v.source.get();
    bool keep = s && (s->isPlaying() || s->isPaused());
    if (keep && v.id < 0 && s->isPlaying()) {
      v.id = backend_->Start(s->clip(), s->time(), GainOf(s), s->pitch(), s->loop());
      if (v.id < 0)
        keep = false;  // no voice free: the source keeps its state, unheard
      else
        s->SetVoice(v.id);
    } else if (keep && v.id >= 0) {
      backend_->SetParams(v.id, GainOf(s), s->pitch(), s->loop());
    }
    if (!keep) {
      if (v.id >= 0) backend_->Release(v.id);
      if (s) s->SetVoice(-1);
      continue;
    }
    if (w != r) voices_[w] = std::move(v);
    ++w;
  }
  voices_.resize(w, Voice{Ref<AudioSource>(), -1});
  backend_->Upkeep();
}

void AudioSystem::OnApplicationPause(bool paused) {
  appPaused_ = paused;
  ApplyMaster();
}

bool AudioWantsDevice(const Engine& engine, AudioMode mode) {
  return mode == AudioMode::Device || (mode == AudioMode::Auto && !engine.config().headless);
}

OpenedAudioDevice OpenAudioDevice() {
  OpenedAudioDevice d;
  d.backend = MakeOpenALBackend(&d.error);
  return d;
}

AudioSystem* InstallAudio(Engine& engine, AudioMode mode) {
  if (!AudioWantsDevice(engine, mode) || engine.GetModule<AudioSystem>()) return InstallAudio(engine, mode, {});
  return InstallAudio(engine, mode, OpenAudioDevice());
}

AudioSystem* InstallAudio(Engine& engine, AudioMode mode, OpenedAudioDevice opened) {
  AudioSource::StaticClass();
  RegisterAudioClipLoader();
  if (AudioSystem* existing = engine.GetModule<AudioSystem>()) return existing;
  std::unique_ptr<AudioBackend> backend;
  if (AudioWantsDevice(engine, mode)) {
    backend = std::move(opened.backend);
    if (!backend) Logf("Audio: %s; running silent", opened.error.c_str());
  }
  if (!backend) backend = MakeSilentBackend();
  auto sys = std::make_unique<AudioSystem>(std::move(backend));
  AudioSystem* raw = sys.get();
  engine.AddModule(std::move(sys));
  return raw;
}

}  // namespace vx
