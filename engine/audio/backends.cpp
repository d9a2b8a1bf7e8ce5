// The two sound back ends: OpenAL Soft on a real (or null) device, and a silent one.
//
// Sections: silent back end | loading OpenAL | OpenAL back end.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/shared_library.h"

namespace vx {

namespace {

struct VoiceState {
  std::shared_ptr<AudioClip> clip;
  bool used = false, paused = false, loop = false;
  float gain = 1, pitch = 1;
};

// Voice bookkeeping shared by both back ends: a slot table with reuse.
class VoiceTable {
 public:
  int Acquire() {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].used) {
        slots_[i].used = true;
        return static_cast<int>(i);
      }
    slots_.push_back({});
    slots_.back().used = true;
    return static_cast<int>(slots_.size() - 1);
  }
  VoiceState* Get(int v) {
    return v >= 0 && static_cast<size_t>(v) < slots_.size() && slots_[v].used ? &slots_[v] : nullptr;
  }
  const VoiceState* Get(int v) const { return const_cast<VoiceTable*>(this)->Get(v); }
  void Free(int v) {
    if (VoiceState* s = Get(v)) *s = VoiceState{};
  }
  int Count() const {
    int n = 0;
    for (auto& s : slots_) n += s.used;
    return n;
  }
  size_t size() const { return slots_.size(); }

 private:
  std::vector<VoiceState> slots_;
};

// ---------------------------------------------------------------------------------------------
// Silent: keeps every voice's parameters so the rest of the engine cannot tell the difference.

class SilentBackend : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }
  bool hasDevice() const override { return false; }
  int Start(const std::shared_ptr<AudioClip>& clip, float, float gain, float pitch, bool loop) override {
    int v = voices_.Acquire();
    VoiceState* s = voices_.Get(v);
    s->clip = clip;
    s->gain = gain;
    s->pitch = pitch;
    s->loop = loop;
    return v;
  }
  void SetParams(int v, float gain, float pitch, bool loop) override {
    if (VoiceState* s = voices_.Get(v)) {
      s->gain = gain;
      s->pitch = pitch;
      s->loop = loop;
    }
  }
  void SetPaused(int v, bool p) override {
    if (VoiceState* s = voices_.Get(v)) s->paused = p;
  }
  void Release(int v) override { voices_.Free(v); }
  bool VoicePlaying(int v) const override {
    const VoiceState* s = voices_.Get(v);
    return s && !s->paused;
  }
  float VoiceGain(int v) const override {
    const VoiceState* s = voices_.Get(v);
    return s ? s->gain : 0.0f;
  }
  float VoicePitch(int v) const override {
    const VoiceState* s = voices_.Get(v);
    return s ? s->pitch : 0.0f;
  }
  int VoiceCount() const override { return voices_.Count(); }
  void SetMasterGain(float) override {}

 private:
  VoiceTable voices_;
};

// ---------------------------------------------------------------------------------------------
// OpenAL is opened when the first device starts, not linked: it brings the sound server's
// client, sndfile and its codecs (dozens of libraries) that a headless run or `--version`
// never needs. These pointers carry the names of the functions they stand for, so the back
// end below reads as plain OpenAL; they are set once, by LoadOpenAL, and never change.

#define VX_AL_FUNCTIONS(X)                  \
  X(LPALBUFFERDATA, alBufferData)           \
  X(LPALDELETEBUFFERS, alDeleteBuffers)     \
  X(LPALDELETESOURCES, alDeleteSources)     \
  X(LPALGENBUFFERS, alGenBuffers)           \
  X(LPALGENSOURCES, alGenSources)           \
  X(LPALGETERROR, alGetError)               \
  X(LPALGETSOURCEF, alGetSourcef)           \
  X(LPALGETSOURCEI, alGetSourcei)           \
  X(LPALLISTENERF, alListenerf)             \
  X(LPALSOURCE3F, alSource3f)               \
  X(LPALSOURCEPAUSE, alSourcePause)         \
  X(LPALSOURCEPLAY, alSourcePlay)           \
  X(LPALSOURCESTOP, alSourceStop)           \
  X(LPALSOURCEF, alSourcef)                 \
  X(LPALSOURCEI, alSourcei)                 \
  X(LPALCOPENDEVICE, alcOpenDevice)         \
  X(LPALCCLOSEDEVICE, alcCloseDevice)       \
  X(LPALCCREATECONTEXT, alcCreateContext)   \
  X(LPALCDESTROYCONTEXT, alcDestroyContext) \
  X(LPALCMAKECONTEXTCURRENT, alcMakeContextCurrent)

#define VX_AL_POINTER(type, name) type name = nullptr;
VX_AL_FUNCTIONS(VX_AL_POINTER)
#undef VX_AL_POINTER

// Loads `library` and every function above from it, once per process (the library stays
// loaded: the device's threads may outlive a back end). A later call with another name, as
// only tests make, loads nothing and fails.
bool LoadOpenAL(const char* library, std::string* error) {
  static SharedLibrary* loaded = nullptr;
  if (loaded) {
    if (loaded->name() == library) return true;
    if (error)
      *error = std::string("OpenAL could not be loaded from ") + library + " (it is already loaded from " +
               loaded->name() + ")";
    return false;
  }
  auto lib = std::make_unique<SharedLibrary>(library);
  std::string why;
  if (!lib->Open(&why)) {
    if (error) *error = "OpenAL could not be loaded (" + why + ")";
    return false;
  }
  struct Found {
    const char* name;
    void* address;
  };
  std::vector<Found> found;
#define VX_AL_FIND(type, name) found.push_back({#name, lib->Address(#name, &why)});
  VX_AL_FUNCTIONS(VX_AL_FIND)
#undef VX_AL_FIND
  for (auto& f : found)
    if (!f.address) {
      if (error) *error = "OpenAL could not be loaded (" + why + ")";
      return false;
    }
  size_t i = 0;
#define VX_AL_SET(type, name) name = reinterpret_cast<type>(found[i++].address);
  VX_AL_FUNCTIONS(VX_AL_SET)
#undef VX_AL_SET
  loaded = lib.release();
  return true;
}

// ---------------------------------------------------------------------------------------------
// OpenAL Soft. Sources are non-positional (the game's sounds are all heard as 2D); one AL
// buffer per clip, kept while the clip lives.

constexpr size_t kMaxVoices = 64;

class OpenALBackend : public AudioBackend {
 public:
  bool Open(const char* library, std::string* error) {
    if (!LoadOpenAL(library, error)) return false;
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      if (error) *error = "no sound device could be opened";
      return false;
    }
    // The game's sounds go straight to the mix: no effect sends, so the context keeps no send
    // state per voice.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      if (error) *error = "the sound device gave no context";
      return false;
    }
    return true;
  }
  ~OpenALBackend() override {
    if (context_) {
      for (ALuint s : sources_)
        if (s) {
          alSourceStop(s);
          alSourcei(s, AL_BUFFER, 0);
          alDeleteSources(1, &s);
        }
      for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }

  const char* name() const override { return "openal"; }
  bool hasDevice() const override { return true; }

  int Start(const std::shared_ptr<AudioClip>& clip, float offset, float gain, float pitch, bool loop) override {
    if (!clip || clip->frames() == 0) return -1;
    ALuint buffer = BufferFor(clip);
    if (!buffer) return -1;
    int v = voices_.Acquire();
    if (static_cast<size_t>(v) >= kMaxVoices) {
      voices_.Free(v);
      return -1;
    }
    if (sources_.size() <= static_cast<size_t>(v)) sources_.resize(v + 1, 0);
    if (!sources_[v]) {
      alGenSources(1, &sources_[v]);
      if (alGetError() != AL_NO_ERROR) {
        sources_[v] = 0;
        voices_.Free(v);
        return -1;
      }
    }
    ALuint s = sources_[v];
    VoiceState* st = voices_.Get(v);
    st->clip = clip;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    SetParams(v, gain, pitch, loop);
    alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
    return v;
  }
  void SetParams(int v, float gain, float pitch, bool loop) override {
    VoiceState* st = voices_.Get(v);
    if (!st) return;
    ALuint s = sources_[v];
    // AL wants a pitch above 0; a stopped clock is as near as it gets.
    float p = pitch > 0.001f ? pitch : 0.001f;
    alSourcef(s, AL_PITCH, p);
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, gain);
    st->gain = gain;
    st->pitch = pitch;
    st->loop = loop;
  }
  void SetPaused(int v, bool p) override {
    VoiceState* st = voices_.Get(v);
    if (!st || st->paused == p) return;
    st->paused = p;
    if (p)
      alSourcePause(sources_[v]);
    else
      alSourcePlay(sources_[v]);
  }
  void Release(int v) override {
    if (!voices_.Get(v)) return;
    alSourceStop(sources_[v]);
    alSourcei(sources_[v], AL_BUFFER, 0);
    voices_.Free(v);
  }
  bool VoicePlaying(int v) const override {
    if (!voices_.Get(v)) return false;
    ALint state = 0;
    alGetSourcei(sources_[v], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  float VoiceGain(int v) const override {
    if (!voices_.Get(v)) return 0.0f;
    ALfloat g = 0;
    alGetSourcef(sources_[v], AL_GAIN, &g);
    return g;
  }
  float VoicePitch(int v) const override {
    if (!voices_.Get(v)) return 0.0f;
    ALfloat p = 0;
    alGetSourcef(sources_[v], AL_PITCH, &p);
    return p;
  }
  int VoiceCount() const override { return voices_.Count(); }
  void SetMasterGain(float g) override { alListenerf(AL_GAIN, g); }

  // Buffers of clips nobody holds any more go back to the device.
  void Upkeep() override {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint id;
  };
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
      if (!it->second.clip.expired()) return it->second.id;
      alDeleteBuffers(1, &it->second.id);  // an old clip at a reused address
      buffers_.erase(it);
    }
    // A clip whose samples went to an earlier device reads them from its file again.
    if (!clip->samplesHeld() && !clip->ReloadSamples()) return 0;
    ALuint b = 0;
    alGenBuffers(1, &b);
    ALenum fmt = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b, fmt, clip->samples().data(), static_cast<ALsizei>(clip->samples().size() * 2), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers_[clip.get()] = Buffer{clip, b};
    // The device has its own copy now; nothing else plays from the samples.
    clip->ReleaseSamples();
    return b;
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  VoiceTable voices_;
  std::vector<ALuint> sources_;
  std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string* error, const char* library) {
  auto b = std::make_unique<OpenALBackend>();
  if (!b->Open(library, error)) return nullptr;
  return b;
}

}  // namespace vx
