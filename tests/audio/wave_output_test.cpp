// What the device really plays: OpenAL's wave driver records the mix to a file, and the file
// shows the pitch and the gain the source asked for. OpenAL reads its configuration once per
// process, so the recording runs in a child process of this test executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "tests/store/temp_dir.h"

namespace {

constexpr float kToneHz = 440.0f;
constexpr int16_t kToneAmp = 16000;

// Child side: play a 440 Hz tone at volume 0.5 and pitch 1.4 for half a second of real time.
int RecordTone() {
  vx::EngineConfig cfg;
  cfg.headless = true;
  vx::Engine engine(cfg);
  vx::AudioSystem* audio = vx::InstallAudio(engine, vx::AudioMode::Device);
  if (!audio->hasDevice()) return 3;
  std::vector<int16_t> s(44100);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(kToneAmp * std::sin(2 * M_PI * kToneHz * i / 44100.0));
  auto* go = vx::GameObject::Create("tone");
  auto* src = go->AddComponent<vx::AudioSource>();
  src->SetPlayOnAwake(false);
  src->SetClip(vx::AudioClip::FromSamples("tone", 44100, 1, std::move(s)));
  src->SetLoop(true);
  src->Play();
  src->SetVolume(0.5f);
  src->SetPitch(1.4f);
  for (int i = 0; i < 36; ++i) {  // the recorder runs in real time
    engine.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return 0;
}

TEST(WaveOutput, DevicePlaysThePitchAndGainAsked) {
  if (getenv("VX_WAVE_CHILD")) {
    int rc = RecordTone();
    std::_Exit(rc);
  }
  vxtest::TempDir dir;
  std::string wavPath = dir.file("out.wav"), conf = dir.file("alsoft.conf");
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                         "[wave]\nfile = "
                      << wavPath << "\n";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("VX_WAVE_CHILD", "1", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    execl("/proc/self/exe", "test_audio", "--gtest_filter=WaveOutput.*", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "OpenAL's wave driver did not open";
  ASSERT_EQ(WEXITSTATUS(status), 0);

  vx::wav::Data d;
  std::string err;
  ASSERT_TRUE(vx::wav::ReadFile(wavPath, d, &err)) << err;
  ASSERT_EQ(d.channels, 1);
  // Skip the first and last 50 ms (start-up, stop), then count rising zero crossings.
  size_t from = d.sampleRate / 20, to = d.samples.size() > from ? d.samples.size() - from : 0;
  ASSERT_GT(to, from + d.sampleRate / 5) << "too little was recorded";
  int crossings = 0, peak = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < to; ++i) {
    peak = std::max(peak, std::abs(int(d.samples[i])));
    if (d.samples[i - 1] < 0 && d.samples[i] >= 0) {
      if (!crossings) first = i;
      last = i;
      ++crossings;
    }
  }
  ASSERT_GT(crossings, 10);
  double hz = (crossings - 1) * double(d.sampleRate) / double(last - first);
  EXPECT_NEAR(hz, kToneHz * 1.4, 10.0);
  EXPECT_NEAR(peak, kToneAmp * 0.5, kToneAmp * 0.1);
}

}  // namespace
