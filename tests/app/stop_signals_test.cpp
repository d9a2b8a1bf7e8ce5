// Ctrl-C in the middle of a frame that does not come back: the game still ends, and what the
// store held is committed first. Each case runs in a child process, which the signal ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/stop_signals.h"
#include "engine/store/save_store.h"

namespace {

struct Outcome {
  int status = -1;
  double seconds = 0;
};

// A child that leaves a value pending, installs the handlers, signals itself `signals` times
// and then "runs a frame" for ten seconds.
Outcome StuckFrame(const std::string& dir, double grace, int signals) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    vx::Prefs::SetDataDirectory(dir);
    vx::Prefs::SetInt("Coins", 42);  // pending, not committed
    InstallStopSignals(grace);
    for (int i = 0; i < signals; ++i) {
      kill(getpid(), SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    _exit(0);
  }
  Outcome o;
  waitpid(pid, &o.status, 0);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return o;
}

std::string FreshDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / (std::string("vx-stop-") + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(d);
  return d.string();
}

}  // namespace

TEST(StopSignals, AFrameThatDoesNotComeBackEndsAfterTheGraceWithTheProgressSaved) {
  std::string dir = FreshDir("grace");
  Outcome o = StuckFrame(dir, 0.3, 1);
  ASSERT_TRUE(WIFEXITED(o.status));
  EXPECT_EQ(WEXITSTATUS(o.status), 128 + SIGINT);
  EXPECT_LT(o.seconds, 5.0);
  vx::SaveStore s(dir, vx::SaveStore::Mode::ReadOnly);
  EXPECT_EQ(s.GetInt("Coins"), 42);
  std::filesystem::remove_all(dir);
}

TEST(StopSignals, ASecondSignalEndsAtOnce) {
  std::string dir = FreshDir("second");
  Outcome o = StuckFrame(dir, 60, 2);
  ASSERT_TRUE(WIFEXITED(o.status));
  EXPECT_EQ(WEXITSTATUS(o.status), 128 + SIGINT);
  EXPECT_LT(o.seconds, 5.0) << "not the 60 s grace";
  vx::SaveStore s(dir, vx::SaveStore::Mode::ReadOnly);
  EXPECT_EQ(s.GetInt("Coins"), 42);
  std::filesystem::remove_all(dir);
}
