// Input scripts are outside input: every number is checked against what the game can take,
// and a bad line is quoted escaped and shortened, never echoed raw.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"

namespace {

// Members are built in declaration order, so engine has to stay above input, whose initialiser
// passes the engine to InstallInput.
struct Replay : ::testing::Test {
  vx::Engine engine;
  vx::InputModule* input = vx::InstallInput(engine);
  // A script that loads by mistake fails the test here, but the helper still returns, so the
  // caller's own comparison runs as well.
  std::string Error(const std::string& text) {
    std::string err;
    EXPECT_FALSE(input->LoadScriptText(text, &err)) << text;
    return err;
  }
};

TEST_F(Replay, NumbersThatDoNotFitAreErrors) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"0 resize 800 1e10", "line 1: a window size is 1 to 32768 pixels a side"},
      {"0 resize 0 600", "line 1: a window size is 1 to 32768 pixels a side"},
      {"4294967597 key_down Space", "line 1: frame 4294967597 is beyond the last frame a replay can hold"},
      {"99999999999999999999999 key_down Space", "line 1: expected a frame number, got '99999999999999999999999'"},
      {"0 pointer 1e7 5", "line 1: a position or reading beyond a million"},
      {"0 accel 1 2 -1e30", "line 1: a position or reading beyond a million"},
      {"0 touch_begin 12 1 2", "line 1: a finger is 0 to 9"},
      {"0 pointer nan 5", "line 1: expected two numbers"},
  };
  // The refused frame 4294967597 is 2^32 + 301, which would pass for frame 301 if it were cut to
  // 32 bits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The expected text is compared as a prefix, so a case may leave out the end of a longer
    // message.
    EXPECT_EQ(Error(c.line).substr(0, std::string(c.error).size()), c.error);
  }
  // The good neighbours of those still load and play.
  std::string err;
  // 2147483647 is the largest signed 32-bit number and is still accepted as a frame.
  ASSERT_TRUE(input->LoadScriptText("0 resize 800 600\n2147483647 key_down Space\n1 accel 0.5 0 -1\n", &err)) << err;
  engine.RunFrames(2);
}

TEST_F(Replay, GarbageIsQuotedEscapedAndShort) {
  std::string garbage = "\x1b[2J\x1b]0;pwned\x07" + std::string(500, 'A') + " key_down Space";
  std::string err = Error(garbage);
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << "no terminal control codes";
  EXPECT_EQ(err.find('\x07'), std::string::npos);
  EXPECT_NE(err.find("\\x1B[2J"), std::string::npos) << err;
  // The line holds 500 letters A, so a message under 160 characters shows that the quote was cut.
  EXPECT_LT(err.size(), 160u) << err;
  EXPECT_NE(err.find("..."), std::string::npos);
  err = Error("0 key_down \xff\xfe\x01");
  EXPECT_NE(err.find("unknown key '\\xFF\\xFE\\x01'"), std::string::npos) << err;
}

}  // namespace
