// The course's models, generated in code: floating islands and side mountains, rocks, arches,
// barriers, spike balls, coins and pickups, the dragon, clouds, trees and water; and the
// scenery's materials ("mat/water", "mat/cloud"). Colours are in the vertex colours.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "game/record/Palette.h"

namespace volarix {
namespace {

using vx::Mat4;
using vx::Quat;
using vx::Vec2;
using vx::Vec3;
using vx::Vec4;
using vx::meshgen::Builder;
using vx::meshgen::Rgb;
using vx::meshgen::TRS;
namespace math = vx::math;

// --- course and scenery

const Vec4 kGrass = Rgb(palette::kGrass), kGrassDark = Rgb(palette::kGrassDark), kDirt = Rgb(palette::kDirt),
           kRock = Rgb(palette::kRock), kRockDark = Rgb(palette::kRockDark), kRockGrey = Rgb(palette::kGrey),
           kSnow = Rgb(palette::kSnow);

// Everything scales with s from the trunk's foot at p, so a tree stands on whatever height it is
// given. At s = 1 the trunk ends at 0.6 while the lower crown starts at 0.8 - 0.42 = 0.38, which
// buries the trunk's end in the leaves.
void TreeAt(Builder& b, const Vec3& p, float s) {
  b.Cylinder(p, 0.09f * s, 0.07f * s, 0.6f * s, 6, Rgb(palette::kBark));
  b.Sphere(p + Vec3(0, 0.8f * s, 0), Vec3(0.42f * s), 7, 5, Rgb(palette::kGreen), false);
  // Spans 0.82 to 1.42 at s = 1 against the lower ball's top at 1.22, so the two crowns overlap
  // and no gap shows.
  b.Sphere(p + Vec3(0.18f * s, 1.12f * s, 0.05f * s), Vec3(0.3f * s), 7, 5, Rgb(palette::kLeaf), false);
}

// Shaped at the origin first, then scaled and moved, because v * s would scale an offset too.
// Roughening before the scaling keeps the bumps in proportion: at s = 0.8 the radius is 0.4 and
// the 0.12 roughness becomes 0.096.
void RockAt(Builder& b, const Vec3& p, float s, uint32_t seed, Vec4 col) {
  // Marks where this rock's vertices begin. The builder may already hold an island, and without
  // the mark Roughen and Warp would distort that as well.
  size_t first = b.vertexCount();
  b.Sphere(Vec3(0), Vec3(0.5f), 7, 5, col, false);
  b.Roughen(first, 0.12f, seed);
  b.Warp(first, [&](const Vec3& v) { return p + v * s; });
}

void FloatingIsland(Builder& b, int variant) {
  float R = 5.0f;
  float depth = variant == 3 ? 5.0f : 7.0f;
  // The two profiles share the point (0.97 R, -0.7), where their surfaces meet at radius 4.85.
  // Change it in both or a gap opens at the rim. At y -0.7 it also lies above the -0.8 limit of
  // the roughening below, so both copies get the same 0.25 weight.
  std::vector<Vec2> top = {{0, 0.15f}, {R * 0.5f, 0.1f}, {R * 0.92f, 0.0f}, {R, -0.35f}, {R * 0.97f, -0.7f}};
  std::vector<Vec2> under = {{R * 0.97f, -0.7f}, {R * 0.85f, -1.6f}, {R * 0.62f, -2.8f},
                             {R * 0.4f, -4.2f},  {R * 0.18f, -5.6f}, {0, -depth}};
  int segs = 16;
  size_t first = b.vertexCount();
  // Underside first (reversed profile keeps it facing out: the lathe wants bottom to top).
  std::vector<Vec2> underUp(under.rbegin(), under.rend());
  b.Lathe(underUp, segs, kRock, false, [&](int ring, int seg) {
    // A profile of n points makes n - 1 bands, counted from the bottom. With 6 points the last
    // band is ring 4, and 6 - 2 - 4 = 0 marks the strip just under the grass as dirt.
    int fromTop = static_cast<int>(underUp.size()) - 2 - ring;
    if (fromTop == 0) return kDirt;
    // Adding ring to seg shifts the dark patches by one segment per band, so they run diagonally
    // instead of lining up in columns.
    return ((ring + seg) % 3 == 0) ? kRockDark : kRock;
  });
  // The lathe wants its profile from the bottom up, so the top goes from the rim inwards.
  std::vector<Vec2> topIn(top.rbegin(), top.rend());
  // Five points give four bands from the rim inwards: rings 0 and 1 climb from y -0.7 to 0 and
  // form the lip, rings 2 and 3 are the striped top.
  b.Lathe(topIn, segs, kGrass, false, [&](int ring, int seg) {
    if (ring < 2) return kGrassDark;  // the grassy lip
    return (seg % 2) ? kGrass : Rgb(palette::kGrassLight);
  });
  // Uneven outline and a lumpy underside, the top stays walkable.
  b.Roughen(first, 0.9f, 17 + variant, [](const Vec3& p) { return p.y < -0.8f ? 1.0f : 0.25f; });
  // Trees, rocks and the mound go in after the roughening, which covers everything from first
  // onwards; added earlier they would be bent out of shape with the ground. A variant other than 1
  // or 2 gets the last layout.
  if (variant == 1) {
    TreeAt(b, Vec3(-1.8f, 0.1f, 1.0f), 1.6f);
    TreeAt(b, Vec3(2.0f, 0.05f, -1.5f), 1.2f);
    RockAt(b, Vec3(1.2f, 0.2f, 2.2f), 0.8f, 3, kRockGrey);
  } else if (variant == 2) {
    // Centred at ground level, so the upper half shows as a hill 1.3 high. It spans x -1.4 to 3.0,
    // which leaves the tree at -2.5 on flat ground.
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
  // Ring 0 is the flat base disc, from the axis out to radius 10. The slopes start at ring 1 (y 0
  // to 6), bare rock at ring 3 (y 12) and snow at ring 5 (y 23), so adding a profile point shifts
  // these colour limits.
  b.Lathe(prof, 12, kGrass, false, [&](int ring, int seg) {
    if (ring >= 5) return kSnow;
    if (ring >= 3) return (seg % 2) ? kRockGrey : kRock;
    if (ring == 2) return (seg % 3 == 0) ? kRock : kGrassDark;
    return (seg % 2) ? kGrass : kGrassDark;
  });
  // Near the foot the strength drops to 1.6 * 0.3 = 0.48, which keeps the base fairly level while
  // the slopes get the full 1.6.
  b.Roughen(first, 1.6f, 41, [](const Vec3& p) { return p.y < 0.5f ? 0.3f : 1.0f; });
}

// The origin is the rock's middle, not its foot: about half of it lies below y 0, unlike the tree
// and the pillar, which stand on theirs.
void Rock(Builder& b) { RockAt(b, Vec3(0), 1.0f, 9, kRockGrey); }

void RockPillar(Builder& b) {
  size_t first = b.vertexCount();
  std::vector<Vec2> prof = {{0, 0}, {0.55f, 0}, {0.5f, 1.2f}, {0.42f, 2.4f}, {0.46f, 3.4f}, {0.4f, 3.9f}, {0, 4.0f}};
  // Seven points give rings 0 to 5. Ring 5 is the shallow cap from y 3.9 to 4.0, the one band
  // coloured as grass; the weight below cuts its roughness to 0.12 * 0.2 = 0.024 so it stays
  // nearly flat.
  b.Lathe(prof, 7, kRock, false, [&](int ring, int seg) {
    if (ring >= 5) return kGrass;
    return ((ring + seg) % 2) ? kRock : kRockDark;
  });
  b.Roughen(first, 0.12f, 23, [](const Vec3& p) { return p.y > 3.8f ? 0.2f : 1.0f; });
}

void Arch(Builder& b) {
  // Two legs and a curved top of stone blocks, in the XY plane (fly through along z).
  for (float x : {-2.5f, 2.5f}) {
    // Taken anew for each leg, so the second pass does not roughen the first leg again. The seeds
    // 1 and 2 give the legs different bumps.
    size_t first = b.vertexCount();
    b.TaperedBox(Vec3(x, 1.5f, 0), Vec3(1.0f, 3.0f, 1.0f), {0.9f, 0.9f}, kRockGrey);
    b.Roughen(first, 0.06f, x > 0 ? 2 : 1);
  }
  int n = 9;
  for (int i = 0; i < n; ++i) {
    // Each block covers 180 / 9 = 20 degrees and sits at its middle angle am. Block 0 is at 10
    // degrees, centred near (2.46, 3.28), just above the right leg's top at y 3.
    float a0 = math::kPi * i / n, a1 = math::kPi * (i + 1) / n, am = (a0 + a1) * 0.5f;
    Vec3 c(std::cos(am) * 2.5f, 3.0f + std::sin(am) * 1.6f, 0);
    // A block is long along its own x, which must follow the curve. At the crown am is 90 and the
    // turn is 0; block 0 turns by -80 and stands almost upright.
    float ang = glm::degrees(am) - 90.0f;
    b.Push(TRS(c, Vec3(0, 0, ang)));
    // The length is 0.95 * 2.5 * 0.349 + 0.05, about 0.88. That slightly exceeds the 0.873 arc of
    // a circle of radius 2.5, and the arch is flatter than that circle, so neighbours overlap and
    // leave no open joints.
    b.Box(Vec3(0), Vec3(0.95f * 2.5f * (a1 - a0) + 0.05f, 0.9f, 1.0f), (i % 2) ? kRockGrey : Rgb(palette::kPebble));
    b.Pop();
  }
  b.Sphere(Vec3(0, 4.6f, 0), Vec3(0.9f, 0.35f, 0.6f), 8, 4, kGrass, false);
}

void Barrier(Builder& b) {
  int n = 8;
  // Eight blocks of 0.5 fill the bar, with centres from -1.75 to 1.75, so the origin is its
  // middle.
  float len = 4.0f, seg = len / n;
  for (int i = 0; i < n; ++i)
    b.Box(Vec3(-len * 0.5f + seg * (i + 0.5f), 0, 0), Vec3(seg, 0.4f, 0.4f),
          (i % 2) ? Rgb(palette::kWhite) : Rgb(palette::kRed));
  // The end caps are 0.24 wide, so an offset of 0.12 puts their inner faces exactly on the bar's
  // ends at 2.0 either side. The whole barrier is therefore 4.48 long, not 4.
  for (float x : {-len * 0.5f - 0.12f, len * 0.5f + 0.12f}) {
    b.Box(Vec3(x, 0, 0), Vec3(0.24f, 0.6f, 0.6f), Rgb(palette::kSlate));
    // The lamp's underside is at 0.38 - 0.12 = 0.26, sunk 0.04 into the cap, whose top is at 0.3.
    b.Sphere(Vec3(x, 0.38f, 0), Vec3(0.12f), 8, 5, Rgb(palette::kAmber), true);
  }
}

void SpikeBall(Builder& b) {
  b.Sphere(Vec3(0), Vec3(0.33f), 14, 10, Rgb(palette::kPlum), true);
  // Spikes along a spiral of evenly spread directions.
  int n = 18;
  for (int i = 0; i < n; ++i) {
    // The half step keeps y off the poles: it runs from 0.944 down to -0.944. Thus r stays above
    // zero, and d is never exactly opposite to the up axis, a case in which the rotation below
    // would have no single axis. Each spike is about 137.5 degrees further round than the last.
    float y = 1 - 2 * (i + 0.5f) / n, r = std::sqrt(1 - y * y), phi = i * 2.39996323f;
    Vec3 d(std::cos(phi) * r, y, std::sin(phi) * r);
    Quat q = math::FromToRotation(Vec3(0, 1, 0), d);
    // The rotation applies first, turning the cone's axis onto d, then the translation moves it
    // out. The cone's base rim lies about 0.294 from the centre, inside the ball's 0.33, so it
    // stays hidden, and the tip reaches 0.28 + 0.26 = 0.54.
    b.Push(glm::translate(Mat4(1), d * 0.28f) * glm::mat4_cast(q));
    b.Cylinder(Vec3(0), 0.09f, 0.0f, 0.26f, 6, Rgb(palette::kCloud));
    b.Pop();
  }
}

// --- pickups (about 1 high, facing -z, the way the plane sees them)

// Extrude an outline drawn in (x, y) into a plate facing -z.
void Plate(Builder& b, const std::vector<Vec2>& o, float z, float th, Vec4 face, Vec4 edge, bool centred = false) {
  // Extrude works on an outline in XZ with the thickness along y. The quarter turn maps the
  // outline's second coordinate to y, which stands it upright, and the upper face to -z.
  b.Push(TRS(Vec3(0, 0, z), Vec3(-90, 0, 0)));
  b.Extrude(o, th, face, edge, centred);
  b.Pop();
}

void Coin(Builder& b) {
  // A disc with a raised rim and a star, lying in XY.
  b.Push(TRS(Vec3(0), Vec3(-90, 0, 0)));
  std::vector<Vec2> prof = {{0, -0.06f}, {0.42f, -0.06f}, {0.5f, -0.04f}, {0.5f, 0.04f}, {0.42f, 0.06f}, {0, 0.06f}};
  // Ring 2 joins the two points at radius 0.5 and is the coin's outer edge, hence the deeper
  // colour; the other four bands are its faces and bevels.
  b.Lathe(prof, 28, Rgb(palette::kAmber), false,
          [](int ring, int) { return ring == 2 ? Rgb(palette::kAmberDeep) : Rgb(palette::kGold); });
  // Must come before the stars, since Plate makes the same quarter turn itself and would otherwise
  // lay them across the coin.
  b.Pop();
  // The first point is the hub of the star, which goes with the centred flag passed to Plate; the
  // rim points follow it.
  std::vector<Vec2> star = {{0, 0}};
  for (int i = 0; i <= 10; ++i) {
    // Starts at 90 degrees so that a tip points up, then steps by 36: even points are tips at
    // 0.28, odd ones notches at 0.12.
    float a = math::kPi * 0.5f + i * math::kPi / 5, r = (i % 2) ? 0.12f : 0.28f;
    star.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  // Point 10 lands at 450 degrees, the same place as point 0. Dropping it leaves the hub and ten
  // distinct rim points.
  star.pop_back();
  // The disc's faces are at 0.06 either side, so stars at 0.07 stand proud of them. Both sides
  // need one because the coin spins about its up axis.
  for (float z : {-0.07f, 0.07f}) Plate(b, star, z, 0.02f, Rgb(palette::kLemon), Rgb(palette::kOrangeGold), true);
}

// The leading (0, 0) is the hub for centred plates and stays put at any scale. Twelve rim points
// follow without repeating the first.
std::vector<Vec2> ShieldOutline(float s) {
  std::vector<Vec2> o = {{0, 0}};
  for (Vec2 p : std::vector<Vec2>{{0, 0.5f},
                                  {0.28f, 0.44f},
                                  {0.42f, 0.45f},
                                  {0.42f, 0.1f},
                                  {0.32f, -0.2f},
                                  {0.16f, -0.4f},
                                  {0, -0.5f},
                                  {-0.16f, -0.4f},
                                  {-0.32f, -0.2f},
                                  {-0.42f, 0.1f},
                                  {-0.42f, 0.45f},
                                  {-0.28f, 0.44f}})
    o.push_back(p * s);
  return o;
}

void PickupShield(Builder& b) {
  Plate(b, ShieldOutline(1.0f), 0, 0.14f, Rgb(palette::kWhite), Rgb(palette::kSilver), true);
  // At 0.8 of the size, the blue plate's half width is 0.336 against 0.42, which leaves the white
  // one showing as a border.
  Plate(b, ShieldOutline(0.8f), -0.075f, 0.03f, Rgb(palette::kBlue), Rgb(palette::kNavy), true);
  Plate(b, ShieldOutline(0.8f), 0.075f, 0.03f, Rgb(palette::kBlue), Rgb(palette::kNavy), true);
  // Placed outside the blue plates at 0.075, otherwise they would cover the cross. Its two bars
  // share a depth, and their common colour hides the overlap.
  for (float z : {-0.095f, 0.095f}) {
    b.Box(Vec3(0, 0.02f, z), Vec3(0.1f, 0.48f, 0.02f), Rgb(palette::kWhite));
    b.Box(Vec3(0, 0.1f, z), Vec3(0.38f, 0.1f, 0.02f), Rgb(palette::kWhite));
  }
}

void PickupMagnet(Builder& b) {
  // Horseshoe: a half ring of blocks and two legs, opening downwards.
  int n = 8;
  float R = 0.28f;
  for (int i = 0; i < n; ++i) {
    // As in Arch, but with eight blocks of 22.5 degrees, so a joint rather than a block sits at
    // the top. The extra 0.02 of length closes the joints.
    float a0 = math::kPi * i / n, a1 = math::kPi * (i + 1) / n, am = (a0 + a1) * 0.5f;
    b.Push(TRS(Vec3(std::cos(am) * R, 0.12f + std::sin(am) * R, 0), Vec3(0, 0, glm::degrees(am) - 90)));
    b.Box(Vec3(0), Vec3(R * (a1 - a0) + 0.02f, 0.16f, 0.16f), Rgb(palette::kRed));
    b.Pop();
  }
  for (float x : {-R, R}) {
    // Reaches from -0.22 to 0.12, the height at which the half ring starts. The pale tip below
    // begins at the same -0.22, so changing one height means moving its neighbours too.
    b.Box(Vec3(x, -0.05f, 0), Vec3(0.16f, 0.34f, 0.16f), Rgb(palette::kRed));
    b.Box(Vec3(x, -0.3f, 0), Vec3(0.17f, 0.16f, 0.17f), Rgb(palette::kCloud));
  }
}

void PickupNitro(Builder& b) {
  std::vector<Vec2> prof = {{0, -0.3f},     {0.16f, -0.3f}, {0.18f, -0.2f}, {0.18f, 0.18f},
                            {0.12f, 0.28f}, {0.06f, 0.32f}, {0.06f, 0.4f},  {0, 0.4f}};
  // Eight points give rings 0 to 6. Ring 2 is the straight wall, where 14 segments make seven
  // white stripes; an odd count would put two like stripes side by side where the circle closes.
  b.Lathe(prof, 14, Rgb(palette::kCoral), true, [](int ring, int seg) {
    if (ring >= 4) return Rgb(palette::kCrimson);
    if (ring == 2 && seg % 2) return Rgb(palette::kWhite);
    return Rgb(palette::kCoral);
  });
  for (int i = 0; i < 3; ++i) {
    b.Push(TRS(Vec3(0), Vec3(0, 120.0f * i, 0)));
    b.TaperedBox(Vec3(0.2f, -0.26f, 0), Vec3(0.12f, 0.12f, 0.02f), {0.3f, 1}, Rgb(palette::kCrimson), {-0.03f, 0});
    b.Pop();
  }
  // Cylinders grow along +y, so the half turn makes this cone hang from the bottle's base at -0.3
  // down to -0.52, wide end up.
  b.Push(TRS(Vec3(0, -0.3f, 0), Vec3(180, 0, 0)));
  b.Cylinder(Vec3(0), 0.12f, 0.0f, 0.22f, 10, Rgb(palette::kYellow));
  b.Pop();
}

void PickupAutopilot(Builder& b) {
  b.Torus(0.36f, 0.06f, 28, 8, Rgb(palette::kPurple));
  b.Push(TRS(Vec3(0), Vec3(90, 0, 0)));
  b.Cylinder(Vec3(0, -0.06f, 0), 0.1f, 0.1f, 0.12f, 12, Rgb(palette::kAmber));
  b.Pop();
  for (int i = 0; i < 3; ++i) {
    float a = 90.0f + 120.0f * i;
    b.Push(TRS(Vec3(0), Vec3(0, 0, a)));
    // The spoke runs from 0.05 to 0.35 along its own x: the inner end hides in the hub of radius
    // 0.1, the outer one in the ring, whose inner edge is at 0.3.
    b.Box(Vec3(0.2f, 0, 0), Vec3(0.3f, 0.05f, 0.04f), Rgb(palette::kLilac));
    b.Pop();
  }
}

void PickupFlyBonus(Builder& b) {
  std::vector<Vec2> arrow = {{0, 0.0f},  {0.1f, -0.45f},  {0.1f, 0.05f},  {0.28f, 0.05f},
                             {0, 0.45f}, {-0.28f, 0.05f}, {-0.1f, 0.05f}, {-0.1f, -0.45f}};
  Plate(b, arrow, 0, 0.12f, Rgb(palette::kEmerald), Rgb(palette::kForest), true);
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> wing = {{0.12f, -0.1f}, {0.42f, 0.02f}, {0.48f, -0.08f}, {0.4f, -0.16f}, {0.12f, -0.2f}};
    // Works on the copy built in this pass, so the mirroring does not carry over to the next side.
    // The outline has no hub point, which is why the Plate call leaves centred at false.
    for (auto& p : wing) p.x *= side;
    Plate(b, wing, 0, 0.04f, Rgb(palette::kWhite), Rgb(palette::kSilver));
  }
}

// --- dragon (about 3 long, facing -z)

const Vec4 kDragon = Rgb(palette::kForest), kDragonLight = Rgb(palette::kLeaf), kBelly = Rgb(palette::kSand),
           kWingSkin = Rgb(palette::kPurple);

void DragonBody(Builder& b) {
  // Body and neck: a chain of blobs from tail (+z) to head (-z).
  struct Blob {
    Vec3 c;
    Vec3 r;
    Vec4 col;
  };
  std::vector<Blob> blobs = {
      {{0, 0.05f, 1.45f}, {0.08f, 0.08f, 0.16f}, kDragonLight}, {{0, 0.0f, 1.2f}, {0.12f, 0.12f, 0.2f}, kDragon},
      {{0, -0.02f, 0.9f}, {0.18f, 0.17f, 0.26f}, kDragon},      {{0, 0.0f, 0.45f}, {0.3f, 0.28f, 0.4f}, kDragon},
      {{0, -0.1f, 0.4f}, {0.24f, 0.2f, 0.36f}, kBelly},         {{0, 0.08f, -0.15f}, {0.22f, 0.22f, 0.3f}, kDragon},
      {{0, 0.22f, -0.55f}, {0.14f, 0.14f, 0.22f}, kDragon},     {{0, 0.3f, -0.9f}, {0.24f, 0.2f, 0.3f}, kDragonLight},
      {{0, 0.25f, -1.18f}, {0.16f, 0.12f, 0.18f}, kDragonLight}};
  // The blobs overlap to read as one body. The belly's lowest point is 0.02 below that of the
  // green blob around it (-0.30 against -0.28), so it shows underneath; shrinking it would make it
  // vanish inside.
  for (auto& bl : blobs) b.Sphere(bl.c, bl.r, 12, 8, bl.col, true);
  // Eyes, horns, spikes along the back, a tail tip and small legs.
  for (float x : {-0.13f, 0.13f}) {
    b.Sphere(Vec3(x, 0.4f, -1.05f), Vec3(0.07f), 8, 6, Rgb(palette::kWhite), true);
    // Set further out and 0.06 further forward than the white: its front is at z -1.145 against
    // -1.12, so the pupil sticks out instead of being swallowed.
    b.Sphere(Vec3(x * 1.15f, 0.41f, -1.11f), Vec3(0.035f), 6, 4, Rgb(palette::kCharcoal), true);
    // The 35 degrees lean the horn back towards the tail; the sign of the second angle follows x
    // so that each horn leans outwards.
    b.Push(TRS(Vec3(x, 0.45f, -0.85f), Vec3(35, 0, x > 0 ? -20.0f : 20.0f)));
    b.Cylinder(Vec3(0), 0.04f, 0.0f, 0.22f, 6, Rgb(palette::kCream));
    b.Pop();
    for (float z : {0.25f, 0.75f}) {
      b.Push(TRS(Vec3(x * 1.3f, -0.28f, z - 0.1f), Vec3(0, 0, 0)));
      b.Cylinder(Vec3(0, -0.12f, 0), 0.05f, 0.07f, 0.14f, 6, kDragon);
      b.Pop();
    }
  }
  for (int i = 0; i < 5; ++i) {
    // Follows the curve of the back, highest near z 0.3: the first spike, at z -0.3, gets y = 0.28
    // - 0.6 * 0.15 = 0.19.
    float z = -0.3f + i * 0.28f, y = 0.28f - std::fabs(z - 0.3f) * 0.15f;
    b.Push(TRS(Vec3(0, y + 0.02f, z), Vec3(-20, 0, 0)));
    b.Cylinder(Vec3(0), 0.06f, 0.0f, 0.14f, 4, Rgb(palette::kCoral));
    b.Pop();
  }
  // The quarter turn points the cone backwards, from z 1.6 to 1.8; the last tail blob ends at
  // 1.61, so the two touch.
  b.Push(TRS(Vec3(0, 0.08f, 1.6f), Vec3(90, 0, 0)));
  b.Cylinder(Vec3(0), 0.1f, 0.0f, 0.2f, 4, Rgb(palette::kCoral));
  b.Pop();
  // Nostrils' puff of smoke would be an effect; the mouth is a dark band.
  b.Box(Vec3(0, 0.2f, -1.3f), Vec3(0.2f, 0.025f, 0.06f), Rgb(palette::kMaroon));
}

void DragonWing(Builder& b, float side) {
  std::vector<Vec2> o = {{0, 0.2f},     {0, -0.2f},   {0.5f, -0.35f}, {0.9f, -0.25f},
                         {1.3f, -0.1f}, {1.1f, 0.1f}, {0.6f, 0.3f}};
  // A side of -1 mirrors everything up to the last Pop, bones included, so one outline serves both
  // wings. The root edge lies on x = 0, which leaves the wing's origin at the shoulder.
  b.Push(glm::scale(Mat4(1), Vec3(side, 1, 1)));
  b.Extrude(o, 0.03f, kWingSkin, kDragon);
  // Wing bones.
  for (float z : {-0.25f, -0.1f}) {
    // Aims the bone from the root through (1, z): for z = -0.25 the turn is about 14 degrees,
    // towards the wing's front edge.
    b.Push(TRS(Vec3(0, 0.02f, 0), Vec3(0, glm::degrees(std::atan2(-z, 1.0f)), 0)));
    b.Box(Vec3(0.55f, 0, 0), Vec3(1.1f, 0.04f, 0.04f), kDragon);
    b.Pop();
  }
  b.Pop();
}

// --- scenery bits

void Cloud(Builder& b) {
  b.Sphere(Vec3(0, 0, 0), Vec3(1.3f, 0.9f, 1.0f), 12, 8, Vec4(1, 1, 1, 1), true);
  b.Sphere(Vec3(-1.1f, -0.25f, 0.1f), Vec3(0.9f, 0.65f, 0.8f), 10, 7, Vec4(1, 1, 1, 1), true);
  b.Sphere(Vec3(1.2f, -0.2f, -0.1f), Vec3(1.0f, 0.7f, 0.8f), 10, 7, Vec4(1, 1, 1, 1), true);
  b.Sphere(Vec3(0.4f, 0.5f, 0.2f), Vec3(0.8f, 0.7f, 0.7f), 10, 7, Vec4(1, 1, 1, 1), true);
}

void Tree(Builder& b) { TreeAt(b, Vec3(0), 1.0f); }

// A flat square in the XZ plane (the water material lays its texture in world space).
void Water(Builder& b) {
  // The corner order makes the square face up; reversing it would turn the face down. At one unit
  // a side, an object's scale is directly the water's size.
  b.QuadUV(Vec3(-0.5f, 0, -0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, -0.5f), Vec4(1, 1, 1, 1),
           {0, 0}, {0, 1}, {1, 1}, {1, 0});
}

// Registered before main: every template that names one of these finds it.
[[maybe_unused]] const bool kRegistered = [] {
  using vx::meshes::Register;
  // Register takes a function of the builder alone, so the lambda supplies the variant. The colour
  // constants used by the builders are defined above in this same file and are therefore
  // initialised before this runs.
  Register("mesh/mountain_1", [](Builder& b) { FloatingIsland(b, 1); });
  Register("mesh/mountain_2", [](Builder& b) { FloatingIsland(b, 2); });
  Register("mesh/mountain_3", [](Builder& b) { FloatingIsland(b, 3); });
  Register("mesh/side_mountain", SideMountain);
  Register("mesh/rock", Rock);
  Register("mesh/rock_pillar", RockPillar);
  Register("mesh/arch", Arch);
  Register("mesh/barrier", Barrier);
  Register("mesh/spike_ball", SpikeBall);
  Register("mesh/coin", Coin);
  Register("mesh/pickup_shield", PickupShield);
  Register("mesh/pickup_magnet", PickupMagnet);
  Register("mesh/pickup_nitro", PickupNitro);
  Register("mesh/pickup_autopilot", PickupAutopilot);
  Register("mesh/pickup_flybonus", PickupFlyBonus);
  Register("mesh/dragon_body", DragonBody);
  Register("mesh/dragon_wing_left", [](Builder& b) { DragonWing(b, -1); });
  Register("mesh/dragon_wing_right", [](Builder& b) { DragonWing(b, 1); });
  Register("mesh/cloud", Cloud);
  Register("mesh/tree", Tree);
  Register("mesh/water", Water);

  vx::materials::Register("mat/water", [](vx::Material& m) {
    m.shader = vx::ShaderKind::Water;
    m.mainTexture = vx::AssetStore::Get().Load<vx::Texture>("tex/water");
    m.mainTextureScale = {1, 1};
    m.outline = false;
    m.rim = 0.2f;
  });
  vx::materials::Register("mat/cloud", [](vx::Material& m) {
    m.shader = vx::ShaderKind::Toon;
    m.outline = false;
    m.rim = 0.6f;
    m.emission = vx::Color(0.25f, 0.25f, 0.28f, 1);
  });
  // The value exists so that the initialiser has something to set; the registrations are its side
  // effects. Nothing here can be named from another file, so a linker taking this object from a
  // static library may leave it out, and the models with it.
  return true;
}();

}  // namespace
}  // namespace volarix
