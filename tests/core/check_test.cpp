// VX_ASSERT: a broken rule stops the program with a line that names the fix; the play build
// compiles the checks out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace {

#if VX_ASSERTS_ENABLED

// Breaks rules on purpose inside death-test children and matches what they print. Where the checks
// are compiled in, one test fails a check by hand and then reads the log file its child left, and
// a table misuses the engine in several ways, matching the message of each. Where they are
// compiled out, a single test shows that the condition is not run at all.
vx::EngineConfig Headless() {
  vx::EngineConfig cfg;
  cfg.headless = true;
  return cfg;
}

TEST(ChecksDeathTest, FailedCheckNamesPlaceConditionAndFixAndReachesTheLogFile) {
  // The process id in the name keeps test processes running side by side from sharing one log.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vx_check_" + std::to_string(::getpid()) + ".log");
  // The echo is set in the child only, so the parent's log buffer is left alone. The pattern is
  // anchored at both ends: stderr must hold this one line and nothing else.
  EXPECT_DEATH(
      {
        std::FILE* f = std::fopen(path.c_str(), "w");
        vx::LogBuffer::Get().SetEcho(f);
        vx::Log("before the mistake");
        const int two = 2;
        VX_ASSERT(two + two == 5, "count again");
      },
      "^check failed at tests/core/check_test\\.cpp:[0-9]+: two \\+ two == 5: count again\n$");
  // The child died without closing the file, so finding both lines here shows they were written
  // out before it stopped.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  EXPECT_TRUE(text.str().starts_with("before the mistake\ncheck failed at tests/core/check_test.cpp:")) << text.str();
  EXPECT_TRUE(text.str().ends_with(": two + two == 5: count again\n")) << text.str();
}

TEST(ChecksDeathTest, EngineMisuseFiresWithTheFix) {
  struct Case {
    const char* what;
    std::function<void()> misuse;
    const char* message;
  };
  // The messages are regular expressions, hence the escaped dots and parentheses.
  const std::vector<Case> cases = {
      {"a second engine", [] { vx::Engine a(Headless()), b(Headless()); },
       "engine/core/engine\\.cpp:[0-9]+: !current_: only one Engine may exist at a time; destroy the old one first"},
      {"no engine", [] { vx::Engine::Get(); }, "no Engine exists; construct a vx::Engine first"},
      {"an empty reference", [] { vx::Ref<vx::GameObject>()->name(); },
       "dereferenced an empty or destroyed Ref; test it first"},
      {"a child past the end",
       [] {
         vx::Engine e(Headless());
         // The object has no children, so index 0 is already past the end.
         vx::GameObject::Create("lonely")->transform()->GetChild(0);
       },
       "GetChild index out of range; check childCount\\(\\)"},
      {"an unpaired batch end",
       [] {
         vx::Engine e(Headless());
         e.EndActivationBatch();
       },
       "EndActivationBatch without BeginActivationBatch; pair every End with a Begin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The misuse is called inside the death statement, so the engines it makes live only in the
    // child, and the "no engine" case really finds none.
    EXPECT_DEATH(c.misuse(), c.message);
  }
}

#else

TEST(Checks, CompiledOutOfThePlayBuildConditionAndAll) {
  int evaluated = 0;
  // If the condition still ran, evaluated would become 1. A check must therefore never hold work
  // the program needs.
  VX_ASSERT(++evaluated == 5, "never evaluated");
  EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace
