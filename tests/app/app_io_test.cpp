// The executable against inputs it must refuse and outputs it cannot write: each case ends
// with its message and its exit code, control bytes never reach the terminal raw.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
  int code;
  std::string out;  // stdout and stderr together
};

Outcome Exec(const std::string& args) {
  std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + std::string(VOLARIX_BIN) + " " + args + " 2>&1";
  Outcome r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct AppIo : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("vx_app_io_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Run(const std::string& args) const {
    return "--headless --frames 3 --data-dir " + (dir / "data").string() + " " + args;
  }
};

}  // namespace

TEST_F(AppIo, InputsAndOutputsThatCannotBeUsedSayWhy) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (dir / "big.vxin").string();
  { std::ofstream(big).put('\n'); }
  std::filesystem::resize_file(big, 33u << 20);  // sparse: no disk taken
  const std::string settings = "settings --data-dir " + (dir / "data").string() + " set ";
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  // Single quotes: the shell passes the control bytes through as they are.
  const Case cases[] = {
      {Run("--dump-ui /dev/full"), 1, "cannot write the UI dump to '/dev/full': No space left on device"},
      {Run("--log /dev/full"), 1, "the log was not fully written to '/dev/full': No space left on device"},
      {Run("--record-input /dev/full"), 1, "cannot write /dev/full: No space left on device"},
      {Run("--replay-input /dev/zero"), 1, "/dev/zero is not a regular file (a pipe or a device)"},
      {Run("--replay-input " + fifo), 1, fifo + " is not a regular file (a pipe or a device)"},
      {Run("--replay-input " + dir.string()), 1, dir.string() + " is a folder; an input script must be a file"},
      {Run("--replay-input " + big), 1, big + " is 33 MiB; an input script may be at most 32 MiB"},
      {Run("--geometry '64x\x1b[2J\x07'"), 2, "not '64x\\x1B[2J\\x07'"},
      {settings + "controls.climb 'W\x1b[2J\x07'", 2, "W\\x1B[2J\\x07"},
      {settings + "display.render_scale ' 75'", 2,
       "display.render_scale takes a whole number from 50 to 100, not ' 75'"},
      {settings + "display.render_scale '+75'", 2, "not '+75'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Exec(c.args);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "a raw control byte reached the terminal";
  }
}

// Something made a folder where the lock file goes: the game says what is in the way and plays.
TEST_F(AppIo, AFolderInPlaceOfTheLockFileIsNamed) {
  std::filesystem::create_directories(dir / "data" / "save.db.lock");
  Outcome r = Exec(Run(""));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("its lock file " + (dir / "data" / "save.db.lock").string() + " is a folder"), std::string::npos)
      << r.out;
}
