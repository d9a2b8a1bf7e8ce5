// FlightPlanner: dynamic programming over (step, x on a lattice, height level, climbing).
#include "game/pilot/FlightPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace volarix {

namespace {

}  // namespace

FlightPlan PlanFlight(const CourseView& view, const PlaneModel& m, const PlanStart& start, float fromZ, float toZ,
                      float dt) {
  PlannerScratch scratch;
  FlightPlan plan;
  PlanFlightInto(scratch, plan, view, m, start, fromZ, toZ, dt);
  return plan;
}

void PlanFlightInto(PlannerScratch& sc, FlightPlan& plan, const CourseView& view, const PlaneModel& m,
                    const PlanStart& start, float fromZ, float toZ, float dt) {
  plan.clear = false;
  plan.coins = 0;
  plan.steps.clear();
  const float dz = m.forward * dt;
  const int steps = std::max(1, static_cast<int>(std::ceil((toZ - fromZ) / dz)));
  const float hx = m.lateral * 0.75f * dt / 2;  // lattice spacing: two lattice steps = 3/4 speed
  // The lattice runs through the plane's own x, so the way starts exactly where it is.
  const float x0 = start.x - std::floor((start.x - m.minX) / hx) * hx;
  const int nx = static_cast<int>(std::floor((m.maxX - x0) / hx)) + 1;
  const float hy = m.vertical * dt;
  const int ny = static_cast<int>(std::ceil((m.highY - m.lowY) / hy)) + 1;
  auto X = [&](int i) { return x0 + i * hx; };
  auto Y = [&](int l) { return l >= ny - 1 ? m.highY : m.lowY + l * hy; };
  auto Z = [&](int k) { return fromZ + k * dz; };

  // Boxes that can matter to each step.
  auto& near = sc.near;
  if (near.size() < static_cast<size_t>(steps + 1)) near.resize(steps + 1);
  for (auto& v : near) v.clear();
  for (size_t b = 0; b < view.boxes.size(); ++b)
    for (int k = 0; k <= steps; ++k)
      if (view.boxes[b].max.z > Z(k) - m.half.z - dz && view.boxes[b].min.z < Z(k) + dz + m.half.z)
        near[k].push_back(static_cast<int>(b));
  // Which lattice cells the plane cannot be in during each step. A cell is the plane's box at
  // that lattice point, grown to half the lattice spacing so that neighbouring cells meet:
  // a move through a run of free cells is then a free sweep.
  const float cx = std::max(m.half.x, hx / 2), cy = std::max(m.half.y, hy / 2);
  auto& blocked = sc.blocked;
  blocked.assign(static_cast<size_t>(steps) * nx * ny, 0);
  auto cell = [&](int k, int xi, int l) -> uint8_t& { return blocked[(static_cast<size_t>(k) * nx + xi) * ny + l]; };
  for (int k = 0; k < steps; ++k)
    for (int b : near[k]) {
      const CourseBox& box = view.boxes[b];
      if (!(box.min.z < Z(k + 1) + m.half.z && box.max.z > Z(k) - m.half.z)) continue;
      for (int xi = 0; xi < nx; ++xi) {
        if (!(box.min.x < X(xi) + cx && box.max.x > X(xi) - cx)) continue;
        for (int l = 0; l < ny; ++l)
          if (box.min.y < Y(l) + cy && box.max.y > Y(l) - cy) cell(k, xi, l) = 1;
      }
    }
  // Blocked cells counted along x for each step and level: a run of cells is free when its
  // count does not change across it.
  auto& runs = sc.runs;
  runs.assign(static_cast<size_t>(steps) * ny * (nx + 1), 0);
  auto run = [&](int k, int l, int xi) -> uint16_t& { return runs[(static_cast<size_t>(k) * ny + l) * (nx + 1) + xi]; };
  for (int k = 0; k < steps; ++k)
    for (int l = 0; l < ny; ++l)
      for (int xi = 0; xi < nx; ++xi) run(k, l, xi + 1) = static_cast<uint16_t>(run(k, l, xi) + cell(k, xi, l));
  auto sweptFree = [&](int k, int xa, int la, int xb, int lb) {
    const int x0 = std::min(xa, xb), x1 = std::max(xa, xb) + 1;
    for (int l = std::min(la, lb); l <= std::max(la, lb); ++l)
      if (run(k, l, x1) != run(k, l, x0)) return false;
    return true;
  };

  auto& coinsAt = sc.coinsAt;
  if (coinsAt.size() < static_cast<size_t>(steps)) coinsAt.resize(steps);
  for (auto& v : coinsAt) v.clear();
  for (size_t c = 0; c < view.coins.size(); ++c) {
    int k = static_cast<int>(std::floor((view.coins[c].z - fromZ) / dz));
    if (k >= 0 && k < steps) coinsAt[k].push_back(static_cast<int>(c));
  }
  auto coinsOn = [&](int k, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int ci : coinsAt[k]) {
      const vx::Vec3& c = view.coins[ci];
      float t = (c.z - Z(k)) / dz;
      float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
      if (std::fabs(c.x - x) <= m.coinReach && std::fabs(c.y - y) <= m.coinReach) ++n;
    }
    return n;
  };

  // Value of a state: steps survived × 1000 + coins × 10 − effort; best next state stored.
  const int states = nx * ny * 2;
  auto idx = [&](int xi, int l, int c) { return (xi * ny + l) * 2 + c; };
  auto& value = sc.value;
  auto& next = sc.next;
  auto& gain = sc.gain;
  value.assign(static_cast<size_t>(states) * (steps + 1), 0.0f);
  next.assign(static_cast<size_t>(states) * steps, -1);
  gain.assign(static_cast<size_t>(states) * steps, 0);
  for (int s = 0; s < states; ++s) value[static_cast<size_t>(steps) * states + s] = 0;
  for (int k = steps - 1; k >= 0; --k) {
    for (int xi = 0; xi < nx; ++xi)
      for (int l = 0; l < ny; ++l)
        for (int c = 0; c < 2; ++c) {
          float best = -1e9f;
          int bestNext = -1, bestCoins = 0;
          for (int flip = 0; flip < 2; ++flip) {
            int nc = flip ? 1 - c : c;
            int nl = std::clamp(l + (nc ? 1 : -1), 0, ny - 1);
            for (int dx = -2; dx <= 2; ++dx) {
              int nxi = xi + dx;
              if (nxi < 0 || nxi >= nx) continue;
              float v;
              int coins = 0;
              if (sweptFree(k, xi, l, nxi, nl)) {
                if (!coinsAt[k].empty()) coins = coinsOn(k, X(xi), Y(l), X(nxi), Y(nl));
                v = 1000.0f + coins * 10.0f - 0.05f * std::abs(dx) - 0.3f * flip +
                    value[static_cast<size_t>(k + 1) * states + idx(nxi, nl, nc)];
              } else {
                v = 0;  // crashes in this step
              }
              if (v > best) {
                best = v;
                bestNext = idx(nxi, nl, nc);
                bestCoins = coins;
              }
            }
          }
          int s = idx(xi, l, c);
          value[static_cast<size_t>(k) * states + s] = best;
          next[static_cast<size_t>(k) * states + s] = bestNext;
          gain[static_cast<size_t>(k) * states + s] = bestCoins;
        }
  }

  // Start from the lattice point nearest the plane.
  int xi = std::clamp(static_cast<int>(std::lround((start.x - x0) / hx)), 0, nx - 1);
  int l = std::clamp(static_cast<int>(std::lround((start.y - m.lowY) / hy)), 0, ny - 1);
  int s = idx(xi, l, start.climbing ? 1 : 0);
  // A crash costs a thousand; coins and effort never add up to half of that.
  plan.clear = value[s] >= 1000.0f * steps - 500.0f;

  for (int k = 0; k <= steps; ++k) {
    int sx = s / (ny * 2), sl = (s / 2) % ny, sc = s % 2;
    plan.steps.push_back({Z(k), X(sx), Y(sl), sc == 1});
    if (k == steps) break;
    plan.coins += gain[static_cast<size_t>(k) * states + s];
    s = next[static_cast<size_t>(k) * states + s];
    if (s < 0) break;
  }
}

}  // namespace volarix
