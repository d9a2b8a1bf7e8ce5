// Math types and helpers with the engine's exact semantics.
//
// World space: x right, y up, z forward (the plane flies along +z). Rotations are unit
// quaternions; Euler angles are degrees, applied z, then x, then y (roll, pitch, yaw).
// Vectors and quaternions are GLM's; the helpers here fix the few places where the game
// relies on a precise definition (half-to-even rounding, slerp that also blends length...).
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vx {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  Vec4 vec() const { return {r, g, b, a}; }
};
Color Lerp(const Color& a, const Color& b, float t);

// Screen or texture rectangle: origin and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1.17549435e-38f;

inline Vec3 Zero() { return {0, 0, 0}; }
inline Vec3 One() { return {1, 1, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Right() { return {1, 0, 0}; }
inline Quat Identity() { return Quat(1, 0, 0, 0); }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Unclamped-t lerps are spelled LerpUnclamped; the plain ones clamp t to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);
float PingPong(float t, float length);
float Repeat(float t, float length);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
bool Approximately(float a, float b);
inline float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

// Round to the nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);
int32_t RoundHalfEvenToInt(double v);

inline float Magnitude(const Vec3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline Vec3 Normalized(const Vec3& v) {  // zero for (near-)zero vectors
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vec3(0);
}
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
float Angle(const Vec3& from, const Vec3& to);  // degrees, unsigned
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 Project(const Vec3& v, const Vec3& onNormal);

// Spherical interpolation of directions that also interpolates the lengths; t clamped.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
// Component-wise lerp of the quaternions (the shorter way round), then normalised; t clamped.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees

// Euler angles in degrees, applied z, x, y (so Euler(0, 90, 0) turns +z towards +x).
// qy * qx * qz multiplied out on the half angles; inline, as spinning things call it every frame.
inline Quat Euler(const Vec3& d) {
  // Most turns are about one axis: a zero angle needs no sine.
  auto half = [](float deg, float& s, float& c) {
    if (deg == 0.0f) {
      s = 0.0f;
      c = 1.0f;
    } else {
      float h = deg * (kDeg2Rad * 0.5f);
      s = std::sin(h);
      c = std::cos(h);
    }
  };
  float sx, cx, sy, cy, sz, cz;
  half(d.x, sx, cx);
  half(d.y, sy, cy);
  half(d.z, sz, cz);
  return Quat(cy * cx * cz + sy * sx * sz,   // w
              cy * sx * cz + sy * cx * sz,   // x
              sy * cx * cz - cy * sx * sz,   // y
              cy * cx * sz - sy * sx * cz);  // z
}
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// The inverse of Euler, each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// A rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat FromToRotation(const Vec3& from, const Vec3& to);
inline Quat Inverse(const Quat& q) { return glm::inverse(q); }

}  // namespace math

// Axis-aligned bounds: centre and half-size.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx);

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& mn, const Vec3& mx);
  // Grows to take in the point / the other bounds.
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  void Expand(float amount);
  // Closed box: points on the faces are inside.
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& b) const;
  // The point of the box nearest to p (p itself when inside).
  Vec3 ClosestPoint(const Vec3& p) const;
  float SqrDistance(const Vec3& p) const;
  bool operator==(const Bounds&) const = default;
};

}  // namespace vx
