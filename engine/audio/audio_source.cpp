// AudioSource: the play state kept on the component, mirrored onto a device voice.
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace vx {

// Tracks the play position as arithmetic on the engine's unscaled clock, from a start position,
// the clock time it was taken at and the pitch. Control calls update this state first and then
// tell the audio module, if there is one. Nothing here runs per frame, so a clip's end is noticed
// only when isPlaying or time is asked, and state_ can still say Playing after it.
VX_REGISTER(AudioSource)
// Data files name clips by path; the loader must exist wherever sources can be loaded.
[[maybe_unused]] static const bool vx_clip_loader = (RegisterAudioClipLoader(), true);

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
  c.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop).Method("Pause", &AudioSource::Pause);
}

AudioSource::~AudioSource() {
  if (voice_ != -1)
    if (AudioSystem* sys = AudioSystem::Find()) sys->OnStop(this);
}

double AudioSource::Now() { return Engine::Exists() ? Engine::Get().unscaledTime() : 0.0; }

float AudioSource::PositionAt(double now) const {
  if (state_ == State::Paused) return startPos_;
  if (state_ == State::Stopped) return 0.0f;
  float p = pitch_ > 0 ? pitch_ : 0.0f;
  // From startPos_ 2 at pitch 1.5, four seconds later gives 8; callers compare that with the
  // length or wrap it.
  return startPos_ + static_cast<float>((now - startClock_) * p);
}

void AudioSource::Rebase() {
  startPos_ = PositionAt(Now());
  startClock_ = Now();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  if (c == clip_) return;
  Stop();
  clip_ = std::move(c);
}

void AudioSource::SetPitch(float p) {
  // Time already played is settled at the old pitch first; otherwise 10 seconds at pitch 1 would
  // jump to 20 on a change to 2.
  if (state_ == State::Playing) Rebase();
  pitch_ = p;
}

void AudioSource::SetLoop(bool l) {
  if (state_ == State::Playing && !isPlaying()) state_ = State::Stopped;  // it had already ended
  loop_ = l;
}

void AudioSource::Play() {
  if (!clip_) return;
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  state_ = State::Playing;
  startPos_ = 0;
  startClock_ = Now();
  if (AudioSystem* sys = AudioSystem::Find()) sys->OnPlay(this, 0.0f);
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // Read before the state changes, because a paused source reports the stored startPos_; time()
  // also wraps a looping position into the clip.
  startPos_ = time();
  state_ = State::Paused;
  if (AudioSystem* sys = AudioSystem::Find()) sys->OnPause(this, true);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  startClock_ = Now();
  if (AudioSystem* sys = AudioSystem::Find()) sys->OnPause(this, false);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  startPos_ = 0;
  // Compared with -1 rather than below zero, since a voice still waiting to start is -2 and must
  // be withdrawn too.
  if (voice_ != -1)
    if (AudioSystem* sys = AudioSystem::Find()) sys->OnStop(this);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip_) return false;
  if (loop_) return true;
  return PositionAt(Now()) < clip_->length();
}

bool AudioSource::isPaused() const { return state_ == State::Paused; }

float AudioSource::time() const {
  if (!clip_ || state_ == State::Stopped) return 0.0f;
  float len = clip_->length();
  float p = PositionAt(Now());
  if (len <= 0) return 0.0f;
  if (loop_) return std::fmod(p, len);
  return p < len ? p : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  float len = clipLength();
  if (seconds < 0) seconds = 0;
  if (len > 0 && seconds > len) seconds = len;
  startPos_ = seconds;
  startClock_ = Now();
  if (state_ == State::Playing)
    if (AudioSystem* sys = AudioSystem::Find()) sys->OnPlay(this, seconds);
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ResetForReuse() {
  // Must come before voice_ is cleared, as OnStop returns at once on -1.
  if (voice_ != -1)
    if (AudioSystem* sys = AudioSystem::Find()) sys->OnStop(this);
  voice_ = -1;
  state_ = State::Stopped;
  startClock_ = 0;
  startPos_ = 0;
  clip_.reset();  // copied from the template again on reuse
}

}  // namespace vx
