// Math helpers whose exact semantics the game relies on, the shared random generator and the log.
#include <cstdio>
#include <set>

#include "test_support.h"

namespace {

using vx::Quat;
using vx::Vec3;
namespace m = vx::math;

// The tolerance applies per axis, not to the distance between the points, and a failure on one
// axis still lets the others report.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, RoundHalfEven) {
  struct Case {
    double in;
    int out;
  };
  // Exact ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4, and -2.5 gives -2. The
  // entries 2.4999 and 2.5001 show that anything off the tie rounds to the nearest integer as
  // usual.
  for (Case k : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
                 Case{2.4999, 2}, Case{2.5001, 3}, Case{74.5, 74}, Case{75.5, 76}, Case{0.0, 0}}) {
    EXPECT_EQ(m::RoundHalfEvenToInt(k.in), k.out) << k.in;
  }
  // Values outside the int range must saturate; a plain cast of 1e12 to a 32-bit int would be
  // undefined behaviour.
  EXPECT_EQ(m::RoundHalfEvenToInt(1e12), INT32_MAX);
  EXPECT_EQ(m::RoundHalfEvenToInt(-1e12), INT32_MIN);
}

TEST(Math, VectorSlerpTurnsDirectionAndBlendsLength) {
  Vec3 a(2, 0, 0), b(0, 0, 4);  // 90 degrees apart, lengths 2 and 4
  Vec3 half = m::Slerp(a, b, 0.5f);
  // Length and direction blend separately: 2 + (4 - 2) * 0.5 = 3, at half of 90 degrees. A
  // componentwise blend would give (1, 0, 2) instead, about 2.24 long and 63 degrees round.
  EXPECT_NEAR(m::Magnitude(half), 3.0f, 1e-5f);
  EXPECT_NEAR(m::Angle(a, half), 45.0f, 1e-3f);
  Vec3 q = m::Slerp(a, b, 0.25f);
  EXPECT_NEAR(m::Magnitude(q), 2.5f, 1e-5f);
  EXPECT_NEAR(m::Angle(a, q), 22.5f, 1e-3f);
  EXPECT_EQ(m::Slerp(a, b, 1.0f), b) << "a fraction of 1 gives the target exactly";
  // Fractions clamp at both ends, so 7 stops at b and -1 at a instead of turning past them.
  EXPECT_EQ(m::Slerp(a, b, 7.0f), b);
  ExpectNear(m::Slerp(a, b, -1.0f), a);
  // Opposite directions still turn (through some perpendicular), never through zero length.
  Vec3 o = m::Slerp(Vec3(1, 0, 0), Vec3(-3, 0, 0), 0.5f);
  // Half of 180 degrees is 90 and halfway from 1 to 3 is 2. Only the angle is checked, because
  // which perpendicular gets used is left open.
  EXPECT_NEAR(m::Magnitude(o), 2.0f, 1e-4f);
  EXPECT_NEAR(m::Angle(Vec3(1, 0, 0), o), 90.0f, 1e-2f);
}

TEST(Math, QuaternionLerpIsComponentwiseThenNormalised) {
  // The flight controller blends towards a target that is not a unit quaternion.
  Quat cur = m::Identity();
  Quat target(1.0f, 0.3f, 0.0f, -0.5f);  // (w, x, y, z)
  Quat r = m::Lerp(cur, target, 0.06f);
  // The target goes in at its own length, about 1.16; normalising it before the blend would change
  // the result. For x the blend is 0 + 0.3 * 0.06 = 0.018, and w stays 1.
  Quat raw(1.0f, 0.3f * 0.06f, 0.0f, -0.5f * 0.06f);
  Quat expect = glm::normalize(raw);
  EXPECT_NEAR(r.w, expect.w, 1e-6f);
  EXPECT_NEAR(r.x, expect.x, 1e-6f);
  EXPECT_NEAR(r.z, expect.z, 1e-6f);
  EXPECT_NEAR(glm::length(r), 1.0f, 1e-6f);
  // The shorter way round: a negated target is the same rotation.
  Quat q = m::Euler(0, 90, 0);
  // The blend has to flip the sign of a target on the far side. Mixing straight towards -q would
  // give a turn of 135 degrees the other way instead of 45.
  Quat a = m::Lerp(cur, q, 0.5f), b = m::Lerp(cur, -q, 0.5f);
  EXPECT_LT(m::Angle(a, b), 1e-3f);
  EXPECT_NEAR(m::Angle(cur, a), 45.0f, 0.5f);
}

TEST(Math, EulerAnglesRoundTrip) {
  // Degrees applied z, x, y; Euler(0, 90, 0) turns forward (+z) to +x.
  ExpectNear(m::Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  ExpectNear(m::Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
  ExpectNear(m::Euler(0, 0, 90) * Vec3(1, 0, 0), Vec3(0, 1, 0));
  // z first: roll, then pitch, then yaw.
  Quat zxy = m::AngleAxis(30, Vec3(0, 1, 0)) * m::AngleAxis(20, Vec3(1, 0, 0)) * m::AngleAxis(10, Vec3(0, 0, 1));
  // Arguments come in x, y, z order, while the product above applies its rightmost factor first:
  // roll 10, pitch 20, yaw 30.
  EXPECT_LT(m::Angle(m::Euler(20, 30, 10), zxy), 1e-3f);
  // Near a pitch of 90 or -90, yaw and roll turn about the same axis, so several triples describe
  // one rotation. The loop therefore compares rotations, not the angles themselves.
  for (float x : {-89.99f, -89.5f, -45.0f, 0.0f, 10.0f, 60.0f, 89.5f, 89.99f, 90.0f, -90.0f})
    for (float y : {0.0f, 45.0f, 170.0f, 300.0f})
      for (float z : {0.0f, 15.0f, 200.0f}) {
        Quat q = m::Euler(x, y, z);
        Vec3 e = m::EulerAngles(q);
        EXPECT_LT(m::Angle(m::Euler(e), q), 0.05f) << x << " " << y << " " << z;
        // Yaw and pitch are reported in the half-open range from 0 up to 360, so a pitch of -45
        // reads as 315.
        EXPECT_GE(e.x, 0.0f);
        EXPECT_LT(e.x, 360.0f);
        EXPECT_GE(e.y, 0.0f);
        EXPECT_LT(e.y, 360.0f);
      }
  ExpectNear(m::EulerAngles(m::Euler(10, 20, 30)), Vec3(10, 20, 30), 1e-3f);
  ExpectNear(m::EulerAngles(m::Euler(-10, -20, -30)), Vec3(350, 340, 330), 1e-3f);
}

TEST(Math, LookAtWithChosenUp) {
  vx::Engine engine;
  vx::Transform* t = vx::GameObject::Create("cam")->transform();
  t->SetPosition(Vec3(0, 5, -10));
  t->LookAt(Vec3(0, 5, 0));
  ExpectNear(t->forward(), Vec3(0, 0, 1));
  ExpectNear(t->up(), Vec3(0, 1, 0));
  // Looking with world down as up leaves the object upside down.
  t->LookAt(Vec3(10, 5, -10), Vec3(0, -1, 0));
  ExpectNear(t->forward(), Vec3(1, 0, 0));
  ExpectNear(t->up(), Vec3(0, -1, 0));
  // Right is up cross forward: (0, -1, 0) x (1, 0, 0) = (0, 0, 1).
  ExpectNear(t->right(), Vec3(0, 0, 1));
  // Straight up along the up vector: still a valid rotation facing the target.
  t->LookAt(Vec3(0, 50, -10));
  // With the view direction parallel to up, their cross product is zero and roll is undetermined,
  // so only forward is checked.
  ExpectNear(t->forward(), Vec3(0, 1, 0));
}

TEST(Math, BoundsContainsAndClosestPoint) {
  vx::Bounds b(Vec3(0, 0, 10), Vec3(2, 4, 6));  // centre, size
  ExpectNear(b.min(), Vec3(-1, -2, 7));
  ExpectNear(b.max(), Vec3(1, 2, 13));
  EXPECT_TRUE(b.Contains(Vec3(0, 0, 10)));
  EXPECT_TRUE(b.Contains(Vec3(1, 2, 13))) << "faces are inside";
  EXPECT_FALSE(b.Contains(Vec3(1.01f, 0, 10)));
  ExpectNear(b.ClosestPoint(Vec3(0.5f, 1, 9)), Vec3(0.5f, 1, 9));
  // The closest point clamps each axis on its own: x 5 to 1, y -9 to -2, while z 10 is already
  // inside.
  ExpectNear(b.ClosestPoint(Vec3(5, -9, 10)), Vec3(1, -2, 10));
  ExpectNear(b.ClosestPoint(Vec3(0, 0, 0)), Vec3(0, 0, 7));
  // Growing moves only the side that needs it: max x goes from 1 to 3 and the min corner stays, so
  // the centre shifts.
  b.Encapsulate(Vec3(3, 0, 10));
  ExpectNear(b.max(), Vec3(3, 2, 13));
  ExpectNear(b.min(), Vec3(-1, -2, 7));
}

TEST(Math, SmallHelpers) {
  // The result is the signed short way from the first angle to the second: 10 - 350 = -340, plus
  // 360 gives 20.
  EXPECT_FLOAT_EQ(m::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(m::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(m::Repeat(-1, 360), 359);
  // The value climbs to 2 and turns back, so 3 is one past the turn: 2 - 1 = 1.
  EXPECT_FLOAT_EQ(m::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(m::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(m::MoveTowards(9, 10, 3), 10);
  float v = 0;
  // With a zero time step, a velocity found by dividing by that step would be 0/0, hence the check
  // on v as well.
  EXPECT_FLOAT_EQ(m::SmoothDamp(5, 5, v, 0.3f, 100, 0.0f), 5) << "a paused frame leaves it where it is";
  EXPECT_EQ(v, 0.0f);
}

TEST(RandomGen, SeededRangesAndShapes) {
  vx::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);

  std::set<int> seen;
  // About 400 draws are expected per value, and the fixed seed makes the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    int r = a.Range(0, 5);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 5) << "the integer upper bound is excluded";
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty range returns its lower bound rather than failing.
  EXPECT_EQ(a.Range(3, 3), 3);
  EXPECT_EQ(a.Range(-7, -6), -7);

  EXPECT_EQ(vx::Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(vx::Random::UnitFromBits(UINT32_MAX), 1.0f) << "the float upper bound is included";
  EXPECT_LT(vx::Random::UnitFromBits(UINT32_MAX - 256), 1.0f);
  // The bounds start swapped at the opposite ends, so the draws themselves must pull both into
  // place.
  float lo = 3, hi = 2;
  for (int i = 0; i < 20000; ++i) {
    float f = a.Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_LT(lo, 2.001f);
  EXPECT_GT(hi, 2.999f);

  for (int i = 0; i < 1000; ++i) {
    vx::Vec2 p = a.insideUnitCircle();
    // The squared length is enough here, since the limit is 1 and 1 squared is 1.
    ASSERT_LE(glm::dot(p, p), 1.0f);
    Vec3 s = a.insideUnitSphere();
    ASSERT_LE(glm::dot(s, s), 1.0f);
  }

  vx::EngineConfig cfg;
  cfg.seed = 42;
  vx::Engine engine(cfg);
  vx::Random same(42);
  // This holds only while nothing draws from the engine's generator during construction.
  EXPECT_EQ(vx::Rand::Range(0, 1000000), same.Range(0, 1000000)) << "the engine's generator follows the seed";
}

TEST(LogRing, KeepsTheLastLinesAndEchoesOnlyWhenAsked) {
  auto& log = vx::LogBuffer::Get();
  log.Clear();
  size_t before = log.TotalWritten();
  for (size_t i = 0; i < vx::LogBuffer::kMaxLines + 5; ++i) vx::Logf("line %zu", i);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), vx::LogBuffer::kMaxLines);
  EXPECT_EQ(lines.front(), "line 5");
  EXPECT_EQ(log.Last(), "line " + std::to_string(vx::LogBuffer::kMaxLines + 4));
  // The log is shared by the whole process, so the total is compared with the count taken at the
  // start.
  EXPECT_EQ(log.TotalWritten() - before, vx::LogBuffer::kMaxLines + 5);
  EXPECT_EQ(log.Count("line 7"), 1u);
  EXPECT_FALSE(log.Contains("line 4"));

  std::string longLine(1000, 'x');
  vx::Log(longLine);
  EXPECT_EQ(log.Last().size(), vx::LogBuffer::kMaxLineLength);

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  log.SetEcho(f);
  vx::Log("User Hacked total Coins");
  // Detach the echo before the file is closed below; the shared log would otherwise keep a pointer
  // to a closed stream.
  log.SetEcho(nullptr);
  vx::Log("not echoed");
  std::rewind(f);
  char buf[64] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "User Hacked total Coins\n");
  EXPECT_EQ(std::fgets(buf, sizeof buf, f), nullptr);
  std::fclose(f);
  log.Clear();
}

}  // namespace
