// Delegate: handlers in the order added, owners that died dropped, changes during a call
// applying from the next.
#include "engine/core/delegate.h"

#include <string>

#include "test_support.h"

namespace {

struct Delegates : vxtest::EngineFixture {};

TEST_F(Delegates, RunInOrderDropDestroyedOwnersAndDeferChangesToTheNextCall) {
  vx::GameObject* listener = vx::GameObject::Create("listener");
  std::string calls;
  vx::Delegate<int> d;
  d.Add([&](int v) { calls += "a" + std::to_string(v); });
  const int b = d.Add(listener, [&](int v) { calls += "b" + std::to_string(v); });
  d.Add([&](int v) {
    calls += "c" + std::to_string(v);
    if (v == 1) d.Add([&](int) { calls += "late"; });  // added during a call: runs from the next
  });
  d(1);
  EXPECT_EQ(calls, "a1b1c1");
  d.Remove(b);
  calls.clear();
  d(2);
  EXPECT_EQ(calls, "a2c2late");

  // A handler whose owner was destroyed is skipped, and dropped.
  vx::Delegate<> e;
  calls.clear();
  e.Add(listener, [&] { calls += "owned"; });
  e.Add([&] { calls += "free"; });
  vx::Destroy(listener);
  engine->RunFrame();
  ASSERT_EQ(e.size(), 2u);
  e();
  EXPECT_EQ(calls, "free");
  EXPECT_EQ(e.size(), 1u);

  // More handlers than a call keeps on the stack: the same order.
  vx::Delegate<char> many;
  calls.clear();
  for (char c = 'a'; c <= 'g'; ++c) many.Add([&calls, c](char x) { calls += {c, x}; });
  many('.');
  EXPECT_EQ(calls, "a.b.c.d.e.f.g.");
}

}  // namespace
