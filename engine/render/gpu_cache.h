// Internal to the render module: the GL copies of meshes, textures and render targets, made
// the first time something draws them, remade when their version changes, freed when their
// asset goes (the release queue) or the window closes.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "engine/render/render_gl.h"
#include "engine/render/texture.h"

namespace vx {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  uint32_t version = 0;
};

struct GpuTexture {
  GLuint tex = 0;
  uint32_t version = 0;
};

struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

class GpuCache {
 public:
  // Frees the GL objects of assets released since the last call.
  void DrainReleased();
  GpuMesh* Upload(const Mesh& m);
  // The GL texture for t (a plain white one for nullptr; a render texture's colour buffer).
  GLuint TextureId(const Texture* t);
  GpuTarget* Target(RenderTexture* rt);
  // Deletes every GL object (the context is current); Clear then forgets them.
  void ReleaseAll();
  void Clear();

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::unordered_map<uint64_t, GpuTarget> targets;
  std::shared_ptr<Texture> white;
};

}  // namespace vx
