// AudioSource: plays one AudioClip on its scene object.
//
//   auto* src = go->AddComponent<vx::AudioSource>();
//   src->SetClip(clip); src->SetVolume(0.5f); src->SetLoop(true);
//   src->Play();                    // from the start; resumes instead when paused
//   src->isPlaying(); src->time();  // position in seconds, advancing with unscaled time
//
// The source keeps its own state, so it behaves the same with or without a sound device:
// the position runs with the engine's unscaled clock times the pitch, and a clip that is not
// looping ends (isPlaying false, time 0) once it has played its length. The audio module,
// when installed, mirrors that state onto a device voice once per frame.
// playOnAwake plays each time the component becomes live; disabling stops it.
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace vx {

template <class T>
class ClassBuilder;

class AudioSource : public Component {
  VX_CLASS(AudioSource, Component)
 public:
  AudioSource() = default;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops the source, as a new clip starts from silence.
  void SetClip(std::shared_ptr<AudioClip> c);
  float volume() const { return volume_; }
  // Values above 1 are kept as given; how loud they sound is up to the device.
  void SetVolume(float v) { volume_ = v < 0 ? 0 : v; }
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool l);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
  bool mute() const { return mute_; }
  void SetMute(bool m) { mute_ = m; }

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip; 0 when stopped or finished.
  float time() const;
  void SetTime(float seconds);
  // The clip's length in seconds (0 without a clip).
  float clipLength() const { return clip_ ? clip_->length() : 0.0f; }

  void OnEnable() override;
  void OnDisable() override;
  void ResetForReuse() override;

  static void Describe(ClassBuilder<AudioSource>& c);

  // For the audio module: the device voice mirroring this source, -1 for none.
  int voice() const { return voice_; }
  void SetVoice(int v) { voice_ = v; }

 private:
  enum class State { Stopped, Playing, Paused };
  static double Now();
  float PositionAt(double now) const;  // unwrapped, ignores clip end
  void Rebase();                       // keep the position, restart the clock from now

  VX_FIELD_AS(std::shared_ptr<AudioClip>, clip_, "clip");
  VX_FIELD_AS(float, volume_, "volume", 1.0f);
  VX_FIELD_AS(float, pitch_, "pitch", 1.0f);
  VX_FIELD_AS(bool, loop_, "loop", false);
  VX_FIELD_AS(bool, playOnAwake_, "playOnAwake", true);
  VX_FIELD_AS(bool, mute_, "mute", false);

  State state_ = State::Stopped;
  double startClock_ = 0;  // engine unscaled time at which the position was startPos_
  float startPos_ = 0;
  int voice_ = -1;
};

}  // namespace vx
