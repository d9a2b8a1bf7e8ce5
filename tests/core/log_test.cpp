// Log severities: the ring keeps every level, each echo shows its own level and up, and the
// text of a line never changes with its level.
#include <gtest/gtest.h>

#include <cstdio>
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
