// The attract mode and soak runs: the pilot flies run after run and each finished run is
// printed on standard output, one line each:
//   run 1: distance 812, coins 23, bonus 2, score 1234, plane 1, ended: crash into Collider2 (p_obstacle_21_slalom)
#pragma once

namespace vx {
class Engine;
}

namespace volarix {

class Pilot;

// Puts a pilot into the engine (kept across scene loads); it starts with the next frame.
Pilot* AttachPilot(vx::Engine& engine);
// Prints the run still in progress (ended by the frame limit), if any.
void ReportPilot();

}  // namespace volarix
