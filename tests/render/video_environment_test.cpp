// The environment SDL's video set-up runs in: what is switched off, and that it all comes back.
#include "engine/sdl/video_environment.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vx {
namespace {

// Checks that sdl::VideoEnvironment changes environment variables only while it lives: a case sets
// the outer state, builds the object in an inner scope, reads the variables there, and compares
// them with the outer values once the scope ends. Get and Put carry an unset variable as nullopt,
// so unset and empty stay different throughout. The environment belongs to the whole process, so
// the fixture puts the touched variables back; the CPU test restores its affinity itself.
std::optional<std::string> Get(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void Put(const char* name, const std::optional<std::string>& v) {
  if (v)
    setenv(name, v->c_str(), 1);
  else
    unsetenv(name);
}

// Keeps the variables the cases touch as they were around each case.
class VideoEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : kNames) before.push_back(Get(n));
  }
  void TearDown() override {
    for (size_t i = 0; i < kNames.size(); ++i) Put(kNames[i], before[i]);
  }
  static constexpr std::array<const char*, 4> kNames{"XCOMPOSEFILE", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                                     "LP_NUM_THREADS"};
  std::vector<std::optional<std::string>> before;
};

TEST_F(VideoEnvironmentTest, SwitchesOffComposeAndBusAutolaunchAndPutsBothBack) {
  struct Case {
    const char* what;
    std::optional<std::string> compose, bus;
    bool runtimeBusSocket;
    const char* busDuring;  // nullptr: left as it was
  };
  const Case cases[] = {
      {"no session bus anywhere", std::nullopt, std::nullopt, false, "disabled:"},
      {"an empty address is no bus either", std::string("/home/p/.XCompose"), std::string(""), false, "disabled:"},
      {"a bus in the environment", std::nullopt, std::string("unix:path=/run/user/1000/bus"), false, nullptr},
      {"a bus socket in the runtime folder", std::nullopt, std::nullopt, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("XCOMPOSEFILE", c.compose);
    Put("DBUS_SESSION_BUS_ADDRESS", c.bus);
    const auto runtime = std::filesystem::temp_directory_path() / ("vx-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    int fd = -1;
    if (c.runtimeBusSocket) {
      fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/bus", runtime.c_str());
      // bind alone creates the socket file. Nothing listens on it, so the case depends on the file
      // being a socket, not on a connection being accepted.
      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    {
      sdl::VideoEnvironment env;
      EXPECT_EQ(Get("XCOMPOSEFILE"), std::optional<std::string>("/dev/null"));
      // With busDuring null the expected value is c.bus itself: for the runtime socket that is
      // nullopt, so the variable must stay unset and not be filled with the socket's path.
      EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.busDuring ? std::optional<std::string>(c.busDuring) : c.bus);
    }
    EXPECT_EQ(Get("XCOMPOSEFILE"), c.compose);
    EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.bus);
    if (fd >= 0) close(fd);
    // Closing a Unix socket leaves its file behind, and each pass uses the same folder name, so
    // the folder goes before the next case.
    std::filesystem::remove_all(runtime);
  }
}

TEST_F(VideoEnvironmentTest, ARuntimeBusThatIsNoSocketIsNoBus) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const auto runtime = std::filesystem::temp_directory_path() / ("vx-runtime-f-" + std::to_string(getpid()));
  // Here bus is a directory: a check that only asked whether the path exists would report a bus.
  std::filesystem::create_directories(runtime / "bus");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_FALSE(sdl::SessionBusAdvertised());
  std::filesystem::remove_all(runtime);
}

// On two CPUs the software renderer gets a third thread, for the run's window alone; any other
// count, or a value the player set, is left as it is.
TEST_F(VideoEnvironmentTest, TwoCpusGiveTheSoftwareRendererThreeThreads) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  // With exactly two CPUs the last case, which keeps the full set, would itself be a two-CPU run
  // and get the value 3 where it expects none.
  if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "needs three CPUs to pin to two and to one";
  std::vector<int> cpus;
  // Takes the first two CPUs the process is allowed, which need not be 0 and 1: a mask of 4, 5 and
  // 6 gives 4 and 5.
  for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  struct Case {
    const char* what;
    int pinned;  // CPUs the process may use (0: as it was)
    std::optional<std::string> set, during;
  };
  const Case cases[] = {
      {"two CPUs", 2, std::nullopt, std::string("3")},
      {"two CPUs, the player's own value", 2, std::string("1"), std::string("1")},
      {"one CPU", 1, std::nullopt, std::nullopt},
      {"every CPU of this machine", 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cpu_set_t pin;
    CPU_ZERO(&pin);
    // For 0 the loop adds nothing, and the next line applies the full set instead of this empty
    // one.
    for (int i = 0; i < c.pinned; ++i) CPU_SET(cpus[i], &pin);
    ASSERT_EQ(sched_setaffinity(0, sizeof(cpu_set_t), c.pinned ? &pin : &all), 0);
    EXPECT_EQ(sdl::UsableCpus(), c.pinned ? c.pinned : CPU_COUNT(&all));
    Put("LP_NUM_THREADS", c.set);
    {
      sdl::VideoEnvironment env;
      EXPECT_EQ(Get("LP_NUM_THREADS"), c.during);
    }
    EXPECT_EQ(Get("LP_NUM_THREADS"), c.set);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
}  // namespace vx
