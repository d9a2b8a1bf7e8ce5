// FramePacer: the real-time loop's clock. Before each frame it gives the engine the real
// duration of the one before; after the frame's work it sleeps to a deadline advanced by one
// frame each time, so oversleeping one frame is made up in the next rather than adding up
// (taking "now + 1/60" each frame loses about 2 fps).
//
//   vx::FramePacer pace;
//   while (...) {
//     engine.SetRealFrameTime(pace.BeginFrame());
//     engine.RunFrame();
//     pace.EndFrame(fps);  // 0: no pacing (vsync alone, or a headless run)
//   }
#pragma once
#include <chrono>
#include <cstdint>

namespace vx {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(Clock::time_point start = Clock::now()) : frameStart_(start), deadline_(start) {}

  // The real seconds since the last frame began (1/60 for the first); marks this one's start.
  double BeginFrame();
  // Ends a frame whose work took `workSeconds`: at fps > 0, sleeps until the frame's deadline.
  // A frame that ran late by a few frames (the machine busy elsewhere for a moment) is made up
  // by the next ones, which then start at once; a longer stall (a load) starts the pace anew
  // rather than rushing a burst of frames to catch up. True when the work itself took longer
  // than a frame at that pace (never for the first frame).
  bool EndFrame(int fps, double workSeconds);

  int64_t frames() const { return frames_; }

  // How many frames late the pace may fall before it starts anew.
  static constexpr int kCatchUpFrames = 6;

 private:
  Clock::time_point frameStart_, deadline_;
  int64_t begun_ = 0, frames_ = 0;
};

}  // namespace vx
