// Log severities: the ring keeps every level, each echo shows its own level and up, and the
// text of a line never changes with its level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

std::string ReadBack(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) s += buf;
  return s;
}

TEST(LogLevels, RingKeepsEveryLevelAndEachEchoItsOwn) {
  auto& log = vx::LogBuffer::Get();
  log.Clear();
  std::FILE* file = std::tmpfile();
  std::FILE* terminal = std::tmpfile();
  ASSERT_TRUE(file && terminal);
  log.SetEcho(file);                                // --log FILE: everything
  log.SetSecondEcho(terminal, vx::LogLevel::Info);  // --verbose: info and up
  vx::Logf(vx::LogLevel::Debug, "m_PlayerSpeed 1: " VX_FLOAT, 124.0017f);
  vx::Log("startCameraAnimation");
  vx::Log(vx::LogLevel::Warning, "save store: not saved (the store is not writable in this run)");
  vx::Logf(vx::LogLevel::Error, "Scene '%s' failed to build", "Game");
  vx::Log(vx::LogLevel::Debug, "CheckForMagnet");
  log.SetEcho(nullptr);
  log.SetSecondEcho(nullptr);

  const std::vector<std::string> all = {"m_PlayerSpeed 1: 124.0017", "startCameraAnimation",
                                        "save store: not saved (the store is not writable in this run)",
                                        "Scene 'Game' failed to build", "CheckForMagnet"};
  EXPECT_EQ(log.Lines(), all);
  EXPECT_EQ(log.Lines(vx::LogLevel::Debug), all);
  EXPECT_EQ(log.Lines(vx::LogLevel::Info), std::vector<std::string>(all.begin() + 1, all.begin() + 4));
  EXPECT_EQ(log.Lines(vx::LogLevel::Error), std::vector<std::string>{"Scene 'Game' failed to build"});
  EXPECT_EQ(log.Last(), "CheckForMagnet");

  EXPECT_EQ(ReadBack(file),
            "m_PlayerSpeed 1: 124.0017\nstartCameraAnimation\n"
            "save store: not saved (the store is not writable in this run)\nScene 'Game' failed to build\n"
            "CheckForMagnet\n");
  EXPECT_EQ(ReadBack(terminal),
            "startCameraAnimation\nsave store: not saved (the store is not writable in this run)\n"
            "Scene 'Game' failed to build\n");
  std::fclose(file);
  std::fclose(terminal);
  log.Clear();
}

TEST(LogLevels, NamesReadBack) {
  for (vx::LogLevel l : {vx::LogLevel::Debug, vx::LogLevel::Info, vx::LogLevel::Warning, vx::LogLevel::Error}) {
    vx::LogLevel read = vx::LogLevel::Error == l ? vx::LogLevel::Debug : vx::LogLevel::Error;
    ASSERT_TRUE(vx::ParseLogLevel(vx::LogLevelName(l), &read)) << vx::LogLevelName(l);
    EXPECT_EQ(read, l);
  }
  vx::LogLevel untouched = vx::LogLevel::Warning;
  for (const char* bad : {"", "Debug", "warn", "verbose", "info "}) {
    EXPECT_FALSE(vx::ParseLogLevel(bad, &untouched)) << bad;
    EXPECT_EQ(untouched, vx::LogLevel::Warning);
  }
}

// A formatted line reads exactly as printf writes it, for every conversion the fast path
// takes and for those it leaves to vsnprintf.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <class... A>
void ExpectAsPrintf(const char* fmt, A... args) {
  char want[vx::LogBuffer::kMaxLineLength + 1];
  std::snprintf(want, sizeof want, fmt, args...);
  vx::Logf(vx::LogLevel::Debug, fmt, args...);
  EXPECT_EQ(vx::LogBuffer::Get().Last(), std::string(want)) << fmt;
}

TEST(LogFormat, ReadsAsPrintf) {
  const double values[] = {0.0,       -0.0,     0.05,    0.15,     0.25,       -0.04,  1.0 / 3,
                           2.5,       124.0017, -99.95,  1e-7,     123456.789, 4.5e15, 1e22,
                           -3.2e-300, 1e300,    1.7e308, INFINITY, -INFINITY,  NAN,    -NAN};
  for (double v : values) {
    for (const char* f : {"%.1f", "%.2f", "%f", "%.0f", "%.7g", "%g", "%.0g", "%.3e", "%e", "x :(%.1f, %.1f)"})
      ExpectAsPrintf(f, v, v);
    ExpectAsPrintf("trailPos :(%.1f, %.1f, %.1f)", static_cast<double>(static_cast<float>(v)), v, -v);
  }
  // Floats as the game passes them (promoted), over a spread of magnitudes.
  uint32_t r = 12345;
  for (int i = 0; i < 2000; ++i) {
    r = r * 1664525u + 1013904223u;
    float f = static_cast<float>(static_cast<int32_t>(r)) / static_cast<float>(1u << (r % 31));
    ExpectAsPrintf("p %.1f %.2f " VX_FLOAT, static_cast<double>(f), static_cast<double>(f), static_cast<double>(f));
  }
  ExpectAsPrintf("%d %i %u %ld %lu %lld %llu %zu %zd", -7, 42, 3000000000u, -1234567890123L, 18446744073709551615UL,
                 -9223372036854775807LL, 0ULL, size_t{99}, static_cast<ssize_t>(-5));
  ExpectAsPrintf("%s|%.*s|%.3s|%c|100%%", "Game", 2, "abcdef", "xy", 'Q');
  // What the fast path leaves to vsnprintf: widths, flags, a null string, pointers.
  const char* volatile none = nullptr;  // unknown to the compiler, so it does not warn
  ExpectAsPrintf("%5d|%-4s|%+.1f|%08.3f|%x|%s", 7, "ab", 2.25, -1.5, 255u, static_cast<const char*>(none));
  // A line longer than the ring's lines is cut as vsnprintf cuts it.
  const std::string wide(600, 'w');
  ExpectAsPrintf("%s %.1f", wide.c_str(), 1.25);
  ExpectAsPrintf("%.1f %s", 1.25, wide.c_str());
}
#pragma GCC diagnostic pop

// Text from a file on its way to the terminal: escapes and other control bytes are shown,
// not obeyed; letters, including UTF-8 ones, are kept.
TEST(LogText, ControlCharactersAreShownNotSent) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain line", "plain line"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"tab\there\r\nnext", "tab\\x09here\\x0D\\x0Anext"},
      {"del\x7f", "del\\x7F"},
      {"Île flottante \xe2\x9c\x88", "Île flottante \xe2\x9c\x88"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(vx::WithoutControls(in), out);
}

}  // namespace
