// FlightPlanner: dynamic programming over (step, x on a lattice, height level, climbing).
#include "game/pilot/FlightPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace volarix {

namespace {

// Weighs one move for the states xi in [from, to) of a row: the move lands on the state
// `target + xi`, worth `b + after[xi]` when the free run from xi is longer than `need`
// (otherwise 0, a crash in this step); it replaces the best so far only when strictly better.
// Four states at a time; each lane does exactly the scalar sums and comparisons.
void WeighRow(float* best, int* bestNext, int* bestCoins, const float* after, const uint8_t* run, int need, float b,
              int target, int from, int to) {
  int xi = from;
#if defined(__GNUC__)
  using F4 = float __attribute__((vector_size(16)));
  using I4 = int32_t __attribute__((vector_size(16)));
  const I4 lane = {0, 1, 2, 3};
  for (; xi + 4 <= to; xi += 4) {
    F4 a, old;
    I4 n, c;
    std::memcpy(&a, after + xi, sizeof a);
    std::memcpy(&old, best + xi, sizeof old);
    std::memcpy(&n, bestNext + xi, sizeof n);
    std::memcpy(&c, bestCoins + xi, sizeof c);
    const I4 r = {run[xi], run[xi + 1], run[xi + 2], run[xi + 3]};
    const F4 sum = b + a;
    const F4 v = r > need ? sum : F4{0, 0, 0, 0};
    const I4 better = v > old;
    const F4 nb = better ? v : old;
    const I4 nn = better ? target + xi + lane : n;
    const I4 nc = better ? I4{0, 0, 0, 0} : c;
    std::memcpy(best + xi, &nb, sizeof nb);
    std::memcpy(bestNext + xi, &nn, sizeof nn);
    std::memcpy(bestCoins + xi, &nc, sizeof nc);
  }
#endif
  for (; xi < to; ++xi) {
    const float v = run[xi] > need ? b + after[xi] : 0.0f;
    if (v > best[xi]) {
      best[xi] = v;
      bestNext[xi] = target + xi;
      bestCoins[xi] = 0;
    }
  }
}

// How far inside a crate's sides the plane's centre must be for its bullet to surely hit it.
constexpr float kCoreMargin = 0.5f;

// Sizes a scratch buffer, growing it with room to spare so that slightly longer plans later
// (a faster plane, a plane a little off centre) reuse it instead of reallocating.
template <class V>
void Fit(V& v, size_t n) {
  if (n > v.capacity()) v.reserve(n + n / 2);
  v.resize(n);
}
// Empties per-step lists, giving each room for a crowded step the first time.
void ClearLists(std::vector<std::vector<int>>& lists) {
  for (auto& v : lists) {
    v.clear();
    if (v.capacity() < 256) v.reserve(256);
  }
}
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
  // Levels are bits of a 64-bit mask; only an absurdly slow band change would need more.
  const float hy = std::max(m.vertical * dt, (m.highY - m.lowY) / 62);
  const int ny = static_cast<int>(std::ceil((m.highY - m.lowY) / hy)) + 1;
  auto X = [&](int i) { return x0 + i * hx; };
  auto Y = [&](int l) { return l >= ny - 1 ? m.highY : m.lowY + l * hy; };
  auto Z = [&](int k) { return fromZ + k * dz; };
  plan.endZ = Z(steps);

  // Boxes that can matter to each step.
  auto& near = sc.near;
  if (near.size() < static_cast<size_t>(steps + 1)) Fit(near, steps + 1);
  ClearLists(near);
  for (size_t b = 0; b < view.boxes.size(); ++b)
    for (int k = 0; k <= steps; ++k)
      if (view.boxes[b].max.z > Z(k) - m.half.z - dz && view.boxes[b].min.z < Z(k) + dz + m.half.z)
        near[k].push_back(static_cast<int>(b));
  // Which lattice cells the plane cannot be in during each step. A cell is the plane's box at
  // that lattice point, grown to half the lattice spacing so that neighbouring cells meet:
  // a move through a run of free cells is then a free sweep.
  const float cx = std::max(m.half.x, hx / 2), cy = std::max(m.half.y, hy / 2);
  // Lattice coordinates once (the same float expressions the tests below always used).
  auto& xs = sc.xs;
  auto& ys = sc.ys;
  Fit(xs, nx);
  Fit(ys, ny);
  for (int xi = 0; xi < nx; ++xi) xs[xi] = X(xi);
  for (int l = 0; l < ny; ++l) ys[l] = Y(l);
  // Per step and x, the blocked levels as bits (a plan has at most 64 levels; see hy).
  auto& blocked = sc.blocked;
  Fit(blocked, static_cast<size_t>(steps) * nx);
  std::fill(blocked.begin(), blocked.end(), 0);
  for (int k = 0; k < steps; ++k)
    for (int b : near[k]) {
      const CourseBox& box = view.boxes[b];
      if (!(box.min.z < Z(k + 1) + m.half.z && box.max.z > Z(k) - m.half.z)) continue;
      // The height test does not depend on x: once per box and step.
      uint64_t yHit = 0, yCore = 0;
      for (int l = 0; l < ny; ++l) {
        if (box.min.y < ys[l] + cy && box.max.y > ys[l] - cy) yHit |= uint64_t{1} << l;
        if (box.shotAway && box.min.y + kCoreMargin < ys[l] && box.max.y - kCoreMargin > ys[l])
          yCore |= uint64_t{1} << l;
      }
      if (!yHit) continue;
      uint64_t* row = &blocked[static_cast<size_t>(k) * nx];
      for (int xi = 0; xi < nx; ++xi) {
        if (!(box.min.x < xs[xi] + cx && box.max.x > xs[xi] - cx)) continue;
        // A crate to be shot is no obstacle where the plane flies at its middle: the bullet
        // from there hits it. Past its edge the plane would clip it, so that stays blocked.
        const bool core = box.min.x + kCoreMargin < xs[xi] && box.max.x - kCoreMargin > xs[xi];
        row[xi] |= core ? yHit & ~yCore : yHit;
      }
    }
  // A move in one step sweeps the x cells between its ends at one or two neighbouring levels.
  // For each step, and each single level and pair of levels, how many free cells run from
  // each x to the right and to the left (counting the cell itself; three is as far as a move
  // reaches): a move is free when the run from its start reaches its end.
  constexpr uint8_t kReach = 3;
  const int sets = 2 * ny - 1;  // set s < ny: level s alone; s >= ny: levels s-ny and s-ny+1
  auto& reachR = sc.reachR;
  auto& reachL = sc.reachL;
  Fit(reachR, static_cast<size_t>(sets) * nx);
  Fit(reachL, static_cast<size_t>(sets) * nx);
  auto fillReach = [&](int k) {
    const uint64_t* row = &blocked[static_cast<size_t>(k) * nx];
    for (int s = 0; s < sets; ++s) {
      const int la = s < ny ? s : s - ny, lb = s < ny ? s : s - ny + 1;
      const uint64_t levels = (uint64_t{1} << la) | (uint64_t{1} << lb);
      uint8_t* r = &reachR[static_cast<size_t>(s) * nx];
      uint8_t* lft = &reachL[static_cast<size_t>(s) * nx];
      uint8_t n = 0;
      for (int xi = 0; xi < nx; ++xi) {
        n = (row[xi] & levels) ? 0 : static_cast<uint8_t>(std::min<int>(n + 1, kReach));
        lft[xi] = n;
      }
      n = 0;
      for (int xi = nx - 1; xi >= 0; --xi) {
        n = lft[xi] ? static_cast<uint8_t>(std::min<int>(n + 1, kReach)) : 0;
        r[xi] = n;
      }
    }
  };

  auto& coinsAt = sc.coinsAt;
  if (coinsAt.size() < static_cast<size_t>(steps)) Fit(coinsAt, steps);
  ClearLists(coinsAt);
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
  // States lie in rows of x, one row per (climbing, level), so each move is weighed for a
  // whole row in one pass over contiguous memory. Candidates are weighed in the same order
  // for every state (reverse the climb or not, then dx from −2 to 2; the first best wins).
  const int states = nx * ny * 2;
  auto idx = [&](int xi, int l, int c) { return (c * ny + l) * nx + xi; };
  auto& value = sc.value;
  auto& next = sc.next;
  auto& gain = sc.gain;
  Fit(value, static_cast<size_t>(states) * (steps + 1));
  Fit(next, static_cast<size_t>(states) * steps);
  Fit(gain, static_cast<size_t>(states) * steps);
  std::fill_n(&value[static_cast<size_t>(steps) * states], states, 0.0f);
  // Step reward without coins, per move: the same sums as below with no coins in them.
  float base[2][5];
  for (int flip = 0; flip < 2; ++flip)
    for (int dx = -2; dx <= 2; ++dx) base[flip][dx + 2] = 1000.0f + 0 * 10.0f - 0.05f * std::abs(dx) - 0.3f * flip;
  // Coins can only be on moves that start within this much of them.
  const float coinX = m.coinReach + 3 * hx, coinY = m.coinReach + 2 * hy;
  for (int k = steps - 1; k >= 0; --k) {
    fillReach(k);
    const float* after = &value[static_cast<size_t>(k + 1) * states];
    float* valueK = &value[static_cast<size_t>(k) * states];
    int* nextK = &next[static_cast<size_t>(k) * states];
    int* gainK = &gain[static_cast<size_t>(k) * states];
    for (int c = 0; c < 2; ++c)
      for (int l = 0; l < ny; ++l) {
        const int row = idx(0, l, c);
        float* best = valueK + row;
        int* bestNext = nextK + row;
        int* bestCoins = gainK + row;
        std::fill_n(best, nx, -1e9f);
        std::fill_n(bestNext, nx, -1);
        std::fill_n(bestCoins, nx, 0);
        // The x cells whose moves may pass a coin in this step, at this level.
        int coinLo = nx, coinHi = -1;
        for (int ci : coinsAt[k]) {
          const vx::Vec3& cn = view.coins[ci];
          if (std::fabs(cn.y - ys[l]) > coinY) continue;
          coinLo = std::min(coinLo, std::max(0, static_cast<int>(std::floor((cn.x - coinX - x0) / hx))));
          coinHi = std::max(coinHi, std::min(nx - 1, static_cast<int>(std::ceil((cn.x + coinX - x0) / hx))));
        }
        for (int flip = 0; flip < 2; ++flip) {
          const int nc = flip ? 1 - c : c;
          const int nl = std::clamp(l + (nc ? 1 : -1), 0, ny - 1);
          const int set = nl == l ? l : ny + std::min(l, nl);
          const uint8_t* toRight = &reachR[static_cast<size_t>(set) * nx];
          const uint8_t* toLeft = &reachL[static_cast<size_t>(set) * nx];
          const int nextRow = idx(0, nl, nc);
          const float* afterRow = after + nextRow;
          for (int dx = -2; dx <= 2; ++dx) {
            const float b = base[flip][dx + 2];
            const uint8_t* run = dx >= 0 ? toRight : toLeft;
            const int need = std::abs(dx);
            // The move from xi lands on xi + dx; it is free when the free run from xi reaches it.
            auto weigh = [&](int from, int to) {
              WeighRow(best, bestNext, bestCoins, afterRow + dx, run, need, b, nextRow + dx, from, to);
            };
            const int lo = std::max(0, -dx), hi = std::min(nx, nx - dx);
            if (coinHi < lo || coinLo >= hi) {
              weigh(lo, hi);
              continue;
            }
            const int a = std::max(lo, coinLo), z = std::min(hi, coinHi + 1);
            weigh(lo, a);
            for (int xi = a; xi < z; ++xi) {
              const int nxi = xi + dx;
              float v = 0;
              int coins = 0;
              if (run[xi] > need) {
                coins = coinsOn(k, xs[xi], ys[l], xs[nxi], ys[nl]);
                if (coins == 0)
                  v = b + afterRow[nxi];
                else
                  v = 1000.0f + coins * 10.0f - 0.05f * std::abs(dx) - 0.3f * flip + afterRow[nxi];
              }
              if (v > best[xi]) {
                best[xi] = v;
                bestNext[xi] = nextRow + nxi;
                bestCoins[xi] = coins;
              }
            }
            weigh(z, hi);
          }
        }
      }
  }

  // Start from the lattice point nearest the plane.
  int xi = std::clamp(static_cast<int>(std::lround((start.x - x0) / hx)), 0, nx - 1);
  int l = std::clamp(static_cast<int>(std::lround((start.y - m.lowY) / hy)), 0, ny - 1);
  int s = idx(xi, l, start.climbing ? 1 : 0);
  // A crash costs a thousand; coins and effort never add up to half of that.
  plan.clear = value[s] >= 1000.0f * steps - 500.0f;

  for (int k = 0; k <= steps; ++k) {
    int sx = s % nx, sl = (s / nx) % ny, sc = s / (nx * ny);
    plan.steps.push_back({Z(k), X(sx), Y(sl), sc == 1});
    if (k == steps) break;
    plan.coins += gain[static_cast<size_t>(k) * states + s];
    s = next[static_cast<size_t>(k) * states + s];
    if (s < 0) break;
  }
}

}  // namespace volarix
