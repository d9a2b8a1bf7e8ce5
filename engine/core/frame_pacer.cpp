// The real-time loop's clock and pace.
#include "engine/core/frame_pacer.h"

#include <thread>

namespace vx {

double FramePacer::BeginFrame() {
  const Clock::time_point now = Clock::now();
  const double seconds = begun_ == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - frameStart_).count();
  frameStart_ = now;
  ++begun_;
  return seconds;
}

bool FramePacer::EndFrame(int fps, double workSeconds) {
  ++frames_;
  // Returning here leaves deadline_ behind, so the first paced frame after a long unpaced run
  // finds it stale and restarts from now.
  if (fps <= 0) return false;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  deadline_ += frame;
  const bool over = frames_ > 1 && workSeconds > 1.0 / fps;
  const Clock::time_point now = Clock::now();
  // At 60 fps the limit is 100 ms; under it, sleep_until on a past deadline returns at once.
  if (now > deadline_ + kCatchUpFrames * frame)
    deadline_ = now;
  else
    std::this_thread::sleep_until(deadline_);
  return over;
}

}  // namespace vx
