// Building meshes from simple solids (the primitives, the game's models), each placed by a
// matrix and given a colour. Faces are flat-shaded unless `smooth` is asked for (spheres, blobs).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace vx::meshgen {

class Builder {
 public:
  explicit Builder(Mesh& m) : m_(m) {}

  // Placement for what follows (multiplied onto every solid's own matrix).
  void Push(const Mat4& m);
  void Pop();

  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec4 color);
  void TriangleSmooth(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Vec4 color, Vec2 ua = {0, 0}, Vec2 ub = {0, 0},
                      Vec2 uc = {0, 0});
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color);  // a-b-c-d counter-clockwise
  void QuadUV(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud);

  void Box(const Vec3& center, const Vec3& size, Vec4 color);
  // Box whose top face is scaled by `topScale` (x, z) about the centre: wedges and tapers.
  void TaperedBox(const Vec3& center, const Vec3& size, Vec2 topScale, Vec4 color, Vec2 topShift = {0, 0});
  void Sphere(const Vec3& center, const Vec3& radii, int segments, int rings, Vec4 color, bool smooth = true);
  // A ring-by-ring solid of revolution about y: profile points (radius, y), bottom to top.
  void Lathe(const std::vector<Vec2>& profile, int segments, Vec4 color, bool smooth = false,
             const std::function<Vec4(int ring, int seg)>& colorOf = nullptr);
  void Cylinder(const Vec3& baseCenter, float radiusBottom, float radiusTop, float height, int segments, Vec4 color,
                bool caps = true);
  // A flat outline (x, z) in the y = 0 plane, extruded by `thickness` along y (wings, fins).
  void Extrude(const std::vector<Vec2>& outline, float thickness, Vec4 color, Vec4 edgeColor, bool centred = false);
  void Torus(float radius, float tube, int segments, int sides, Vec4 color,
             const std::function<Vec4(int seg)>& colorOf = nullptr);

  // Random-looking but fixed bumps for rocks: moves vertices along their normals.
  // `weight` (optional) scales the bump per position, e.g. to keep a grassy top flat.
  void Roughen(size_t firstVertex, float amount, uint32_t seed,
               const std::function<float(const Vec3&)>& weight = nullptr);
  // Moves every vertex from `first` on by the same rule (after building).
  void Warp(size_t firstVertex, const std::function<Vec3(const Vec3&)>& fn);
  size_t vertexCount() const { return m_.vertices.size(); }
  Mesh& mesh() { return m_; }

 private:
  Vec3 P(const Vec3& p) const;
  Vec3 N(const Vec3& n) const;
  Mesh& m_;
  std::vector<Mat4> stack_{Mat4(1)};
};

Vec4 Rgb(int hex, float a = 1.0f);
Mat4 TRS(const Vec3& t, const Vec3& eulerDegrees = Vec3(0), const Vec3& s = Vec3(1));

}  // namespace vx::meshgen
