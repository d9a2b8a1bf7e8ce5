// The audio module: one sound device (OpenAL Soft) or a silent back end, and the voices that
// mirror playing AudioSources onto it.
//
//   vx::AudioSystem* audio = vx::InstallAudio(engine);           // device unless headless
//   vx::InstallAudio(engine, vx::AudioMode::Device);             // try the device anyway
//   audio->hasDevice();   // false: no sound card, everything runs silent with full state
//
// OpenAL itself is loaded when the device starts, not at start-up. Without the library or a
// sound card the module logs why ("Audio: ...; running silent") and the silent back end takes
// over; in tests ALSOFT_DRIVERS=null opens OpenAL's "No Output" device, which exercises the
// real path.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace vx {

class AudioClip;
class AudioSource;

// What a device must do for the module. Voices are small integers, reused after Release.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual bool hasDevice() const = 0;
  // -1 when the device has no voice free.
  virtual int Start(const std::shared_ptr<AudioClip>& clip, float offset, float gain, float pitch, bool loop) = 0;
  virtual void SetParams(int voice, float gain, float pitch, bool loop) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void Release(int voice) = 0;
  // The device's own view of a voice (for tests of the device path).
  virtual bool VoicePlaying(int voice) const = 0;
  virtual float VoiceGain(int voice) const = 0;
  virtual float VoicePitch(int voice) const = 0;
  virtual int VoiceCount() const = 0;
  virtual void SetMasterGain(float gain) = 0;
  virtual void Upkeep() {}
};

// A device that never makes a sound but keeps its voices, for headless runs and no sound card.
std::unique_ptr<AudioBackend> MakeSilentBackend();
// The OpenAL library a device is opened with (loaded then, not at start-up).
inline constexpr const char* kOpenALLibrary = "libopenal.so.1";
// OpenAL Soft on the default device; nullptr (and why) when the library cannot be loaded or
// no device opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string* error, const char* library = kOpenALLibrary);

enum class AudioMode {
  Auto,    // the device, except in headless runs, which stay silent
  Device,  // try the device; fall back to silent when none opens
  Silent,
};

class AudioSystem : public EngineModule {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  // The installed module of the live engine, or nullptr.
  static AudioSystem* Find();

  AudioBackend& backend() { return *backend_; }
  bool hasDevice() const { return backend_->hasDevice(); }
  // Listener volume over every source (1 = unchanged).
  float masterVolume() const { return master_; }
  void SetMasterVolume(float v);

  // AudioSource::voice() of a source waiting for the end of the frame to start.
  static constexpr int kPendingVoice = -2;
  // Called by AudioSource.
  void OnPlay(AudioSource* s, float offset);
  void OnPause(AudioSource* s, bool paused);
  void OnStop(AudioSource* s);

  // Sources mirrored on a device voice, or about to be.
  size_t voiceCount() const { return voices_.size(); }

  ModuleSlot slot() const override { return ModuleSlot::Audio; }
  void EndFrame() override;
  void OnApplicationPause(bool paused) override;

 private:
  struct Voice {
    Ref<AudioSource> source;
    int id;  // -1 until it starts at the end of the frame
  };
  void ApplyMaster();
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  float master_ = 1.0f;
  bool appPaused_ = false;
};

// Registers the audio classes and the clip loader, and adds the module (once per engine).
AudioSystem* InstallAudio(Engine& engine, AudioMode mode = AudioMode::Auto);
// Whether InstallAudio with `mode` tries the sound device in this engine.
bool AudioWantsDevice(const Engine& engine, AudioMode mode);
// A sound device opened ahead, on any thread (OpenAL's device and context are the process's,
// not a thread's), so that its set-up can overlap other start-up work: the back end, or none
// and why.
struct OpenedAudioDevice {
  std::unique_ptr<AudioBackend> backend;
  std::string error;
};
OpenedAudioDevice OpenAudioDevice();
// InstallAudio with the device opened ahead (`mode` decides as above whether it is used; a
// device that did not open is logged, and the module runs silent).
AudioSystem* InstallAudio(Engine& engine, AudioMode mode, OpenedAudioDevice opened);
// The AudioClip loader for the asset store (also installed when AudioSource is linked in).
void RegisterAudioClipLoader();

}  // namespace vx
