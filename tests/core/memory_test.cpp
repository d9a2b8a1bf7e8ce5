// Giving the allocator's free pages back: the engine does it as frames run.
#include <memory>
#include <vector>

#include "engine/core/memory.h"
#include "test_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator: malloc_trim has nothing to do
#else
constexpr bool kOwnAllocator = false;
#endif

// Fills `count` small blocks (every page written), keeps one above them alive and frees the
// rest: the allocator cannot shrink its heap past the live block, so the freed pages stay.
std::unique_ptr<char[]> LeaveFreedPagesUnderALiveBlock(size_t count) {
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    blocks.emplace_back(new char[400]);
    for (size_t b = 0; b < 400; b += 64) blocks.back()[b] = static_cast<char>(i);
  }
  auto keep = std::make_unique<char[]>(400);
  return keep;  // `blocks` goes here
}

TEST(Memory, FreedPagesUnderLiveBlocksGoBackAsFramesRun) {
  if (kOwnAllocator) GTEST_SKIP() << "built with a sanitizer's allocator";
  for (double interval : {0.0, 3600.0, -1.0}) {
    SCOPED_TRACE(interval);
    vx::EngineConfig cfg;
    cfg.memoryReturnSeconds = interval;
    vx::Engine engine(cfg);
    engine.RunFrame();                                  // whatever the engine itself left
    auto keep = LeaveFreedPagesUnderALiveBlock(40000);  // 16 MiB of blocks
    const size_t before = vx::memory::ResidentAnonymousBytes();
    ASSERT_GT(before, 0u);
    engine.RunFrames(2);
    const size_t after = vx::memory::ResidentAnonymousBytes();
    if (interval == 0.0)
      EXPECT_LT(after + (8u << 20), before) << "most of the 16 MiB freed goes back";
    else
      EXPECT_GT(after + (4u << 20), before) << "not due yet (or never): nothing is given back";
  }
}

TEST(Memory, ReturnFreePagesGivesBackWhatLiesFree) {
  if (kOwnAllocator) GTEST_SKIP() << "built with a sanitizer's allocator";
  auto keep = LeaveFreedPagesUnderALiveBlock(40000);
  const size_t before = vx::memory::ResidentAnonymousBytes();
  EXPECT_TRUE(vx::memory::ReturnFreePages());
  EXPECT_LT(vx::memory::ResidentAnonymousBytes() + (8u << 20), before);
}

}  // namespace
