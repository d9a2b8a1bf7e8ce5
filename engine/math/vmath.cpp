// Math helpers.
#include "engine/math/vmath.h"

namespace vx {

Color Lerp(const Color& a, const Color& b, float t) {
  // Clamping first means t below 0 gives a and t above 1 gives b; alpha blends like the other
  // channels.
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

// Also works when a is above b: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. Equal ends return
// 0 instead of dividing by zero.
float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // The zero test matters when maxDelta is negative: the first test then fails even at the target,
  // and d / len would divide by zero.
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

// Follows a damped spring towards the target. The caller must keep velocity between calls, since
// it is read and rewritten each step.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // Moves the working target to match the clamped distance, which limits the speed; originalTo
  // keeps the real one for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    // Overshot (or already there): land on the target and stop.
    output = originalTo;
    velocity = 0.0f;
  }
  return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, maxSpeed, deltaTime);
  return out;
}

// Floor rather than truncation wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Folds a sawtooth of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2, already on the
// way back.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Approximately(float a, float b) {
  // The tolerance scales with the larger value, about 0.001 at 1000. The kEpsilon term keeps it
  // above zero, so 0 matches 0 under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8);
}

double RoundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST is ties-to-even

int32_t RoundHalfEvenToInt(double v) {
  double r = RoundHalfEven(v);
  // Saturates before the cast, because converting an out-of-range double to int is undefined.
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}


float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos returns NaN.
  float d = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float m2 = SqrMagnitude(v);
  if (m2 > maxLength * maxLength) return v / std::sqrt(m2) * maxLength;
  return v;
}

Vec3 Project(const Vec3& v, const Vec3& n) {
  float d = glm::dot(n, n);
  if (d < kEpsilon) return Vec3(0);
  // Dividing by the squared length means n need not be a unit vector.
  return n * glm::dot(v, n) / d;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
  if (t >= 1.0f) return b;  // exactly the target, not a rounding of it
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  float len = LerpUnclamped(la, lb, t);
  float d = Clamp(glm::dot(na, nb), -1.0f, 1.0f);
  // Almost parallel directions make sin(theta) nearly zero, so blend linearly and normalise
  // instead of dividing by it.
  if (d > 0.9995f) return Normalized(LerpUnclamped(na, nb, t)) * len;
  float theta = std::acos(d);
  Vec3 dir;
  if (d < -0.9995f) {
    // Opposite directions: turn about any axis perpendicular to a.
    Vec3 axis = glm::cross(na, Vec3(1, 0, 0));
    // The first cross product vanishes when a lies along x; y is then perpendicular enough.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(na, Vec3(0, 1, 0));
    axis = glm::normalize(axis);
    dir = glm::angleAxis(kPi * t, axis) * na;
  } else {
    float s = std::sin(theta);
    dir = (std::sin((1 - t) * theta) / s) * na + (std::sin(t * theta) / s) * nb;
  }
  return dir * len;
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping the sign blends along the shorter arc.
  Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. Angles under about 0.16
  // degrees come back as exactly 0, which RotateTowards tests for.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Capping the fraction at 1 stops at the target instead of turning past it.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}


static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative plus 360 can round to 360 itself, which must become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 EulerAngles(const Quat& qin) {
  Quat q = glm::normalize(qin);
  // R = Ry * Rx * Rz. Row 1, column 2 is -sin x; row 0/2 of column 2 carry y, row 1 of columns
  // 0/1 carry z, each scaled by cos x. (glm indexes m[column][row].)
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  // Never negative, so x stays within -90 to 90 before wrapping: a pitch of 100 comes back as 80
  // with y and z both 180.
  float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  float x = std::atan2(sx, cx);  // better than asin near +-90
  float y, z;
  if (cx > 1e-6f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: y and z turn about the same axis; put it all into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = Normalized(axis);
  if (SqrMagnitude(n) == 0.0f) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (SqrMagnitude(f) == 0.0f) return Identity();
  Vec3 r = glm::cross(up, f);
  if (SqrMagnitude(r) < 1e-10f) {
    // Forward parallel to up: pick any right vector.
    r = glm::cross(Vec3(0, 0, 1), f);
    // Reached when forward and up both lie along z.
    if (SqrMagnitude(r) < 1e-10f) r = glm::cross(Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  // Unit length already, as f and r are perpendicular unit vectors; up is thereby tilted to fit
  // forward.
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  if (SqrMagnitude(a) == 0 || SqrMagnitude(b) == 0) return Identity();
  return glm::rotation(a, b);
}

}  // namespace math

Bounds Bounds::FromMinMax(const Vec3& mn, const Vec3& mx) {
  Bounds b;
  b.SetMinMax(mn, mx);
  return b;
}

void Bounds::SetMinMax(const Vec3& mn, const Vec3& mx) {
  // Extents must be set first, since the centre is computed from them.
  extents = (mx - mn) * 0.5f;
  center = mn + extents;
}

// A default Bounds is a point at the origin, so growing one from there keeps the origin inside.
void Bounds::Encapsulate(const Vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
  Encapsulate(b.center - b.extents);
  Encapsulate(b.center + b.extents);
}

// The amount is added to the full size, half on each side; a negative one shrinks the box.
void Bounds::Expand(float amount) { extents += Vec3(amount * 0.5f); }

bool Bounds::Contains(const Vec3& p) const {
  Vec3 mn = min(), mx = max();
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& b) const {
  Vec3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
  // The boxes must overlap on all three axes; touching faces count.
  return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z && amx.z >= bmn.z;
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const { return glm::clamp(p, min(), max()); }

float Bounds::SqrDistance(const Vec3& p) const {
  Vec3 d = ClosestPoint(p) - p;
  return glm::dot(d, d);
}

}  // namespace vx
