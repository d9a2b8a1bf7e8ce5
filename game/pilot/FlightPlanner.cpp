// FlightPlanner: dynamic programming over (step, x on a lattice, height level, climbing).
#include "game/pilot/FlightPlanner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace volarix {

namespace {

// The moves out of one row of states (one level, climbing or not): for each of the two climb
// choices, the row it lands in and that row's values one step on, and for each move (dx + 2)
// the x cells it may start from: bit xi is set when every cell it sweeps, from xi to xi + dx
// at the one or two levels it passes, is free.
struct RowMoves {
  const float* after[2];
  int nextRow[2];
  uint64_t free[2][5];
  float base[2][5];  // the move's worth without coins
};

#if defined(__GNUC__)
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
// Four bits of a mask as four lanes of all ones or zeros.
constexpr I4 kLanes[16] = {
    {0, 0, 0, 0},   {-1, 0, 0, 0},   {0, -1, 0, 0},   {-1, -1, 0, 0},   {0, 0, -1, 0},  {-1, 0, -1, 0},
    {0, -1, -1, 0}, {-1, -1, -1, 0}, {0, 0, 0, -1},   {-1, 0, 0, -1},   {0, -1, 0, -1}, {-1, -1, 0, -1},
    {0, 0, -1, -1}, {-1, 0, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1},
};
#endif

// Weighs the ten moves of the states xi in [from, to) of a row, none of whose moves passes a
// coin: a move to xi + dx is worth `base + after[xi + dx]` when it is free (otherwise 0, a crash
// in this step); one that would leave the lattice is no choice at all. Moves are weighed in the
// same order for every state, keep the climb first, then dx from -2 to 2, and a later one
// replaces the best only when strictly better. Four states at a time; each lane does exactly
// the scalar sums and comparisons. `after` may be read up to 5 values past either end of the
// row.
void WeighRow(const RowMoves& mv, int nx, float* best, int* bestNext, int* bestCoins, int from, int to) {
  int xi = from;
#if defined(__GNUC__)
  // The moves that stay on the lattice, per dx + 2.
  uint64_t onLattice[5];
  for (int dx = -2; dx <= 2; ++dx) {
    const uint64_t all = nx >= 64 ? ~uint64_t{0} : (uint64_t{1} << nx) - 1;
    onLattice[dx + 2] = dx < 0 ? all & ~((uint64_t{1} << -dx) - 1) : all >> dx;
  }
  int offset[10];  // where each move lands, less xi
  for (int flip = 0; flip < 2; ++flip)
    for (int dx = -2; dx <= 2; ++dx) offset[flip * 5 + dx + 2] = mv.nextRow[flip] + dx;
  const F4 none = {-1, -1, -1, -1};  // below any move's worth, above the start's -1e9
  // The last four states may overlap the ones before: weighing a state again gives the same.
  for (bool last = false; !last && to - from >= 4; xi += 4) {
    if (xi + 4 >= to) {
      xi = to - 4;
      last = true;
    }
    F4 b = {-1e9f, -1e9f, -1e9f, -1e9f};
    I4 n = {0, 0, 0, 0};
    const bool edge = xi < 2 || xi + 4 > nx - 2;
    for (int flip = 0; flip < 2; ++flip)
      for (int dx = -2; dx <= 2; ++dx) {
        F4 a;
        std::memcpy(&a, mv.after[flip] + xi + dx, sizeof a);
        const F4 sum = mv.base[flip][dx + 2] + a;
        F4 v = reinterpret_cast<F4>(reinterpret_cast<I4>(sum) & kLanes[(mv.free[flip][dx + 2] >> xi) & 15]);
        if (edge) {
          const I4 on = kLanes[(onLattice[dx + 2] >> xi) & 15];
          v = reinterpret_cast<F4>((reinterpret_cast<I4>(v) & on) | (reinterpret_cast<I4>(none) & ~on));
        }
        const I4 better = v > b;
#if defined(__SSE__)
        b = _mm_max_ps(v, b);  // v where v > b, else b: the same choice in one instruction
#else
        b = better ? v : b;
#endif
        n = better ? I4{flip * 5 + dx + 2, flip * 5 + dx + 2, flip * 5 + dx + 2, flip * 5 + dx + 2} : n;
      }
    std::memcpy(best + xi, &b, sizeof b);
    for (int j = 0; j < 4; ++j) bestNext[xi + j] = offset[n[j]] + xi + j;
    std::memset(bestCoins + xi, 0, sizeof(int) * 4);
  }
  if (to - from >= 4) return;
#endif
  for (; xi < to; ++xi) {
    float b = -1e9f;
    int n = -1;
    for (int flip = 0; flip < 2; ++flip)
      for (int dx = -2; dx <= 2; ++dx) {
        if (xi + dx < 0 || xi + dx >= nx) continue;
        const float v = (mv.free[flip][dx + 2] >> xi & 1) ? mv.base[flip][dx + 2] + mv.after[flip][xi + dx] : 0.0f;
        if (v > b) {
          b = v;
          n = mv.nextRow[flip] + xi + dx;
        }
      }
    best[xi] = b;
    bestNext[xi] = n;
    bestCoins[xi] = 0;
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

namespace {

// The lattice of one search: steps along z, x cells, height levels (see PlanFlightInto).
struct Lattice {
  float fromZ, dz;
  int steps;
  float x0, hx;
  int nx;
  float lowY, highY, hy;
  int ny;
  float X(int i) const { return x0 + i * hx; }
  float Y(int l) const { return l >= ny - 1 ? highY : lowY + l * hy; }
  float Z(int k) const { return fromZ + k * dz; }
  // States lie in rows of x, one row per (climbing, level).
  int states() const { return nx * ny * 2; }
  int Index(int xi, int l, int c) const { return (c * ny + l) * nx + xi; }
};

Lattice MakeLattice(const PlaneModel& m, const PlanStart& start, float fromZ, float toZ, float dt) {
  Lattice g;
  g.fromZ = fromZ;
  g.dz = m.forward * dt;
  g.steps = std::max(1, static_cast<int>(std::ceil((toZ - fromZ) / g.dz)));
  // Lattice spacing: two lattice steps = 3/4 speed. The x cells are bits of a 64-bit mask;
  // only an absurdly slow sideways speed would need more.
  g.hx = std::max(m.lateral * 0.75f * dt / 2, (m.maxX - m.minX) / 63);
  // The lattice runs through the plane's own x, so the way starts exactly where it is.
  g.x0 = start.x - std::floor((start.x - m.minX) / g.hx) * g.hx;
  g.nx = static_cast<int>(std::floor((m.maxX - g.x0) / g.hx)) + 1;
  // Levels are bits of a 64-bit mask; only an absurdly slow band change would need more.
  g.lowY = m.lowY;
  g.highY = m.highY;
  g.hy = std::max(m.vertical * dt, (m.highY - m.lowY) / 62);
  g.ny = static_cast<int>(std::ceil((m.highY - m.lowY) / g.hy)) + 1;
  return g;
}

// Which lattice cells the plane cannot be in during each step (sc.blocked), from the boxes
// that can matter to each step (sc.near); sc.xs and sc.ys get the lattice's coordinates.
void MarkBlocked(PlannerScratch& sc, const Lattice& g, const CourseView& view, const PlaneModel& m) {
  const int steps = g.steps, nx = g.nx, ny = g.ny;
  const float dz = g.dz;
  auto& near = sc.near;
  if (near.size() < static_cast<size_t>(steps + 1)) Fit(near, steps + 1);
  ClearLists(near);
  for (size_t b = 0; b < view.boxes.size(); ++b)
    for (int k = 0; k <= steps; ++k)
      if (view.boxes[b].max.z > g.Z(k) - m.half.z - dz && view.boxes[b].min.z < g.Z(k) + dz + m.half.z)
        near[k].push_back(static_cast<int>(b));
  // A cell is the plane's box at that lattice point, grown to half the lattice spacing so
  // that neighbouring cells meet: a move through a run of free cells is then a free sweep.
  const float cx = std::max(m.half.x, g.hx / 2), cy = std::max(m.half.y, g.hy / 2);
  // Lattice coordinates once (the same float expressions the tests below always used).
  auto& xs = sc.xs;
  auto& ys = sc.ys;
  Fit(xs, nx);
  Fit(ys, ny);
  for (int xi = 0; xi < nx; ++xi) xs[xi] = g.X(xi);
  for (int l = 0; l < ny; ++l) ys[l] = g.Y(l);
  // Per step and level, the blocked x cells as bits (a plan has at most 64 levels, see hy, and
  // 64 x cells, see hx).
  auto& blocked = sc.blocked;
  Fit(blocked, static_cast<size_t>(steps) * ny);
  std::fill(blocked.begin(), blocked.end(), 0);
  for (int k = 0; k < steps; ++k)
    for (int b : near[k]) {
      const CourseBox& box = view.boxes[b];
      if (!(box.min.z < g.Z(k + 1) + m.half.z && box.max.z > g.Z(k) - m.half.z)) continue;
      // The height test does not depend on x: once per box and step.
      uint64_t yHit = 0, yCore = 0;
      for (int l = 0; l < ny; ++l) {
        if (box.min.y < ys[l] + cy && box.max.y > ys[l] - cy) yHit |= uint64_t{1} << l;
        if (box.shotAway && box.min.y + kCoreMargin < ys[l] && box.max.y - kCoreMargin > ys[l])
          yCore |= uint64_t{1} << l;
      }
      if (!yHit) continue;
      uint64_t xHit = 0, xCore = 0;
      for (int xi = 0; xi < nx; ++xi) {
        if (!(box.min.x < xs[xi] + cx && box.max.x > xs[xi] - cx)) continue;
        xHit |= uint64_t{1} << xi;
        // A crate to be shot is no obstacle where the plane flies at its middle: the bullet
        // from there hits it. Past its edge the plane would clip it, so that stays blocked.
        if (box.min.x + kCoreMargin < xs[xi] && box.max.x - kCoreMargin > xs[xi]) xCore |= uint64_t{1} << xi;
      }
      uint64_t* row = &blocked[static_cast<size_t>(k) * ny];
      for (int l = 0; l < ny; ++l)
        if (yHit >> l & 1) row[l] |= yCore >> l & 1 ? xHit & ~xCore : xHit;
    }
}

// The coins of each step (sc.coinsAt).
void SortCoins(PlannerScratch& sc, const Lattice& g, const CourseView& view) {
  auto& coinsAt = sc.coinsAt;
  if (coinsAt.size() < static_cast<size_t>(g.steps)) Fit(coinsAt, g.steps);
  ClearLists(coinsAt);
  for (size_t c = 0; c < view.coins.size(); ++c) {
    int k = static_cast<int>(std::floor((view.coins[c].z - g.fromZ) / g.dz));
    if (k >= 0 && k < g.steps) coinsAt[k].push_back(static_cast<int>(c));
  }
}

// The value of every state the plane can reach from (startX, startL, startC), from the last
// step back (sc.value), with the best next state and the coins of that move (sc.next, sc.gain).
// Value of a state: steps survived × 1000 + coins × 10 − effort. Each move is weighed for a
// whole row in one pass over contiguous memory. Candidates are weighed in the same order for
// every state (reverse the climb or not, then dx from −2 to 2; the first best wins).
void WeighStates(PlannerScratch& sc, const Lattice& g, const CourseView& view, const PlaneModel& m, int startX,
                 int startL, int startC) {
  const int steps = g.steps, nx = g.nx, ny = g.ny;
  const float dz = g.dz, hx = g.hx, hy = g.hy, x0 = g.x0;
  const auto& xs = sc.xs;
  const auto& ys = sc.ys;
  const auto& coinsAt = sc.coinsAt;
  // A move in one step sweeps the x cells between its ends at one or two neighbouring levels,
  // and is free when all of them are.
  auto freeAt = [&](int k, int l) { return ~sc.blocked[static_cast<size_t>(k) * ny + l]; };
  // The coins of step k among `near` (those a move from this level may pass) on the move
  // from (x0, y0) to (x1, y1).
  auto coinsOn = [&](int k, const int* near, int count, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const vx::Vec3& c = view.coins[near[i]];
      float t = (c.z - g.Z(k)) / dz;
      float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
      if (std::fabs(c.x - x) <= m.coinReach && std::fabs(c.y - y) <= m.coinReach) ++n;
    }
    return n;
  };
  const int states = g.states();
  auto& value = sc.value;
  auto& next = sc.next;
  auto& gain = sc.gain;
  // Room past the last row: the row kernel reads a few values beyond a row's ends.
  Fit(value, static_cast<size_t>(states) * (steps + 1) + 8);
  Fit(next, static_cast<size_t>(states) * steps);
  Fit(gain, static_cast<size_t>(states) * steps);
  std::fill_n(&value[static_cast<size_t>(steps) * states], states, 0.0f);
  // Step reward without coins, per move: the same sums as below with no coins in them.
  float base[2][5];
  for (int flip = 0; flip < 2; ++flip)
    for (int dx = -2; dx <= 2; ++dx) base[flip][dx + 2] = 1000.0f + 0 * 10.0f - 0.05f * std::abs(dx) - 0.3f * flip;
  // Coins can only be on moves that start within this much of them.
  const float coinX = m.coinReach + 3 * hx, coinY = m.coinReach + 2 * hy;
  // Only the states the plane can reach from its start matter: x cells within two a step of
  // the start's, levels within one a step, and at the start itself only its own climb.
  for (int k = steps - 1; k >= 0; --k) {
    const float* after = &value[static_cast<size_t>(k + 1) * states];
    float* valueK = &value[static_cast<size_t>(k) * states];
    int* nextK = &next[static_cast<size_t>(k) * states];
    int* gainK = &gain[static_cast<size_t>(k) * states];
    const int xFrom = std::max(0, startX - 2 * k), xTo = std::min(nx, startX + 2 * k + 1);
    const int lFrom = std::max(0, startL - k), lTo = std::min(ny, startL + k + 1);
    for (int c = k == 0 ? startC : 0; c < (k == 0 ? startC + 1 : 2); ++c)
      for (int l = lFrom; l < lTo; ++l) {
        const int row = g.Index(0, l, c);
        float* best = valueK + row;
        int* bestNext = nextK + row;
        int* bestCoins = gainK + row;
        RowMoves mv;
        std::memcpy(mv.base, base, sizeof base);
        int nls[2];
        for (int flip = 0; flip < 2; ++flip) {
          const int nc = flip ? 1 - c : c;
          const int nl = std::clamp(l + (nc ? 1 : -1), 0, ny - 1);
          nls[flip] = nl;
          mv.nextRow[flip] = g.Index(0, nl, nc);
          mv.after[flip] = after + mv.nextRow[flip];
          // Free runs of one, two and three cells to the right of each x, and to its left.
          const uint64_t f = freeAt(k, l) & freeAt(k, nl);
          const uint64_t r2 = f & f >> 1, l2 = f & f << 1;
          mv.free[flip][0] = l2 & f << 2;
          mv.free[flip][1] = l2;
          mv.free[flip][2] = f;
          mv.free[flip][3] = r2;
          mv.free[flip][4] = r2 & f >> 2;
        }
        // The coins a move from this level may pass in this step, and the x cells whose moves
        // may reach them.
        int rowCoins[64];
        int rowCoinCount = 0;
        uint64_t coinCells = 0;
        for (int ci : coinsAt[k]) {
          const vx::Vec3& cn = view.coins[ci];
          if (std::fabs(cn.y - ys[l]) > coinY) continue;
          if (rowCoinCount == 64) {  // a wall of coins: every cell may pass one
            coinCells = ~uint64_t{0};
            rowCoinCount = -1;
            break;
          }
          rowCoins[rowCoinCount++] = ci;
          const int lo = std::max(0, static_cast<int>(std::floor((cn.x - coinX - x0) / hx)));
          const int hi = std::min(nx - 1, static_cast<int>(std::ceil((cn.x + coinX - x0) / hx)));
          if (lo <= hi) coinCells |= (~uint64_t{0} >> (63 - (hi - lo))) << lo;
        }
        const int* nearCoins = rowCoinCount < 0 ? coinsAt[k].data() : rowCoins;
        const int nearCount = rowCoinCount < 0 ? static_cast<int>(coinsAt[k].size()) : rowCoinCount;
        // One state at a time, where a move may leave the lattice or pass a coin.
        auto weighOne = [&](int xi) {
          const bool coinsHere = coinCells >> xi & 1;
          float bv = -1e9f;
          int bn = -1, bc = 0;
          for (int flip = 0; flip < 2; ++flip)
            for (int dx = -2; dx <= 2; ++dx) {
              const int nxi = xi + dx;
              if (nxi < 0 || nxi >= nx) continue;
              const float* afterRow = mv.after[flip];
              float v = 0;
              int coins = 0;
              if (mv.free[flip][dx + 2] >> xi & 1) {
                if (coinsHere) coins = coinsOn(k, nearCoins, nearCount, xs[xi], ys[l], xs[nxi], ys[nls[flip]]);
                if (coins == 0)
                  v = base[flip][dx + 2] + afterRow[nxi];
                else
                  v = 1000.0f + coins * 10.0f - 0.05f * std::abs(dx) - 0.3f * flip + afterRow[nxi];
              }
              if (v > bv) {
                bv = v;
                bn = mv.nextRow[flip] + nxi;
                bc = coins;
              }
            }
          best[xi] = bv;
          bestNext[xi] = bn;
          bestCoins[xi] = bc;
        };
        // The row at a time, then the states whose moves may pass a coin weighed again one by
        // one, over the row's figures.
        WeighRow(mv, nx, best, bestNext, bestCoins, xFrom, xTo);
        for (uint64_t cells =
                 coinCells & (xTo >= 64 ? ~uint64_t{0} : (uint64_t{1} << xTo) - 1) & ~((uint64_t{1} << xFrom) - 1);
             cells; cells &= cells - 1)
          weighOne(std::countr_zero(cells));
      }
  }
}

}  // namespace

void PlanFlightInto(PlannerScratch& sc, FlightPlan& plan, const CourseView& view, const PlaneModel& m,
                    const PlanStart& start, float fromZ, float toZ, float dt) {
  plan.clear = false;
  plan.coins = 0;
  plan.steps.clear();
  const Lattice g = MakeLattice(m, start, fromZ, toZ, dt);
  const int steps = g.steps;
  plan.endZ = g.Z(steps);
  MarkBlocked(sc, g, view, m);
  SortCoins(sc, g, view);
  const int startX = std::clamp(static_cast<int>(std::lround((start.x - g.x0) / g.hx)), 0, g.nx - 1);
  const int startL = std::clamp(static_cast<int>(std::lround((start.y - m.lowY) / g.hy)), 0, g.ny - 1);
  const int startC = start.climbing ? 1 : 0;
  WeighStates(sc, g, view, m, startX, startL, startC);

  // The best way, from the lattice point nearest the plane.
  const int states = g.states(), nx = g.nx, ny = g.ny;
  int s = g.Index(startX, startL, startC);
  // A crash costs a thousand; coins and effort never add up to half of that.
  plan.clear = sc.value[s] >= 1000.0f * steps - 500.0f;
  for (int k = 0; k <= steps; ++k) {
    int sx = s % nx, sl = (s / nx) % ny, climbing = s / (nx * ny);
    plan.steps.push_back({g.Z(k), g.X(sx), g.Y(sl), climbing == 1});
    if (k == steps) break;
    plan.coins += sc.gain[static_cast<size_t>(k) * states + s];
    s = sc.next[static_cast<size_t>(k) * states + s];
    if (s < 0) break;
  }
}

}  // namespace volarix
