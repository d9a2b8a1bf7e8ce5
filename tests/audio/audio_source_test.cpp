// Audio sources keep their whole state without a device; the OpenAL path mirrors it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>

#include "engine/audio/audio.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include <nlohmann/json.hpp>

#include "engine/data/load_context.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "tests/store/temp_dir.h"

namespace {

std::shared_ptr<vx::AudioClip> Tone(float seconds, int rate = 8000) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
  return vx::AudioClip::FromSamples("tone", rate, 1, std::move(s));
}

struct AudioEngine : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::AudioSystem* audio = nullptr;
  void Start(vx::AudioMode mode) {
    engine = std::make_unique<vx::Engine>();
    audio = vx::InstallAudio(*engine, mode);
  }
  void SetUp() override { Start(vx::AudioMode::Silent); }
  void TearDown() override { engine.reset(); }
  vx::AudioSource* Source(std::shared_ptr<vx::AudioClip> clip) {
    auto* go = vx::GameObject::Create("src");
    auto* s = go->AddComponent<vx::AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    return s;
  }
};

TEST_F(AudioEngine, ClipPlaysForItsLengthTimesPitch) {
  struct Case {
    float pitch;
    bool loop;
    float checkAt;
    bool playing;
    float time;
  };
  // A 0.5 s clip, frames of 1/60 s.
  const Case cases[] = {
      {1.0f, false, 0.25f, true, 0.25f}, {1.0f, false, 0.55f, false, 0.0f}, {2.0f, false, 0.2f, true, 0.4f},
      {2.0f, false, 0.3f, false, 0.0f},  {0.5f, false, 0.9f, true, 0.45f},  {1.0f, true, 0.7f, true, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " at " << c.checkAt);
    vx::AudioSource* s = Source(Tone(0.5f));
    s->SetPitch(c.pitch);
    s->SetLoop(c.loop);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine->RunFor(c.checkAt);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.time, 0.04f);  // within a frame or two of content
    vx::Destroy(s->gameObject());
    engine->RunFrame();
  }
}

TEST_F(AudioEngine, PauseHoldsThePositionAndPlayResumes) {
  vx::AudioSource* s = Source(Tone(1.0f));
  s->Play();
  engine->RunFor(0.3f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  float held = s->time();
  engine->RunFor(2.0f);  // far past the clip's end: a paused clip never ends
  EXPECT_FLOAT_EQ(s->time(), held);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  engine->RunFor(0.2f);
  EXPECT_NEAR(s->time(), held + 0.2f, 0.02f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  s->Play();  // after a stop: from the start
  EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
}

TEST_F(AudioEngine, PitchChangeMidwayKeepsThePosition) {
  vx::AudioSource* s = Source(Tone(1.0f));
  s->Play();
  engine->RunFor(0.25f);
  float before = s->time();
  s->SetPitch(2.0f);
  EXPECT_NEAR(s->time(), before, 1e-4f);
  engine->RunFor(0.25f);
  EXPECT_NEAR(s->time(), before + 0.5f, 0.03f);
}

TEST_F(AudioEngine, PlayOnAwakePlaysOnEveryActivationAndDisableStops) {
  vx::AudioSource* s = Source(Tone(1.0f));
  s->SetPlayOnAwake(true);
  vx::GameObject* go = s->gameObject();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  engine->RunFor(0.5f);
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
}

TEST_F(AudioEngine, VoicesFollowSourcesAndAreReleasedWhenClipsEnd) {
  vx::AudioSource* a = Source(Tone(0.2f));
  vx::AudioSource* b = Source(Tone(1.0f));
  a->Play();
  b->Play();
  a->SetVolume(0.25f);                          // set right after Play: the voice must start with it
  EXPECT_EQ(audio->backend().VoiceCount(), 0);  // voices start at the end of the frame
  engine->RunFrame();
  ASSERT_EQ(audio->backend().VoiceCount(), 2);
  EXPECT_FLOAT_EQ(audio->backend().VoiceGain(a->voice()), 0.25f);
  b->SetPitch(1.3f);
  engine->RunFrame();
  EXPECT_FLOAT_EQ(audio->backend().VoicePitch(b->voice()), 1.3f);
  engine->RunFor(0.3f);
  EXPECT_EQ(audio->backend().VoiceCount(), 1);  // a ended
  EXPECT_EQ(a->voice(), -1);
  vx::Destroy(b->gameObject());
  engine->RunFrame();
  EXPECT_EQ(audio->backend().VoiceCount(), 0);
  EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(AudioEngine, ReusedOneShotPlaysFromTheStartWithTheTemplatesSettings) {
  auto tree = std::make_unique<vx::GameObject>("ping");
  auto* t = tree->AddComponent<vx::AudioSource>();
  t->SetClip(Tone(0.5f));
  t->SetVolume(0.5f);
  vx::GameObject* tpl = vx::Resources::Put("test/ping", std::move(tree));

  vx::GameObject* used = vx::Instantiate(tpl);
  engine->RunFor(0.25f);
  auto* u = used->GetComponent<vx::AudioSource>();
  u->SetVolume(0.1f);
  u->SetPitch(2.0f);
  u->Pause();  // a paused source still holds its device voice
  vx::Destroy(used);
  engine->RunFrame();
  ASSERT_EQ(engine->SpareCount(tpl), 1u);
  EXPECT_EQ(audio->voiceCount(), 0u) << "the kept copy gave its voice back";

  vx::GameObject* again = vx::Instantiate(tpl);
  EXPECT_EQ(engine->SpareCount(tpl), 0u);
  auto* s = again->GetComponent<vx::AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  EXPECT_EQ(s->time(), 0.0f);
  EXPECT_EQ(s->volume(), 0.5f);
  EXPECT_EQ(s->pitch(), 1.0f);
  EXPECT_EQ(s->clip(), t->clip());
  engine->RunFrame();
  EXPECT_EQ(audio->backend().VoiceCount(), 1);
  engine->RunFor(0.5f);
  EXPECT_FALSE(s->isPlaying()) << "it ends after its clip, as a new copy would";
  EXPECT_EQ(audio->backend().VoiceCount(), 0);
}

// ALSOFT_DRIVERS=null (set for every test) opens OpenAL's "No Output" device: the real path,
// without a sound card.
TEST_F(AudioEngine, OpenALDeviceMirrorsTheSources) {
  setenv("ALSOFT_DRIVERS", "null", 0);  // before OpenAL's first use in this process
  engine.reset();
  Start(vx::AudioMode::Device);
  if (!audio->hasDevice()) GTEST_SKIP() << "no OpenAL device on this machine";
  vx::AudioSource* s = Source(Tone(0.3f));
  s->SetVolume(0.5f);
  s->SetPitch(1.4f);
  s->Play();
  engine->RunFrame();
  ASSERT_GE(s->voice(), 0);
  EXPECT_TRUE(audio->backend().VoicePlaying(s->voice()));
  EXPECT_NEAR(audio->backend().VoiceGain(s->voice()), 0.5f, 1e-6f);
  EXPECT_NEAR(audio->backend().VoicePitch(s->voice()), 1.4f, 1e-6f);
  s->Pause();
  EXPECT_FALSE(audio->backend().VoicePlaying(s->voice()));
  s->Play();
  EXPECT_TRUE(audio->backend().VoicePlaying(s->voice()));
  engine->RunFor(0.3f);  // 0.3 s at pitch 1.4 is past the end
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->backend().VoiceCount(), 0);
}

// The window's start-up opens the device on a worker while the GL driver sets up: a device
// opened on another thread plays on this one; one that failed ahead is logged and silent.
TEST_F(AudioEngine, ADeviceOpenedAheadOnAnotherThreadIsTheModulesDevice) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  engine.reset();
  engine = std::make_unique<vx::Engine>();
  std::future<vx::OpenedAudioDevice> ahead = std::async(std::launch::async, vx::OpenAudioDevice);
  audio = vx::InstallAudio(*engine, vx::AudioMode::Device, ahead.get());
  if (!audio->hasDevice()) GTEST_SKIP() << "no OpenAL device on this machine";
  vx::AudioSource* s = Source(Tone(0.3f));
  s->Play();
  engine->RunFrame();
  ASSERT_GE(s->voice(), 0);
  EXPECT_TRUE(audio->backend().VoicePlaying(s->voice()));

  engine.reset();
  engine = std::make_unique<vx::Engine>();
  vx::OpenedAudioDevice failed;
  failed.error = "no sound device could be opened";
  audio = vx::InstallAudio(*engine, vx::AudioMode::Device, std::move(failed));
  EXPECT_FALSE(audio->hasDevice());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("Audio: no sound device could be opened; running silent"));
  s = Source(Tone(0.3f));
  s->Play();
  engine->RunFor(0.1f);
  EXPECT_TRUE(s->isPlaying()) << "a silent device keeps the source's state";
}

// A clip read from a file gives its samples up once the device holds them and reads them
// again for the next device; one made in code keeps them. A file that changed meanwhile
// leaves the clip unheard, not garbled.
TEST_F(AudioEngine, DeviceClipsGiveUpTheirSamplesAndReadThemAgain) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  vxtest::TempDir dir;
  vx::wav::Data d;
  d.sampleRate = 8000;
  d.channels = 1;
  d.samples.assign(2400, 0);
  for (size_t i = 0; i < d.samples.size(); ++i) d.samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
  std::string file = dir.file("tone.wav");
  ASSERT_TRUE(vx::wav::WriteFile(file, d));
  auto fromFile = vx::AudioClip::FromSamples("tone", d.sampleRate, d.channels, d.samples);
  fromFile->SetSourceFile(file);
  auto inCode = Tone(0.3f);

  for (int device = 0; device < 2; ++device) {
    SCOPED_TRACE(testing::Message() << "device " << device);
    engine.reset();
    Start(vx::AudioMode::Device);
    if (!audio->hasDevice()) GTEST_SKIP() << "no OpenAL device on this machine";
    vx::AudioSource* a = Source(fromFile);
    vx::AudioSource* b = Source(inCode);
    a->Play();
    b->Play();
    engine->RunFrame();
    ASSERT_GE(a->voice(), 0);
    ASSERT_GE(b->voice(), 0);
    EXPECT_TRUE(audio->backend().VoicePlaying(a->voice()));
    EXPECT_TRUE(fromFile->samples().empty());
    EXPECT_EQ(fromFile->frames(), 2400u);
    EXPECT_NEAR(fromFile->length(), 0.3f, 1e-6f);
    EXPECT_EQ(inCode->samples().size(), 2400u);
  }

  engine.reset();
  d.samples.resize(800);
  ASSERT_TRUE(vx::wav::WriteFile(file, d));
  Start(vx::AudioMode::Device);
  vx::AudioSource* a = Source(fromFile);
  a->Play();
  engine->RunFrame();
  EXPECT_LT(a->voice(), 0);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("AudioClip 'tone': " + file + " changed since it was loaded"));
}

// OpenAL is loaded when a device first opens, not linked: without the library the device
// gives a reason naming it (the module then logs it and runs silent), and nothing crashes.
TEST(AudioDevice, AMissingOpenALLibraryIsAReasonNotACrash) {
  std::string err;
  EXPECT_EQ(vx::MakeOpenALBackend(&err, "libvx-no-such-openal.so.1"), nullptr);
  EXPECT_NE(err.find("OpenAL could not be loaded"), std::string::npos) << err;
  EXPECT_NE(err.find("libvx-no-such-openal.so.1"), std::string::npos) << err;
}

TEST(Wav, RoundTripAndClearErrors) {
  vx::wav::Data d;
  d.sampleRate = 22050;
  d.channels = 1;
  d.samples = {0, 1000, -1000, 32767, -32768};
  std::vector<uint8_t> bytes = vx::wav::Encode(d);
  vx::wav::Data back;
  std::string err;
  ASSERT_TRUE(vx::wav::Parse(bytes, back, &err)) << err;
  EXPECT_EQ(back.sampleRate, 22050);
  EXPECT_EQ(back.samples, d.samples);

  // A recorder still writing leaves a data size larger than the file: the rest is taken.
  std::vector<uint8_t> open = bytes;
  open[40] = open[41] = open[42] = 0xFF;
  ASSERT_TRUE(vx::wav::Parse(open, back, &err)) << err;
  EXPECT_EQ(back.samples.size(), d.samples.size());

  struct Bad {
    std::vector<uint8_t> bytes;
    const char* why;
  };
  std::vector<uint8_t> floatFmt = bytes;
  floatFmt[20] = 3;  // IEEE float samples
  const Bad bad[] = {{{}, "not a RIFF/WAVE file"},
                     {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
                     {std::vector<uint8_t>(bytes.begin(), bytes.begin() + 36), "no data chunk"},
                     {floatFmt, "only PCM samples are supported"}};
  for (const Bad& b : bad) {
    EXPECT_FALSE(vx::wav::Parse(b.bytes, back, &err));
    EXPECT_EQ(err, b.why);
  }
}

TEST_F(AudioEngine, SourcesLoadFromDataWithTheirClips) {
  nlohmann::json node = {{"name", "s"},
                         {"components",
                          {{{"type", "AudioSource"},
                            {"clip", "sounds/coin_pick.wav"},
                            {"volume", 0.5},
                            {"loop", true},
                            {"playOnAwake", false}}}}};
  auto tree = vx::BuildTree(node, "inline");
  auto* s = tree->GetComponent<vx::AudioSource>();
  ASSERT_TRUE(s && s->clip());
  EXPECT_EQ(s->clip()->name(), "coin_pick");
  EXPECT_NEAR(s->clipLength(), 0.3f, 1e-3f);
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);
  EXPECT_TRUE(s->loop());

  nlohmann::json missing = {{"components", {{{"type", "AudioSource"}, {"clip", "sounds/nope.wav"}}}}};
  try {
    vx::BuildTree(missing, "inline");
    ADD_FAILURE() << "a missing clip must fail the load";
  } catch (const vx::DataError& e) {
    EXPECT_EQ(e.place(), "/components/0/clip");
  }
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(vx::Resources::AssetDir() + "/sounds/nope.wav: cannot be played (no such file); that sound stays silent"));

  // A folder is no clip either (and reading one used to throw out of the load).
  nlohmann::json folder = {{"components", {{{"type", "AudioSource"}, {"clip", "sounds"}}}}};
  EXPECT_THROW(vx::BuildTree(folder, "inline"), vx::DataError);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(vx::Resources::AssetDir() + "/sounds: cannot be played (not a file); that sound stays silent"));
}

}  // namespace
