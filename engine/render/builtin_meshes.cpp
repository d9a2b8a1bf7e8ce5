// The built-in meshes: primitives and the game's cartoon models, generated in code.
//
// Sections: primitives | planes | course and scenery | pickups | dragon | the name table
#include <cmath>
#include <functional>
#include <algorithm>
#include <map>

#include "engine/render/builtin_character.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"

namespace vx {
namespace {

using meshgen::Builder;
using meshgen::Rgb;
using meshgen::TRS;

const Vec4 kWhite(1, 1, 1, 1);

// --- primitives

void Cube(Builder& b) { b.Box(Vec3(0), Vec3(1), kWhite); }
void SphereMesh(Builder& b) { b.Sphere(Vec3(0), Vec3(0.5f), 24, 16, kWhite); }
void CylinderMesh(Builder& b) { b.Cylinder(Vec3(0, -0.5f, 0), 0.5f, 0.5f, 1, 24, kWhite); }
void ConeMesh(Builder& b) { b.Cylinder(Vec3(0), 0.5f, 0.0f, 1, 24, kWhite); }
void QuadMesh(Builder& b) {
  b.QuadUV(Vec3(0.5f, -0.5f, 0), Vec3(-0.5f, -0.5f, 0), Vec3(-0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), kWhite,
           {1, 0}, {0, 0}, {0, 1}, {1, 1});
}
void GroundMesh(Builder& b) {
  b.QuadUV(Vec3(-0.5f, 0, -0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, -0.5f), kWhite,
           {0, 0}, {0, 1}, {1, 1}, {1, 0});
}
void TorusMesh(Builder& b) { b.Torus(0.5f, 0.08f, 40, 10, kWhite); }


// --- planes
//
// Each plane: about 0.5 long (z), 0.6 wingspan (x); nose towards +z; origin at the centre.
// Wings are separate meshes with their pivot at the root; the propeller spins about its y.

struct PlaneStyle {
  Vec4 body, accent, wing, wingTip, canopy, prop, propTip, nose;
  float radius;      // fuselage radius
  float length;      // tail to nose
  float wingSpan;    // one wing, root to tip
  float wingChord;   // front to back at the root
  float sweep;       // how far back the tip sits
  float tipChord;    // chord at the tip
  int blades;
  int tail;          // 0 single fin, 1 twin fins, 2 tall fin
  bool winglet;
  bool pointedNose;
};

PlaneStyle Style(int n) {
  PlaneStyle s{};
  switch (n) {
    case 1:  // red classic
      s = {Rgb(0xE53935), Rgb(0xFFFFFF), Rgb(0xFFF3D6), Rgb(0xE53935), Rgb(0x9FE3FF), Rgb(0x5D4037),
           Rgb(0xFFD54F), Rgb(0x455A64), 0.055f, 0.46f, 0.27f, 0.11f, 0.0f, 0.09f, 2, 0, false, false};
      break;
    case 2:  // chunky yellow
      s = {Rgb(0xFFCA28), Rgb(0x1E88E5), Rgb(0x1E88E5), Rgb(0xFFFFFF), Rgb(0xB3E5FC), Rgb(0xD32F2F),
           Rgb(0xFFFFFF), Rgb(0xD32F2F), 0.075f, 0.42f, 0.25f, 0.13f, 0.01f, 0.10f, 3, 0, false, false};
      break;
    case 3:  // green swept, twin tail
      s = {Rgb(0x43A047), Rgb(0xFF9800), Rgb(0x66BB6A), Rgb(0xFF9800), Rgb(0xE1F5FE), Rgb(0x37474F),
           Rgb(0xFF9800), Rgb(0xFF9800), 0.055f, 0.5f, 0.28f, 0.14f, 0.09f, 0.06f, 2, 1, false, false};
      break;
    case 4:  // blue pointed fighter, white delta
      s = {Rgb(0x1565C0), Rgb(0xE53935), Rgb(0xF5F5F5), Rgb(0xE53935), Rgb(0xFFE082), Rgb(0x263238),
           Rgb(0xF5F5F5), Rgb(0xF5F5F5), 0.05f, 0.54f, 0.26f, 0.22f, 0.16f, 0.04f, 4, 2, false, true};
      break;
    default:  // purple and gold racer
      s = {Rgb(0x7B1FA2), Rgb(0xFFC107), Rgb(0x8E24AA), Rgb(0xFFC107), Rgb(0x80DEEA), Rgb(0xFFC107),
           Rgb(0xFFF8E1), Rgb(0xFFC107), 0.045f, 0.56f, 0.31f, 0.09f, 0.04f, 0.06f, 3, 0, true, true};
      break;
  }
  return s;
}

// Lathe about z (the builder's lathe turns about y; a +90 degree pitch maps y onto z).
void LatheZ(Builder& b, const std::vector<Vec2>& profile, int segs, const std::function<Vec4(int, int)>& col,
            bool smooth = true) {
  b.Push(TRS(Vec3(0), Vec3(90, 0, 0)));
  b.Lathe(profile, segs, Vec4(1), smooth, col);
  b.Pop();
}

void PlaneBody(Builder& b, int n) {
  PlaneStyle s = Style(n);
  float L = s.length, r = s.radius;
  float zt = -L * 0.5f, zn = L * 0.5f;
  std::vector<Vec2> prof;
  if (s.pointedNose) {
    prof = {{0, zt}, {r * 0.35f, zt}, {r * 0.8f, zt + L * 0.3f}, {r, zt + L * 0.55f}, {r * 0.95f, zt + L * 0.72f},
            {r * 0.6f, zt + L * 0.88f}, {r * 0.25f, zn - 0.01f}, {0, zn}};
  } else {
    prof = {{0, zt}, {r * 0.3f, zt}, {r * 0.75f, zt + L * 0.3f}, {r, zt + L * 0.55f}, {r * 1.02f, zt + L * 0.75f},
            {r * 0.95f, zn - 0.04f}, {r * 0.8f, zn - 0.015f}, {r * 0.5f, zn}, {0, zn}};
  }
  int rings = static_cast<int>(prof.size());
  LatheZ(b, prof, 14, [&](int ring, int seg) {
    if (ring >= rings - 3) return s.nose;               // cowling / nose cone
    if (ring == 2 && (seg % 7) < 3) return s.accent;   // a stripe round the tail
    return s.body;
  });
  // Canopy: a squashed bubble on top, a little behind the middle.
  b.Sphere(Vec3(0, r * 0.75f, zt + L * 0.6f), Vec3(r * 0.7f, r * 0.7f, r * 1.3f), 10, 6, s.canopy, true);
  // Tail fins and stabiliser.
  float finH = s.tail == 2 ? r * 3.2f : r * 2.4f;
  std::vector<Vec2> fin = {{0, 0}, {0.0f, L * 0.2f}, {finH * 0.55f, L * 0.06f}, {finH, -L * 0.02f}, {finH, -L * 0.08f}};
  auto finAt = [&](float x) {
    // The fin outline is drawn in (y, z): extrude along x.
    b.Push(TRS(Vec3(x, r * 0.4f, zt + 0.02f), Vec3(0, 0, 90)));
    std::vector<Vec2> o;
    for (auto p : fin) o.push_back({p.x, p.y});
    // The same colour on the edge: from behind the fin is seen edge-on.
    Vec4 finColor = s.tail == 1 ? s.accent : s.body;
    b.Extrude(o, 0.018f, finColor, finColor);
    b.Pop();
  };
  float stabSpan = s.wingSpan * 0.42f;
  std::vector<Vec2> stabFan = {{0, 0.03f}, {-stabSpan, -0.01f}, {0, -0.02f}, {stabSpan, -0.01f},
                               {stabSpan * 0.9f, 0.035f}, {0, 0.075f}, {-stabSpan * 0.9f, 0.035f}};
  b.Push(TRS(Vec3(0, r * 0.2f, zt + 0.015f)));
  b.Extrude(stabFan, 0.014f, s.wing, s.wingTip, true);
  b.Pop();
  if (s.tail == 1) {
    finAt(-stabSpan * 0.95f);
    finAt(stabSpan * 0.95f);
  } else {
    finAt(0);
  }
  // Wheels for the propeller classics; a small chin intake for the pointed ones.
  if (!s.pointedNose) {
    for (float x : {-r * 0.9f, r * 0.9f}) {
      b.Box(Vec3(x, -r * 1.25f, zt + L * 0.72f), Vec3(0.008f, r * 0.9f, 0.012f), Rgb(0x424242));
      b.Push(TRS(Vec3(x, -r * 1.75f, zt + L * 0.72f), Vec3(0, 0, 90)));
      b.Cylinder(Vec3(0, -0.008f, 0), r * 0.4f, r * 0.4f, 0.016f, 10, Rgb(0x212121));
      b.Pop();
    }
  } else {
    b.Box(Vec3(0, -r * 0.85f, zt + L * 0.5f), Vec3(r * 0.9f, r * 0.35f, L * 0.3f), s.accent);
  }
}

void PlaneWing(Builder& b, int n, float side) {
  PlaneStyle s = Style(n);
  float span = s.wingSpan, c0 = s.wingChord, c1 = s.tipChord, sw = s.sweep;
  // Outline in (x, z), root at x = 0, drawn for the right wing (+x) and mirrored for the left.
  std::vector<Vec2> o = {{0, c0 * 0.5f}, {0, -c0 * 0.5f}, {span, -sw - c1 * 0.5f}, {span, -sw + c1 * 0.5f}};
  if (n == 2) o = {{0, c0 * 0.5f}, {0, -c0 * 0.5f}, {span * 0.85f, -c1 * 0.5f}, {span, 0}, {span * 0.85f, c1 * 0.5f}};
  if (n == 4) o = {{0, c0 * 0.45f}, {0, -c0 * 0.55f}, {span, -c0 * 0.55f}, {span, -c0 * 0.55f + c1}};
  b.Push(glm::scale(Mat4(1), Vec3(side, 1, 1)));
  // Main panel and a coloured tip panel.
  float tipAt = 0.8f;
  auto lerp2 = [](Vec2 a, Vec2 c, float t) { return a + (c - a) * t; };
  std::vector<Vec2> inner = {o[0], o[1], lerp2(o[1], o[2], tipAt), lerp2(o[0], o.back(), tipAt)};
  std::vector<Vec2> outer = {lerp2(o[0], o.back(), tipAt), lerp2(o[1], o[2], tipAt)};
  for (size_t i = 2; i < o.size(); ++i) outer.push_back(o[i]);
  b.Extrude(inner, 0.016f, s.wing, s.wingTip);
  b.Extrude(outer, 0.016f, s.wingTip, s.wingTip);
  if (s.winglet) {
    Vec2 t0 = o[2], t1 = o[3];
    b.Push(TRS(Vec3(span, 0.0f, 0), Vec3(0, 0, 90)));
    std::vector<Vec2> wl = {{0, t0.y}, {0, t1.y}, {0.06f, t1.y - 0.02f}, {0.07f, t0.y}};
    b.Extrude(wl, 0.012f, s.accent, s.accent);
    b.Pop();
  }
  b.Pop();
}

void PlanePropeller(Builder& b, int n) {
  PlaneStyle s = Style(n);
  float len = s.radius * 1.9f;
  // Spinner cone along +y, blades in the XZ plane.
  b.Cylinder(Vec3(0, 0, 0), s.radius * 0.45f, 0.0f, s.radius * 0.8f, 10, s.nose);
  for (int i = 0; i < s.blades; ++i) {
    float a = 360.0f * i / s.blades;
    b.Push(TRS(Vec3(0, 0.005f, 0), Vec3(0, a, 0)));
    b.Push(TRS(Vec3(len * 0.5f, 0, 0), Vec3(12, 0, 0)));
    b.Box(Vec3(-len * 0.1f, 0, 0), Vec3(len * 0.8f, 0.006f, 0.022f), s.prop);
    b.Box(Vec3(len * 0.4f, 0, 0), Vec3(len * 0.2f, 0.006f, 0.022f), s.propTip);
    b.Pop();
    b.Pop();
  }
}

// --- course and scenery

const Vec4 kGrass = Rgb(0x7CCB3A), kGrassDark = Rgb(0x5BA82E), kDirt = Rgb(0xA0673A), kRock = Rgb(0x8D7B6A),
           kRockDark = Rgb(0x6D5D50), kRockGrey = Rgb(0x9E9E9E), kSnow = Rgb(0xF4F8FF);

void TreeAt(Builder& b, const Vec3& p, float s) {
  b.Cylinder(p, 0.09f * s, 0.07f * s, 0.6f * s, 6, Rgb(0x8D5A2B));
  b.Sphere(p + Vec3(0, 0.8f * s, 0), Vec3(0.42f * s), 7, 5, Rgb(0x4CAF50), false);
  b.Sphere(p + Vec3(0.18f * s, 1.12f * s, 0.05f * s), Vec3(0.3f * s), 7, 5, Rgb(0x66BB6A), false);
}

void RockAt(Builder& b, const Vec3& p, float s, uint32_t seed, Vec4 col) {
  size_t first = b.vertexCount();
  b.Sphere(Vec3(0), Vec3(0.5f), 7, 5, col, false);
  b.Roughen(first, 0.12f, seed);
  b.Warp(first, [&](const Vec3& v) { return p + v * s; });
}

void FloatingIsland(Builder& b, int variant) {
  float R = 5.0f;
  float depth = variant == 3 ? 5.0f : 7.0f;
  std::vector<Vec2> top = {{0, 0.15f}, {R * 0.5f, 0.1f}, {R * 0.92f, 0.0f}, {R, -0.35f}, {R * 0.97f, -0.7f}};
  std::vector<Vec2> under = {{R * 0.97f, -0.7f}, {R * 0.85f, -1.6f}, {R * 0.62f, -2.8f}, {R * 0.4f, -4.2f},
                             {R * 0.18f, -5.6f}, {0, -depth}};
  int segs = 16;
  size_t first = b.vertexCount();
  // Underside first (reversed profile keeps it facing out: the lathe wants bottom to top).
  std::vector<Vec2> underUp(under.rbegin(), under.rend());
  b.Lathe(underUp, segs, kRock, false, [&](int ring, int seg) {
    int fromTop = static_cast<int>(underUp.size()) - 2 - ring;
    if (fromTop == 0) return kDirt;
    return ((ring + seg) % 3 == 0) ? kRockDark : kRock;
  });
  // The lathe wants its profile from the bottom up, so the top goes from the rim inwards.
  std::vector<Vec2> topIn(top.rbegin(), top.rend());
  b.Lathe(topIn, segs, kGrass, false, [&](int ring, int seg) {
    if (ring < 2) return kGrassDark;  // the grassy lip
    return (seg % 2) ? kGrass : Rgb(0x86D443);
  });
  // Uneven outline and a lumpy underside, the top stays walkable.
  b.Roughen(first, 0.9f, 17 + variant, [](const Vec3& p) { return p.y < -0.8f ? 1.0f : 0.25f; });
  if (variant == 1) {
    TreeAt(b, Vec3(-1.8f, 0.1f, 1.0f), 1.6f);
    TreeAt(b, Vec3(2.0f, 0.05f, -1.5f), 1.2f);
    RockAt(b, Vec3(1.2f, 0.2f, 2.2f), 0.8f, 3, kRockGrey);
  } else if (variant == 2) {
    b.Sphere(Vec3(0.8f, 0.0f, 0.3f), Vec3(2.2f, 1.3f, 2.0f), 10, 6, kGrass, false);
    TreeAt(b, Vec3(-2.5f, 0.05f, -0.8f), 1.4f);
  } else {
    RockAt(b, Vec3(-1.5f, 0.25f, 0.5f), 1.2f, 5, kRockGrey);
    RockAt(b, Vec3(1.8f, 0.2f, -1.2f), 0.9f, 6, kRockGrey);
    TreeAt(b, Vec3(0.5f, 0.05f, 2.3f), 1.1f);
  }
}

void SideMountain(Builder& b) {
  std::vector<Vec2> prof = {{0, 0}, {10, 0}, {8.5f, 6}, {6.5f, 12}, {4.5f, 18}, {2.8f, 23}, {1.3f, 27}, {0, 30}};
  size_t first = b.vertexCount();
  b.Lathe(prof, 12, kGrass, false, [&](int ring, int seg) {
    if (ring >= 5) return kSnow;
    if (ring >= 3) return (seg % 2) ? kRockGrey : kRock;
    if (ring == 2) return (seg % 3 == 0) ? kRock : kGrassDark;
    return (seg % 2) ? kGrass : kGrassDark;
  });
  b.Roughen(first, 1.6f, 41, [](const Vec3& p) { return p.y < 0.5f ? 0.3f : 1.0f; });
}

void Rock(Builder& b) { RockAt(b, Vec3(0), 1.0f, 9, kRockGrey); }

void RockPillar(Builder& b) {
  size_t first = b.vertexCount();
  std::vector<Vec2> prof = {{0, 0}, {0.55f, 0}, {0.5f, 1.2f}, {0.42f, 2.4f}, {0.46f, 3.4f}, {0.4f, 3.9f}, {0, 4.0f}};
  b.Lathe(prof, 7, kRock, false, [&](int ring, int seg) {
    if (ring >= 5) return kGrass;
    return ((ring + seg) % 2) ? kRock : kRockDark;
  });
  b.Roughen(first, 0.12f, 23, [](const Vec3& p) { return p.y > 3.8f ? 0.2f : 1.0f; });
}

void Arch(Builder& b) {
  // Two legs and a curved top of stone blocks, in the XY plane (fly through along z).
  for (float x : {-2.5f, 2.5f}) {
    size_t first = b.vertexCount();
    b.TaperedBox(Vec3(x, 1.5f, 0), Vec3(1.0f, 3.0f, 1.0f), {0.9f, 0.9f}, kRockGrey);
    b.Roughen(first, 0.06f, x > 0 ? 2 : 1);
  }
  int n = 9;
  for (int i = 0; i < n; ++i) {
    float a0 = math::kPi * i / n, a1 = math::kPi * (i + 1) / n, am = (a0 + a1) * 0.5f;
    Vec3 c(std::cos(am) * 2.5f, 3.0f + std::sin(am) * 1.6f, 0);
    float ang = glm::degrees(am) - 90.0f;
    b.Push(TRS(c, Vec3(0, 0, ang)));
    b.Box(Vec3(0), Vec3(0.95f * 2.5f * (a1 - a0) + 0.05f, 0.9f, 1.0f), (i % 2) ? kRockGrey : Rgb(0xB0A89E));
    b.Pop();
  }
  b.Sphere(Vec3(0, 4.6f, 0), Vec3(0.9f, 0.35f, 0.6f), 8, 4, kGrass, false);
}

void Barrier(Builder& b) {
  int n = 8;
  float len = 4.0f, seg = len / n;
  for (int i = 0; i < n; ++i)
    b.Box(Vec3(-len * 0.5f + seg * (i + 0.5f), 0, 0), Vec3(seg, 0.4f, 0.4f), (i % 2) ? Rgb(0xFFFFFF) : Rgb(0xE53935));
  for (float x : {-len * 0.5f - 0.12f, len * 0.5f + 0.12f}) {
    b.Box(Vec3(x, 0, 0), Vec3(0.24f, 0.6f, 0.6f), Rgb(0x37474F));
    b.Sphere(Vec3(x, 0.38f, 0), Vec3(0.12f), 8, 5, Rgb(0xFFC107), true);
  }
}

void SpikeBall(Builder& b) {
  b.Sphere(Vec3(0), Vec3(0.33f), 14, 10, Rgb(0x4A3B5C), true);
  // Spikes along a spiral of evenly spread directions.
  int n = 18;
  for (int i = 0; i < n; ++i) {
    float y = 1 - 2 * (i + 0.5f) / n, r = std::sqrt(1 - y * y), phi = i * 2.39996323f;
    Vec3 d(std::cos(phi) * r, y, std::sin(phi) * r);
    Quat q = math::FromToRotation(Vec3(0, 1, 0), d);
    b.Push(glm::translate(Mat4(1), d * 0.28f) * glm::mat4_cast(q));
    b.Cylinder(Vec3(0), 0.09f, 0.0f, 0.26f, 6, Rgb(0xECEFF1));
    b.Pop();
  }
}

// --- pickups (about 1 high, facing -z, the way the plane sees them)

// Extrude an outline drawn in (x, y) into a plate facing -z.
void Plate(Builder& b, const std::vector<Vec2>& o, float z, float th, Vec4 face, Vec4 edge, bool centred = false) {
  b.Push(TRS(Vec3(0, 0, z), Vec3(-90, 0, 0)));
  b.Extrude(o, th, face, edge, centred);
  b.Pop();
}

void Coin(Builder& b) {
  // A disc with a raised rim and a star, lying in XY.
  b.Push(TRS(Vec3(0), Vec3(-90, 0, 0)));
  std::vector<Vec2> prof = {{0, -0.06f}, {0.42f, -0.06f}, {0.5f, -0.04f}, {0.5f, 0.04f}, {0.42f, 0.06f}, {0, 0.06f}};
  b.Lathe(prof, 28, Rgb(0xFFC107), false, [](int ring, int) { return ring == 2 ? Rgb(0xFFB300) : Rgb(0xFFD54F); });
  b.Pop();
  std::vector<Vec2> star = {{0, 0}};
  for (int i = 0; i <= 10; ++i) {
    float a = math::kPi * 0.5f + i * math::kPi / 5, r = (i % 2) ? 0.12f : 0.28f;
    star.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  star.pop_back();
  for (float z : {-0.07f, 0.07f}) Plate(b, star, z, 0.02f, Rgb(0xFFF176), Rgb(0xFFA000), true);
}

std::vector<Vec2> ShieldOutline(float s) {
  std::vector<Vec2> o = {{0, 0}};
  for (Vec2 p : std::vector<Vec2>{{0, 0.5f}, {0.28f, 0.44f}, {0.42f, 0.45f}, {0.42f, 0.1f}, {0.32f, -0.2f},
                                  {0.16f, -0.4f}, {0, -0.5f}, {-0.16f, -0.4f}, {-0.32f, -0.2f}, {-0.42f, 0.1f},
                                  {-0.42f, 0.45f}, {-0.28f, 0.44f}})
    o.push_back(p * s);
  return o;
}

void PickupShield(Builder& b) {
  Plate(b, ShieldOutline(1.0f), 0, 0.14f, Rgb(0xFFFFFF), Rgb(0xE0E0E0), true);
  Plate(b, ShieldOutline(0.8f), -0.075f, 0.03f, Rgb(0x1E88E5), Rgb(0x1565C0), true);
  Plate(b, ShieldOutline(0.8f), 0.075f, 0.03f, Rgb(0x1E88E5), Rgb(0x1565C0), true);
  for (float z : {-0.095f, 0.095f}) {
    b.Box(Vec3(0, 0.02f, z), Vec3(0.1f, 0.48f, 0.02f), Rgb(0xFFFFFF));
    b.Box(Vec3(0, 0.1f, z), Vec3(0.38f, 0.1f, 0.02f), Rgb(0xFFFFFF));
  }
}

void PickupMagnet(Builder& b) {
  // Horseshoe: a half ring of blocks and two legs, opening downwards.
  int n = 8;
  float R = 0.28f;
  for (int i = 0; i < n; ++i) {
    float a0 = math::kPi * i / n, a1 = math::kPi * (i + 1) / n, am = (a0 + a1) * 0.5f;
    b.Push(TRS(Vec3(std::cos(am) * R, 0.12f + std::sin(am) * R, 0), Vec3(0, 0, glm::degrees(am) - 90)));
    b.Box(Vec3(0), Vec3(R * (a1 - a0) + 0.02f, 0.16f, 0.16f), Rgb(0xE53935));
    b.Pop();
  }
  for (float x : {-R, R}) {
    b.Box(Vec3(x, -0.05f, 0), Vec3(0.16f, 0.34f, 0.16f), Rgb(0xE53935));
    b.Box(Vec3(x, -0.3f, 0), Vec3(0.17f, 0.16f, 0.17f), Rgb(0xECEFF1));
  }
}

void PickupNitro(Builder& b) {
  std::vector<Vec2> prof = {{0, -0.3f}, {0.16f, -0.3f}, {0.18f, -0.2f}, {0.18f, 0.18f}, {0.12f, 0.28f}, {0.06f, 0.32f},
                            {0.06f, 0.4f}, {0, 0.4f}};
  b.Lathe(prof, 14, Rgb(0xFF7043), true, [](int ring, int seg) {
    if (ring >= 4) return Rgb(0xD32F2F);
    if (ring == 2 && seg % 2) return Rgb(0xFFFFFF);
    return Rgb(0xFF7043);
  });
  for (int i = 0; i < 3; ++i) {
    b.Push(TRS(Vec3(0), Vec3(0, 120.0f * i, 0)));
    b.TaperedBox(Vec3(0.2f, -0.26f, 0), Vec3(0.12f, 0.12f, 0.02f), {0.3f, 1}, Rgb(0xD32F2F), {-0.03f, 0});
    b.Pop();
  }
  b.Push(TRS(Vec3(0, -0.3f, 0), Vec3(180, 0, 0)));
  b.Cylinder(Vec3(0), 0.12f, 0.0f, 0.22f, 10, Rgb(0xFFEB3B));
  b.Pop();
}

void PickupAutopilot(Builder& b) {
  b.Torus(0.36f, 0.06f, 28, 8, Rgb(0x8E24AA));
  b.Push(TRS(Vec3(0), Vec3(90, 0, 0)));
  b.Cylinder(Vec3(0, -0.06f, 0), 0.1f, 0.1f, 0.12f, 12, Rgb(0xFFC107));
  b.Pop();
  for (int i = 0; i < 3; ++i) {
    float a = 90.0f + 120.0f * i;
    b.Push(TRS(Vec3(0), Vec3(0, 0, a)));
    b.Box(Vec3(0.2f, 0, 0), Vec3(0.3f, 0.05f, 0.04f), Rgb(0xCE93D8));
    b.Pop();
  }
}

void PickupFlyBonus(Builder& b) {
  std::vector<Vec2> arrow = {{0, 0.0f}, {0.1f, -0.45f}, {0.1f, 0.05f}, {0.28f, 0.05f}, {0, 0.45f}, {-0.28f, 0.05f},
                             {-0.1f, 0.05f}, {-0.1f, -0.45f}};
  Plate(b, arrow, 0, 0.12f, Rgb(0x43A047), Rgb(0x2E7D32), true);
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> wing = {{0.12f, -0.1f}, {0.42f, 0.02f}, {0.48f, -0.08f}, {0.4f, -0.16f}, {0.12f, -0.2f}};
    for (auto& p : wing) p.x *= side;
    Plate(b, wing, 0, 0.04f, Rgb(0xFFFFFF), Rgb(0xE0E0E0));
  }
}

// --- dragon (about 3 long, facing -z)

const Vec4 kDragon = Rgb(0x2E7D32), kDragonLight = Rgb(0x66BB6A), kBelly = Rgb(0xFFE082), kWingSkin = Rgb(0x8E24AA);

void DragonBody(Builder& b) {
  // Body and neck: a chain of blobs from tail (+z) to head (-z).
  struct Blob { Vec3 c; Vec3 r; Vec4 col; };
  std::vector<Blob> blobs = {
      {{0, 0.05f, 1.45f}, {0.08f, 0.08f, 0.16f}, kDragonLight}, {{0, 0.0f, 1.2f}, {0.12f, 0.12f, 0.2f}, kDragon},
      {{0, -0.02f, 0.9f}, {0.18f, 0.17f, 0.26f}, kDragon},      {{0, 0.0f, 0.45f}, {0.3f, 0.28f, 0.4f}, kDragon},
      {{0, -0.1f, 0.4f}, {0.24f, 0.2f, 0.36f}, kBelly},          {{0, 0.08f, -0.15f}, {0.22f, 0.22f, 0.3f}, kDragon},
      {{0, 0.22f, -0.55f}, {0.14f, 0.14f, 0.22f}, kDragon},      {{0, 0.3f, -0.9f}, {0.24f, 0.2f, 0.3f}, kDragonLight},
      {{0, 0.25f, -1.18f}, {0.16f, 0.12f, 0.18f}, kDragonLight}};
  for (auto& bl : blobs) b.Sphere(bl.c, bl.r, 12, 8, bl.col, true);
  // Eyes, horns, spikes along the back, a tail tip and small legs.
  for (float x : {-0.13f, 0.13f}) {
    b.Sphere(Vec3(x, 0.4f, -1.05f), Vec3(0.07f), 8, 6, Rgb(0xFFFFFF), true);
    b.Sphere(Vec3(x * 1.15f, 0.41f, -1.11f), Vec3(0.035f), 6, 4, Rgb(0x212121), true);
    b.Push(TRS(Vec3(x, 0.45f, -0.85f), Vec3(35, 0, x > 0 ? -20.0f : 20.0f)));
    b.Cylinder(Vec3(0), 0.04f, 0.0f, 0.22f, 6, Rgb(0xFFF8E1));
    b.Pop();
    for (float z : {0.25f, 0.75f}) {
      b.Push(TRS(Vec3(x * 1.3f, -0.28f, z - 0.1f), Vec3(0, 0, 0)));
      b.Cylinder(Vec3(0, -0.12f, 0), 0.05f, 0.07f, 0.14f, 6, kDragon);
      b.Pop();
    }
  }
  for (int i = 0; i < 5; ++i) {
    float z = -0.3f + i * 0.28f, y = 0.28f - std::fabs(z - 0.3f) * 0.15f;
    b.Push(TRS(Vec3(0, y + 0.02f, z), Vec3(-20, 0, 0)));
    b.Cylinder(Vec3(0), 0.06f, 0.0f, 0.14f, 4, Rgb(0xFF7043));
    b.Pop();
  }
  b.Push(TRS(Vec3(0, 0.08f, 1.6f), Vec3(90, 0, 0)));
  b.Cylinder(Vec3(0), 0.1f, 0.0f, 0.2f, 4, Rgb(0xFF7043));
  b.Pop();
  // Nostrils' puff of smoke would be an effect; the mouth is a dark band.
  b.Box(Vec3(0, 0.2f, -1.3f), Vec3(0.2f, 0.025f, 0.06f), Rgb(0x5D1F1F));
}

void DragonWing(Builder& b, float side) {
  std::vector<Vec2> o = {{0, 0.2f}, {0, -0.2f}, {0.5f, -0.35f}, {0.9f, -0.25f}, {1.3f, -0.1f}, {1.1f, 0.1f}, {0.6f, 0.3f}};
  b.Push(glm::scale(Mat4(1), Vec3(side, 1, 1)));
  b.Extrude(o, 0.03f, kWingSkin, kDragon);
  // Wing bones.
  for (float z : {-0.25f, -0.1f}) {
    b.Push(TRS(Vec3(0, 0.02f, 0), Vec3(0, glm::degrees(std::atan2(-z, 1.0f)), 0)));
    b.Box(Vec3(0.55f, 0, 0), Vec3(1.1f, 0.04f, 0.04f), kDragon);
    b.Pop();
  }
  b.Pop();
}

// --- scenery bits

void Cloud(Builder& b) {
  b.Sphere(Vec3(0, 0, 0), Vec3(1.3f, 0.9f, 1.0f), 12, 8, kWhite, true);
  b.Sphere(Vec3(-1.1f, -0.25f, 0.1f), Vec3(0.9f, 0.65f, 0.8f), 10, 7, kWhite, true);
  b.Sphere(Vec3(1.2f, -0.2f, -0.1f), Vec3(1.0f, 0.7f, 0.8f), 10, 7, kWhite, true);
  b.Sphere(Vec3(0.4f, 0.5f, 0.2f), Vec3(0.8f, 0.7f, 0.7f), 10, 7, kWhite, true);
}

void Tree(Builder& b) { TreeAt(b, Vec3(0), 1.0f); }

void Water(Builder& b) { GroundMesh(b); }

using Generator = std::function<void(Builder&)>;

const std::map<std::string, Generator>& Table() {
  static const std::map<std::string, Generator> table = [] {
    std::map<std::string, Generator> t = {
      {"mesh/cube", Cube},         {"mesh/sphere", SphereMesh}, {"mesh/cylinder", CylinderMesh},
      {"mesh/cone", ConeMesh},     {"mesh/quad", QuadMesh},     {"mesh/ground", GroundMesh},
      {"mesh/torus", TorusMesh},
      {"mesh/mountain_1", [](Builder& b) { FloatingIsland(b, 1); }},
      {"mesh/mountain_2", [](Builder& b) { FloatingIsland(b, 2); }},
      {"mesh/mountain_3", [](Builder& b) { FloatingIsland(b, 3); }},
      {"mesh/side_mountain", SideMountain},
      {"mesh/rock", Rock},
      {"mesh/rock_pillar", RockPillar},
      {"mesh/arch", Arch},
      {"mesh/barrier", Barrier},
      {"mesh/spike_ball", SpikeBall},
      {"mesh/coin", Coin},
      {"mesh/pickup_shield", PickupShield},
      {"mesh/pickup_magnet", PickupMagnet},
      {"mesh/pickup_nitro", PickupNitro},
      {"mesh/pickup_autopilot", PickupAutopilot},
      {"mesh/pickup_flybonus", PickupFlyBonus},
      {"mesh/dragon_body", DragonBody},
      {"mesh/dragon_wing_left", [](Builder& b) { DragonWing(b, -1); }},
      {"mesh/dragon_wing_right", [](Builder& b) { DragonWing(b, 1); }},
      {"mesh/cloud", Cloud},
      {"mesh/tree", Tree},
      {"mesh/water", Water},
    };
    for (int n = 1; n <= 5; ++n) {
      std::string p = "mesh/plane_" + std::to_string(n);
      t[p + "_body"] = [n](Builder& b) { PlaneBody(b, n); };
      t[p + "_wing_left"] = [n](Builder& b) { PlaneWing(b, n, -1); };
      t[p + "_wing_right"] = [n](Builder& b) { PlaneWing(b, n, 1); };
      t[p + "_propeller"] = [n](Builder& b) { PlanePropeller(b, n); };
    }
    meshes::AddCharacterGenerators(t);
    return t;
  }();
  return table;
}

}  // namespace

namespace meshes {

std::vector<std::string> BuiltInNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : Table()) out.push_back(k);
  return out;
}

std::shared_ptr<Mesh> BuildBuiltIn(const std::string& path) {
  auto it = Table().find(path);
  if (it == Table().end()) return nullptr;
  auto m = std::make_shared<Mesh>();
  Builder b(*m);
  it->second(b);
  m->MarkChanged();
  return m;
}

}  // namespace meshes
}  // namespace vx
