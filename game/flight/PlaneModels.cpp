// The five planes' models, generated in code and registered as "mesh/plane_<n>_body",
// "_wing_left", "_wing_right" and "_propeller" (n = 1..5), each from its plane's look in
// assets/data/planes.json (read when the mesh is first built). Their cartoon colours are the
// vertex colours, so a plain white "mat/toon" shows them as designed.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "game/record/Palette.h"
#include "game/record/PlaneTable.h"

namespace volarix {
namespace {

using vx::Mat4;
using vx::Vec2;
using vx::Vec3;
using vx::Vec4;
using vx::meshgen::Builder;
using vx::meshgen::Rgb;
using vx::meshgen::TRS;

// --- planes
//
// Each plane: about 0.5 long (z), 0.6 wingspan (x); nose towards +z; origin at the centre.
// Wings are separate meshes with their pivot at the root; the propeller spins about its y.

// A plane's look (its row of assets/data/planes.json), with the colours as the builder takes them.
struct PlaneStyle {
  Vec4 body, accent, wing, wingTip, canopy, prop, propTip, nose;
  float radius, length, wingSpan, wingChord, sweep, tipChord;
  int blades;
  int tail;       // 0 single fin, 1 twin fins, 2 tall fin
  int wingShape;  // 0 straight, 1 rounded tip, 2 delta
  bool winglet;
  bool pointedNose;
};

// The landing gear's strut and tyre, the same on every plane that has wheels.
const Vec4 kStrut = Rgb(palette::kGraphite), kTyre = Rgb(palette::kCharcoal);

Vec4 Colour(const vx::Color& c) { return Vec4(c.r, c.g, c.b, c.a); }

// Plane n (1..5) is the table's row n - 1.
PlaneStyle Style(int n) {
  const PlaneLook& l = PlaneTable::Get()[n - 1].look;
  return PlaneStyle{Colour(l.body), Colour(l.accent),  Colour(l.wing), Colour(l.wingTip), Colour(l.canopy),
                    Colour(l.prop), Colour(l.propTip), Colour(l.nose), l.radius,          l.length,
                    l.wingSpan,     l.wingChord,       l.sweep,        l.tipChord,        l.blades,
                    l.tail,         l.wingShape,       l.winglet,      l.pointedNose};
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
    prof = {{0, zt},
            {r * 0.35f, zt},
            {r * 0.8f, zt + L * 0.3f},
            {r, zt + L * 0.55f},
            {r * 0.95f, zt + L * 0.72f},
            {r * 0.6f, zt + L * 0.88f},
            {r * 0.25f, zn - 0.01f},
            {0, zn}};
  } else {
    prof = {{0, zt},
            {r * 0.3f, zt},
            {r * 0.75f, zt + L * 0.3f},
            {r, zt + L * 0.55f},
            {r * 1.02f, zt + L * 0.75f},
            {r * 0.95f, zn - 0.04f},
            {r * 0.8f, zn - 0.015f},
            {r * 0.5f, zn},
            {0, zn}};
  }
  int rings = static_cast<int>(prof.size());
  LatheZ(b, prof, 14, [&](int ring, int seg) {
    if (ring >= rings - 3) return s.nose;             // cowling / nose cone
    if (ring == 2 && (seg % 7) < 3) return s.accent;  // a stripe round the tail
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
  std::vector<Vec2> stabFan = {
      {0, 0.03f},  {-stabSpan, -0.01f},       {0, -0.02f}, {stabSpan, -0.01f}, {stabSpan * 0.9f, 0.035f},
      {0, 0.075f}, {-stabSpan * 0.9f, 0.035f}};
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
      b.Box(Vec3(x, -r * 1.25f, zt + L * 0.72f), Vec3(0.008f, r * 0.9f, 0.012f), kStrut);
      b.Push(TRS(Vec3(x, -r * 1.75f, zt + L * 0.72f), Vec3(0, 0, 90)));
      b.Cylinder(Vec3(0, -0.008f, 0), r * 0.4f, r * 0.4f, 0.016f, 10, kTyre);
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
  if (s.wingShape == 1)
    o = {{0, c0 * 0.5f}, {0, -c0 * 0.5f}, {span * 0.85f, -c1 * 0.5f}, {span, 0}, {span * 0.85f, c1 * 0.5f}};
  if (s.wingShape == 2) o = {{0, c0 * 0.45f}, {0, -c0 * 0.55f}, {span, -c0 * 0.55f}, {span, -c0 * 0.55f + c1}};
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

// Registered before main: every template that names a plane mesh finds it.
[[maybe_unused]] const bool kRegistered = [] {
  for (int n = 1; n <= 5; ++n) {
    std::string p = "mesh/plane_" + std::to_string(n);
    vx::meshes::Register(p + "_body", [n](Builder& b) { PlaneBody(b, n); });
    vx::meshes::Register(p + "_wing_left", [n](Builder& b) { PlaneWing(b, n, -1); });
    vx::meshes::Register(p + "_wing_right", [n](Builder& b) { PlaneWing(b, n, 1); });
    vx::meshes::Register(p + "_propeller", [n](Builder& b) { PlanePropeller(b, n); });
  }
  return true;
}();

}  // namespace
}  // namespace volarix
