// Solids for the generated models.
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace vx::meshgen {

// Each byte is scaled to 0..1, so 0xFF8000 becomes (1, 0.502, 0); alpha comes only from `a`.
Vec4 Rgb(int hex, float a) {
  return Vec4(((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, a);
}

Mat4 TRS(const Vec3& t, const Vec3& e, const Vec3& s) {
  // Read right to left: a point is scaled, then rotated, then moved, so the scale stays on the
  // solid's own axes and never stretches the offset.
  return glm::translate(Mat4(1), t) * glm::mat4_cast(math::Euler(e)) * glm::scale(Mat4(1), s);
}

// The new matrix goes on the right, so it acts first and the enclosing placements act on its
// result.
void Builder::Push(const Mat4& m) { stack_.push_back(stack_.back() * m); }
void Builder::Pop() {
  // The identity at the bottom stays, so stack_.back() is valid even after one Pop too many.
  if (stack_.size() > 1) stack_.pop_back();
}

Vec3 Builder::P(const Vec3& p) const { return Vec3(stack_.back() * Vec4(p, 1)); }
Vec3 Builder::N(const Vec3& n) const {
  // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
  // the direction (1, 1, 0) becomes (0.5, 1, 0) before normalising. The placement has to be
  // invertible, so no axis may be scaled to 0.
  glm::mat3 m = glm::transpose(glm::inverse(glm::mat3(stack_.back())));
  return math::Normalized(m * n);
}

void Builder::TriangleSmooth(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Vec4 color, Vec2 ua, Vec2 ub, Vec2 uc) {
  // Taken before the pushes. Every triangle gets three vertices of its own, even where corners
  // coincide, and Warp relies on that to set flat normals.
  uint32_t base = static_cast<uint32_t>(m_.vertices.size());
  Vec3 pa = P(a), pb = P(b), pc = P(c);
  // A mirroring placement flips the winding; keep triangles counter-clockwise from outside.
  bool flip = glm::determinant(glm::mat3(stack_.back())) < 0;
  m_.vertices.push_back({pa, N(na), ua, color});
  m_.vertices.push_back({pb, N(nb), ub, color});
  m_.vertices.push_back({pc, N(nc), uc, color});
  if (flip) {
    m_.indices.insert(m_.indices.end(), {base, base + 2, base + 1});
  } else {
    m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2});
  }
}

void Builder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec4 color) {
  Vec3 n = math::Normalized(glm::cross(b - a, c - a));
  TriangleSmooth(a, b, c, n, n, n, color);
}

void Builder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color) {
  QuadUV(a, b, c, d, color, {0, 0}, {1, 0}, {1, 1}, {0, 1});
}

void Builder::QuadUV(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
  // Adding the normals of both halves gives one flat normal for the whole face. It still works
  // when one half has no area, as on the sides of a TaperedBox whose top shrinks to a point.
  Vec3 n = math::Normalized(glm::cross(b - a, c - a) + glm::cross(c - a, d - a));
  TriangleSmooth(a, b, c, n, n, n, color, ua, ub, uc);
  TriangleSmooth(a, c, d, n, n, n, color, ua, uc, ud);
}

void Builder::Box(const Vec3& c, const Vec3& s, Vec4 color) { TaperedBox(c, s, {1, 1}, color); }

void Builder::TaperedBox(const Vec3& c, const Vec3& s, Vec2 ts, Vec4 color, Vec2 shift) {
  Vec3 h = s * 0.5f;
  Vec3 b[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
  Vec3 t[4];
  // The top is scaled about the centre first and shifted afterwards. With size.x 2, ts.x 0.5 and
  // shift.x 0.5, it runs from x = 0 to 1 instead of -1 to 1.
  for (int i = 0; i < 4; ++i) t[i] = Vec3(b[i].x * ts.x + shift.x, h.y, b[i].z * ts.y + shift.y);
  for (auto& v : b) v += c;
  for (auto& v : t) v += c;
  Quad(b[0], b[1], b[2], b[3], color);  // bottom, facing -y
  // Listed in the reverse order of the bottom, so that it faces +y.
  Quad(t[3], t[2], t[1], t[0], color);  // top
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    Quad(b[j], b[i], t[i], t[j], color);
  }
}

void Builder::Sphere(const Vec3& c, const Vec3& r, int segs, int rings, Vec4 color, bool smooth) {
  // A point on the unit sphere: ring 0 is the +y pole and ring `rings` the -y pole.
  auto pt = [&](int ring, int seg) {
    float th = math::kPi * ring / rings, ph = 2 * math::kPi * seg / segs;
    return Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
  };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segs; ++j) {
      Vec3 u00 = pt(i, j), u01 = pt(i, j + 1), u10 = pt(i + 1, j), u11 = pt(i + 1, j + 1);
      Vec3 p00 = c + u00 * r, p01 = c + u01 * r, p10 = c + u10 * r, p11 = c + u11 * r;
      // On an ellipsoid the normal is not the direction from the centre; dividing by the radii
      // tilts it towards the flattened axis.
      auto nrm = [&](Vec3 u) { return math::Normalized(u / r); };
      if (smooth) {
        // At a pole two corners of the cell meet, so one of its two triangles has no area and is
        // left out. With 8 segments and 4 rings that leaves 8 * (2 * 4 - 2) = 48 triangles.
        if (i != 0) TriangleSmooth(p00, p01, p11, nrm(u00), nrm(u01), nrm(u11), color);
        if (i != rings - 1) TriangleSmooth(p00, p11, p10, nrm(u00), nrm(u11), nrm(u10), color);
      } else {
        if (i != 0) Triangle(p00, p01, p11, color);
        if (i != rings - 1) Triangle(p00, p11, p10, color);
      }
    }
}

void Builder::Lathe(const std::vector<Vec2>& prof, int segs, Vec4 color, bool smooth,
                    const std::function<Vec4(int, int)>& colorOf) {
  auto pt = [&](size_t i, int s) {
    float a = 2 * math::kPi * s / segs;
    return Vec3(prof[i].x * std::cos(a), prof[i].y, prof[i].x * std::sin(a));
  };
  for (size_t i = 0; i + 1 < prof.size(); ++i)
    for (int s = 0; s < segs; ++s) {
      Vec4 col = colorOf ? colorOf(static_cast<int>(i), s) : color;
      Vec3 a = pt(i, s), b = pt(i, s + 1), c = pt(i + 1, s + 1), d = pt(i + 1, s);
      if (smooth) {
        // Normal from the profile's slope, around the axis.
        Vec2 dir = prof[i + 1] - prof[i];
        // The slope turned a quarter: a wall going straight up, (0, 1), gives (1, 0), away from
        // the axis. This and the winding below need the profile to run bottom to top; the other
        // way round the faces point inwards.
        Vec2 n2 = math::Normalized(Vec3(dir.y, -dir.x, 0));
        auto nAt = [&](int ss) {
          float ang = 2 * math::kPi * ss / segs;
          return math::Normalized(Vec3(n2.x * std::cos(ang), n2.y, n2.x * std::sin(ang)));
        };
        Vec3 na = nAt(s), nb = nAt(s + 1);
        // A profile point on the axis is one point for all segments, so the triangle with two
        // corners there is skipped.
        if (prof[i].x > 1e-5f) TriangleSmooth(a, c, b, na, nb, nb, col);
        if (prof[i + 1].x > 1e-5f) TriangleSmooth(a, d, c, na, na, nb, col);
      } else {
        if (prof[i].x > 1e-5f) Triangle(a, c, b, col);
        if (prof[i + 1].x > 1e-5f) Triangle(a, d, c, col);
      }
    }
}

void Builder::Cylinder(const Vec3& base, float r0, float r1, float h, int segs, Vec4 color, bool caps) {
  std::vector<Vec2> prof;
  // The extra points on the axis make the end discs out of ordinary profile steps. With r1 = 0 the
  // top step has both ends on the axis and adds nothing, which gives a cone.
  if (caps) prof.push_back({0, 0});
  prof.push_back({r0, 0});
  prof.push_back({r1, h});
  if (caps) prof.push_back({0, h});
  Push(glm::translate(Mat4(1), base));
  Lathe(prof, segs, color);
  Pop();
}

void Builder::Extrude(const std::vector<Vec2>& outline, float th, Vec4 color, Vec4 edge, bool centred) {
  // Fan triangulation from the first point: outlines are convex, or star-shaped about a
  // centre given first (`centred`). Either winding is accepted.
  std::vector<Vec2> loop(outline.begin() + (centred ? 1 : 0), outline.end());
  if (loop.size() < 3) return;
  float area = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Vec2& a = loop[i];
    const Vec2& b = loop[(i + 1) % loop.size()];
    // Sums to twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1) gives 2, and the
    // same points backwards give -2.
    area += a.x * b.y - b.x * a.y;
  }
  // The faces below are wound for a positive area.
  if (area < 0) std::reverse(loop.begin(), loop.end());
  Vec2 hub = centred ? outline[0] : loop[0];
  float y0 = -th * 0.5f, y1 = th * 0.5f;
  size_t n = loop.size();
  // A fan from a corner of 5 points has 3 triangles; from a separate centre it has 5, the last one
  // wrapping round to the first point.
  size_t count = centred ? n : n - 2;
  for (size_t k = 0; k < count; ++k) {
    Vec2 p = centred ? loop[k] : loop[k + 1];
    Vec2 q = centred ? loop[(k + 1) % n] : loop[k + 2];
    Vec3 a(hub.x, y1, hub.y), b(p.x, y1, p.y), c(q.x, y1, q.y);
    // A loop with positive area in (x, z) faces -y, so the top swaps two corners and the bottom
    // keeps the order.
    Triangle(a, c, b, color);
    Vec3 a2(hub.x, y0, hub.y), b2(p.x, y0, p.y), c2(q.x, y0, q.y);
    Triangle(a2, b2, c2, color);
  }
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vec3 p0(loop[i].x, y0, loop[i].y), p1(loop[j].x, y0, loop[j].y), p2(loop[j].x, y1, loop[j].y),
        p3(loop[i].x, y1, loop[i].y);
    Quad(p0, p3, p2, p1, edge);
  }
}

void Builder::Torus(float R, float r, int segs, int sides, Vec4 color, const std::function<Vec4(int)>& colorOf) {
  auto pt = [&](int s, int k, Vec3* n) {
    float a = 2 * math::kPi * s / segs, b = 2 * math::kPi * k / sides;
    Vec3 ring(std::cos(a), std::sin(a), 0);
    // The ring lies in the xy plane around z. `nn` is a unit vector out from the tube's centre
    // line, so it serves as both offset and normal: R = 1, r = 0.25 reaches from 0.75 to 1.25.
    Vec3 nn = ring * std::cos(b) + Vec3(0, 0, std::sin(b));
    *n = nn;
    return ring * R + nn * r;
  };
  for (int s = 0; s < segs; ++s)
    for (int k = 0; k < sides; ++k) {
      Vec3 n00, n10, n11, n01;
      Vec3 p00 = pt(s, k, &n00), p10 = pt(s + 1, k, &n10), p11 = pt(s + 1, k + 1, &n11), p01 = pt(s, k + 1, &n01);
      Vec4 col = colorOf ? colorOf(s) : color;
      TriangleSmooth(p00, p10, p11, n00, n10, n11, col);
      TriangleSmooth(p00, p11, p01, n00, n11, n01, col);
    }
}

void Builder::Roughen(size_t first, float amount, uint32_t seed, const std::function<float(const Vec3&)>& weight) {
  // Displace by a hash of the rounded position, so shared corners of flat faces move together.
  auto h = [seed](const Vec3& p) {
    // Rounded to hundredths, so 0.5 and 0.5004 both hash as 50.
    int x = static_cast<int>(std::lround(p.x * 100)), y = static_cast<int>(std::lround(p.y * 100)),
        z = static_cast<int>(std::lround(p.z * 100));
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(z) * 83492791u ^ seed * 2654435761u;
    v = (v ^ (v >> 15)) * 2246822519u;
    v ^= v >> 13;
    // The low 16 bits become a bump from -1 (0) to 1 (65535).
    return (v & 0xFFFF) / 65535.0f * 2 - 1;
  };
  for (size_t i = first; i < m_.vertices.size(); ++i) {
    Vertex& v = m_.vertices[i];
    // The direction runs from the mesh origin, not along the vertex normal. Copies of a corner
    // have different face normals, and moving along those would open cracks.
    Vec3 dir = math::Normalized(v.position);
    float w = weight ? weight(v.position) : 1.0f;
    v.position += dir * (h(v.position) * amount * w);
  }
  // Moves nothing; it is called for the new normals.
  Warp(first, [](const Vec3& p) { return p; });
}

void Builder::Warp(size_t first, const std::function<Vec3(const Vec3&)>& fn) {
  // Works on finished positions, with the placement stack already applied. `fn` must give equal
  // results for equal positions, or neighbouring faces come apart.
  for (size_t i = first; i < m_.vertices.size(); ++i) m_.vertices[i].position = fn(m_.vertices[i].position);
  // Flat normals again after the move.
  for (size_t t = 0; t + 2 < m_.indices.size(); t += 3) {
    // Testing one corner is enough while `first` is a vertexCount() taken between solids, as a
    // triangle's three vertices are added together.
    if (m_.indices[t] < first) continue;
    Vertex& a = m_.vertices[m_.indices[t]];
    Vertex& b = m_.vertices[m_.indices[t + 1]];
    Vertex& c = m_.vertices[m_.indices[t + 2]];
    Vec3 n = math::Normalized(glm::cross(b.position - a.position, c.position - a.position));
    // This also replaces smooth normals, so a smooth Sphere turns faceted once warped or
    // roughened.
    a.normal = b.normal = c.normal = n;
  }
}

}  // namespace vx::meshgen
