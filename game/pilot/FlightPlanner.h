// FlightPlanner: a search for a way through the course ahead. Time is cut into steps of
// 0.1 s; in each step the plane may steer left or right (at up to three quarters of its
// sideways speed, to leave room for the keys' easing) and may reverse its climb or dive,
// exactly as the flight does: a band change moves at the band-change speed and holds at the
// band. The search keeps the way that survives longest, then collects the most coins.
//
//   PlaneModel m{.forward = 124, .vertical = 24, .lateral = 62};
//   FlightPlan plan = PlanFlight(view, m, {x, y, climbing}, z, z + 400);
//   if (plan.clear) ... plan.steps[i].x, .climb
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/vmath.h"
#include "game/pilot/CourseView.h"

namespace volarix {

struct PlaneModel {
  float forward = 124;     // units per second along z
  float vertical = 24;     // band-change speed
  float lateral = 62;      // full sideways speed
  vx::Vec3 half{1, 1, 1};  // half extents of the plane's body, with a margin
  float lowY = 0.0001f;    // band heights (world)
  float highY = 25;
  float minX = -36, maxX = 36;  // where the plane's centre may go at all
  float coinReach = 1.5f;       // coins this close to the plane's centre are collected
};

struct PlanStart {
  float x = 0, y = 0;
  bool climbing = false;  // false: diving or holding the lower band
};

struct PlanStep {
  float z, x, y;
  bool climb;
};

struct FlightPlan {
  bool clear = false;  // the whole way is free
  int coins = 0;       // coins on the way
  float endZ = 0;      // the far end of the stretch searched: what lies beyond played no part
  std::vector<PlanStep> steps;
};

FlightPlan PlanFlight(const CourseView& view, const PlaneModel& model, const PlanStart& start, float fromZ, float toZ,
                      float stepSeconds = 0.1f);

// The same search with its working memory kept between calls, so that a pilot planning every
// few frames allocates nothing once the buffers have grown.
struct PlannerScratch {
  std::vector<std::vector<int>> near, coinsAt;
  std::vector<uint64_t> blocked;  // per step and x: the blocked levels as bits
  std::vector<float> xs, ys;
  std::vector<float> value;
  std::vector<int> next, gain;
};
void PlanFlightInto(PlannerScratch& scratch, FlightPlan& out, const CourseView& view, const PlaneModel& model,
                    const PlanStart& start, float fromZ, float toZ, float stepSeconds = 0.1f);

}  // namespace volarix
