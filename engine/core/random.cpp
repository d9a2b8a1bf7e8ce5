// The shared random generator.
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace vx {

// k must stay within 1 to 31, since a shift by 32 is undefined; the callers here pass 7 and 11.
static inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void Random::InitState(uint64_t seed) {
  // splitmix64 spreads the seed over the whole state.
  uint64_t z = seed;
  // Each pass yields 64 bits and fills two state words, low half first: s_[0] and s_[1], then
  // s_[2] and s_[3].
  for (int i = 0; i < 2; ++i) {
    z += 0x9E3779B97F4A7C15ull;
    uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    s_[i * 2] = static_cast<uint32_t>(x);
    s_[i * 2 + 1] = static_cast<uint32_t>(x >> 32);
  }
  // An all-zero state maps to itself, so NextU32 would return 0 forever; one set bit prevents
  // that.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  // The result and t both come from the state before it advances, so they must be computed ahead
  // of the xors.
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  // An empty range returns without drawing, so the stream does not advance.
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow an int. With a span of 10, the bits
  // 0x80000000 give 5 and 0xFFFFFFFF gives 9, so max is never reached.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Multiply-shift keeps it unbiased enough for a game and exactly reproducible.
  uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

float Random::UnitFromBits(uint32_t bits) {
  // Multiply-shift onto 0 .. 2^24 (exact in a float), then divide by 2^24.
  uint64_t v = (static_cast<uint64_t>(bits) * ((1u << 24) + 1)) >> 32;
  return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float Random::value() { return UnitFromBits(NextU32()); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

// Draws points in the enclosing square until one lands in the circle (about 79% do), so the number
// of draws varies from call to call.
Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float m = glm::length(p);
    // Points too near the centre are redrawn, as dividing by a length close to zero gives no
    // usable direction.
    if (m > 1e-3f) return p / m;
  }
}

Quat Random::rotation() {
  Vec3 e(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
  return math::Euler(e);
}

namespace Rand {
// These wrappers share the engine's one stream, so an added or removed call shifts every later
// result.
int Range(int min, int max) { return Engine::Get().random().Range(min, max); }
float Range(float min, float max) { return Engine::Get().random().Range(min, max); }
float value() { return Engine::Get().random().value(); }
Vec2 insideUnitCircle() { return Engine::Get().random().insideUnitCircle(); }
Vec3 insideUnitSphere() { return Engine::Get().random().insideUnitSphere(); }
}  // namespace Rand

}  // namespace vx
