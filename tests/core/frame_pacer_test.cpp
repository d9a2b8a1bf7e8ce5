// FramePacer: the real-time loop's frame times and its pace to a deadline. Only lower bounds
// of time are checked (a busy machine makes sleeps longer, never shorter).
#include "engine/core/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = vx::FramePacer::Clock;

TEST(FramePacer, FirstFrameIsASixtiethAndOnlyLaterFramesCountAsOverThePace) {
  vx::FramePacer pace;
  EXPECT_EQ(pace.BeginFrame(), 1.0 / 60.0);
  EXPECT_FALSE(pace.EndFrame(60, 1.0));  // the first frame carries the start-up
  EXPECT_GE(pace.BeginFrame(), 0.0);
  EXPECT_TRUE(pace.EndFrame(1000, 1.0));   // a second's work at 1000 fps
  EXPECT_FALSE(pace.EndFrame(1000, 0.0));  // none at all
  EXPECT_FALSE(pace.EndFrame(0, 1.0));     // no pace: nothing is over it
  EXPECT_EQ(pace.frames(), 4);
}

TEST(FramePacer, AStallStartsThePaceAnewAndTheNextFrameWaitsItsFullTime) {
  // A pace that began ten seconds ago is far behind: the frame starts it anew at once...
  const Clock::time_point t0 = Clock::now();
  vx::FramePacer pace(t0 - std::chrono::seconds(10));
  pace.EndFrame(60, 0);
  // ...and the next frame's deadline is one frame after that, not the next of the old ones.
  pace.EndFrame(60, 0);
  EXPECT_GE(std::chrono::duration<double>(Clock::now() - t0).count(), 1.0 / 60.0);
}

}  // namespace
