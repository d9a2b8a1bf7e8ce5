// The shared random generator: one seeded stream for the whole game, so that a run with the
// same seed and the same input is the same run. xoshiro128** with our own conversions, so the
// numbers do not depend on the standard library's distributions.
#pragma once
#include <cstdint>

#include "engine/math/vmath.h"

namespace vx {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { InitState(seed); }
  void InitState(uint64_t seed);
  uint32_t NextU32();
  // [min, max): the upper bound is never returned; max <= min gives min.
  int Range(int min, int max);
  // [min, max]: both ends can be returned.
  float Range(float min, float max);
  // [0, 1]
  float value();
  // How value() maps 32 random bits onto [0, 1]: 2^24 + 1 equally likely steps, so both ends
  // are reachable (all zero bits give 0, all ones give 1).
  static float UnitFromBits(uint32_t bits);
  Vec2 insideUnitCircle();
  Vec3 insideUnitSphere();
  Vec3 onUnitSphere();
  Quat rotation();

 private:
  uint32_t s_[4];
};

// The engine's generator (Engine::Get().random()), the way the game reads it.
namespace Rand {
int Range(int min, int max);
float Range(float min, float max);
float value();
Vec2 insideUnitCircle();
Vec3 insideUnitSphere();
}  // namespace Rand

}  // namespace vx
