// The built-in meshes: the primitives, generated in code, and the table of generators that
// others (the game's models) register under their own "mesh/..." names.
#include <cmath>
#include <functional>
#include <algorithm>
#include <map>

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
  b.QuadUV(Vec3(0.5f, -0.5f, 0), Vec3(-0.5f, -0.5f, 0), Vec3(-0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), kWhite, {1, 0},
           {0, 0}, {0, 1}, {1, 1});
}
void GroundMesh(Builder& b) {
  b.QuadUV(Vec3(-0.5f, 0, -0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, -0.5f), kWhite, {0, 0},
           {0, 1}, {1, 1}, {1, 0});
}
void TorusMesh(Builder& b) { b.Torus(0.5f, 0.08f, 40, 10, kWhite); }

using Generator = meshes::Generator;

std::map<std::string, Generator>& Table() {
  static std::map<std::string, Generator> table = {
      {"mesh/cube", Cube},     {"mesh/sphere", SphereMesh}, {"mesh/cylinder", CylinderMesh}, {"mesh/cone", ConeMesh},
      {"mesh/quad", QuadMesh}, {"mesh/ground", GroundMesh}, {"mesh/torus", TorusMesh},
  };
  return table;
}

}  // namespace

namespace meshes {

void Register(const std::string& path, Generator build) { Table()[path] = std::move(build); }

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
  // The builder grows its lists as it goes (up to twice the room needed); the mesh keeps them
  // for its whole life, so give the slack back.
  m->vertices.shrink_to_fit();
  m->indices.shrink_to_fit();
  m->MarkChanged();
  return m;
}

}  // namespace meshes
}  // namespace vx
