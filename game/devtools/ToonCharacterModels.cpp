// The cartoon test character of the model viewer, in parts that its clips move: a torso
// with its pivot at the hips, a head pivoting at the neck, arms at the shoulders, legs at the
// hips, and a wooden sword held in the right hand. About 1.75 tall standing; faces +z.
// Registered as "mesh/toon_torso", "toon_head", "toon_arm", "toon_leg" and "toon_sword".
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"

namespace volarix {
namespace {

using vx::Vec3;
using vx::Vec4;
using vx::meshgen::Builder;
using vx::meshgen::Rgb;
using vx::meshgen::TRS;

const Vec4 kSkin = Rgb(0xFFCC99), kShirt = Rgb(0x1E88E5), kShirtDark = Rgb(0x1565C0), kTrousers = Rgb(0x5D4037),
           kBoot = Rgb(0x3E2723), kBelt = Rgb(0xFFC107), kHair = Rgb(0xE65100), kWhite = Rgb(0xFFFFFF),
           kPupil = Rgb(0x212121), kMouth = Rgb(0xB71C1C), kNose = Rgb(0xFFAB91), kHandle = Rgb(0x6D4C41),
           kBlade = Rgb(0xD7CCC8);

// Hips at the origin, shoulders about 0.52 above.
void Torso(Builder& b) {
  b.Box(Vec3(0, 0.02f, 0), Vec3(0.34f, 0.16f, 0.22f), kTrousers);
  b.Box(Vec3(0, 0.11f, 0), Vec3(0.36f, 0.05f, 0.24f), kBelt);
  b.Sphere(Vec3(0, 0.33f, 0), Vec3(0.21f, 0.26f, 0.15f), 14, 10, kShirt, true);
  b.Sphere(Vec3(0, 0.5f, 0), Vec3(0.25f, 0.07f, 0.13f), 12, 6, kShirtDark, true);  // shoulders
}

// Neck at the origin; a big round head above it.
void Head(Builder& b) {
  b.Cylinder(Vec3(0, -0.02f, 0), 0.06f, 0.055f, 0.1f, 10, kSkin);
  b.Sphere(Vec3(0, 0.24f, 0), Vec3(0.2f, 0.21f, 0.19f), 18, 12, kSkin, true);
  b.Sphere(Vec3(0, 0.33f, -0.03f), Vec3(0.21f, 0.14f, 0.19f), 14, 8, kHair, true);  // hair
  b.Push(TRS(Vec3(0.02f, 0.45f, -0.02f), Vec3(-15, 0, -20)));
  b.Cylinder(Vec3(0), 0.05f, 0.0f, 0.12f, 6, kHair);  // a tuft
  b.Pop();
  for (float x : {-0.075f, 0.075f}) {
    b.Sphere(Vec3(x, 0.26f, 0.155f), Vec3(0.05f, 0.06f, 0.04f), 10, 8, kWhite, true);
    b.Sphere(Vec3(x * 1.05f, 0.255f, 0.19f), Vec3(0.022f), 8, 6, kPupil, true);
  }
  b.Sphere(Vec3(0, 0.2f, 0.19f), Vec3(0.035f), 8, 6, kNose, true);
  b.Box(Vec3(0, 0.12f, 0.165f), Vec3(0.09f, 0.02f, 0.02f), kMouth);
}

// Shoulder at the origin, hanging down -y.
void Arm(Builder& b) {
  b.Sphere(Vec3(0), Vec3(0.07f), 10, 8, kShirtDark, true);
  b.Cylinder(Vec3(0, -0.28f, 0), 0.05f, 0.058f, 0.28f, 10, kShirt);
  b.Cylinder(Vec3(0, -0.5f, 0), 0.042f, 0.048f, 0.22f, 10, kSkin);
  b.Sphere(Vec3(0, -0.54f, 0.01f), Vec3(0.065f, 0.07f, 0.06f), 10, 8, kSkin, true);
}

// Hip joint at the origin, down to the sole at about -0.92.
void Leg(Builder& b) {
  b.Cylinder(Vec3(0, -0.44f, 0), 0.062f, 0.08f, 0.44f, 10, kTrousers);
  b.Cylinder(Vec3(0, -0.84f, 0), 0.05f, 0.062f, 0.4f, 10, kTrousers);
  b.Box(Vec3(0, -0.87f, 0.04f), Vec3(0.13f, 0.1f, 0.25f), kBoot);
}

// Held at the grip (origin); the blade points along +z.
void Sword(Builder& b) {
  b.Push(TRS(Vec3(0), Vec3(90, 0, 0)));
  b.Cylinder(Vec3(0, -0.08f, 0), 0.022f, 0.022f, 0.16f, 8, kHandle);
  b.Box(Vec3(0, 0.09f, 0), Vec3(0.16f, 0.03f, 0.04f), kBelt);
  b.TaperedBox(Vec3(0, 0.38f, 0), Vec3(0.06f, 0.56f, 0.02f), {0.25f, 1}, kBlade);
  b.Pop();
}

// Registered before main: the character's template finds its parts by these names.
[[maybe_unused]] const bool kRegistered = [] {
  vx::meshes::Register("mesh/toon_torso", Torso);
  vx::meshes::Register("mesh/toon_head", Head);
  vx::meshes::Register("mesh/toon_arm", Arm);
  vx::meshes::Register("mesh/toon_leg", Leg);
  vx::meshes::Register("mesh/toon_sword", Sword);
  return true;
}();

}  // namespace
}  // namespace volarix
