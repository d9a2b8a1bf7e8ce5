// Meshes: triangle lists with per-vertex colour, shared as assets by path.
//
//   auto m = vx::AssetStore::Get().Load<vx::Mesh>("mesh/sphere");   // a built-in model
//   renderer->mesh = m;
//
// Every built-in mesh ("mesh/..." paths, listed in docs/render.md: the engine's primitives and
// the models the game registers with meshes::Register) is generated in code the first time
// it is asked for and carries its own cartoon colours in the vertex colours, so a
// plain white "mat/toon" material shows it as designed; a material colour tints it.
// Meshes are plain data: nothing here needs a window. The renderer uploads a mesh the first
// time it draws it and again whenever version() changes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/math/vmath.h"

namespace vx {

struct Vertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0, 0};
  Vec4 color{1, 1, 1, 1};
};

class Mesh : public Asset {
 public:
  Mesh();
  ~Mesh() override;

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

  // Call after editing vertices or indices: recomputes bounds and makes the renderer re-upload.
  void MarkChanged();
  const Bounds& bounds() const { return bounds_; }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }

 private:
  Bounds bounds_;
  uint64_t id_;
  uint32_t version_ = 1;
};

namespace meshgen {
class Builder;
}

namespace meshes {
// The names of every built-in mesh (the primitives and the registered models), sorted.
std::vector<std::string> BuiltInNames();
// Builds a built-in mesh, or nullptr when the name is not one.
std::shared_ptr<Mesh> BuildBuiltIn(const std::string& path);
// A model generated in code under `path` ("mesh/..."), built by `build` the first time the
// path is loaded. The engine has the primitives (cube, sphere, cylinder, cone, quad, ground,
// torus); the game registers its models this way. A second registration replaces the first.
using Generator = std::function<void(meshgen::Builder&)>;
void Register(const std::string& path, Generator build);
}  // namespace meshes

}  // namespace vx
