// The GL copies of meshes, textures and render targets.
#include "engine/render/gpu_cache.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/registry.h"

namespace vx {

namespace {

// Normals averaged over every face meeting at a position: the outline hull stays closed
// where flat faces meet at an angle.
std::vector<Vec3> SmoothNormals(const Mesh& m) {
  // Positions are rounded to 1/10000 of a unit, so corners that differ only by float noise land on
  // one key: x = 0.50001 and x = 0.5 both give 5000. The scaled value has to fit an int, which
  // holds for coordinates up to about 214748 units either way.
  struct Key {
    int x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    // Each axis passes through uint32_t first so that a negative coordinate doesn't sign-extend
    // into the upper half of size_t. Keys that collide are still told apart by operator==.
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(static_cast<uint32_t>(k.x)) * 73856093u) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.y)) * 19349663u) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.z)) * 83492791u);
    }
  };
  std::unordered_map<Key, Vec3, KeyHash> sum;
  auto key = [](const Vec3& p) {
    return Key{static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
               static_cast<int>(std::lround(p.z * 1e4f))};
  };
  // Each vertex adds its normal as it stands, with no weighting by face area. At a cube edge,
  // (1,0,0) and (0,1,0) sum to (1,1,0), and both vertices get about (0.707, 0.707, 0).
  for (const Vertex& v : m.vertices) sum[key(v.position)] += v.normal;
  std::vector<Vec3> out(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) out[i] = math::Normalized(sum[key(m.vertices[i].position)]);
  return out;
}


}  // namespace

// Needs the GL context current. An id with no entry belongs to an asset that was never drawn, and
// is passed over.
void GpuCache::DrainReleased() {
  auto& q = render_detail::Released();
  for (uint64_t id : q.meshes) {
    auto it = meshes.find(id);
    if (it == meshes.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes.erase(it);
  }
  // Render textures are queued here as textures, so each id is looked up in both maps.
  for (uint64_t id : q.textures) {
    if (auto it = textures.find(id); it != textures.end()) {
      glDeleteTextures(1, &it->second.tex);
      textures.erase(it);
    }
    if (auto it = targets.find(id); it != targets.end()) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteTextures(1, &it->second.color);
      glDeleteRenderbuffers(1, &it->second.depth);
      targets.erase(it);
    }
  }
  // Emptied so that the next call doesn't go through the same ids again.
  q.meshes.clear();
  q.textures.clear();
}

// The pointer stays good while other meshes are added, since unordered_map doesn't move its
// elements, but it dies when DrainReleased or Clear drops the entry.
GpuMesh* GpuCache::Upload(const Mesh& m) {
  GpuMesh& g = meshes[m.id()];
  // The vao test matters as well as the version: a new entry starts at version 0, which could
  // equal the mesh's own.
  if (g.vao && g.version == m.version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  std::vector<Vec3> smooth = SmoothNormals(m);
  std::vector<float> data;
  // 15 floats a vertex: position 3, normal 3, uv 2, colour 4, smoothed normal 3.
  data.reserve(m.vertices.size() * 15);
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vertex& v = m.vertices[i];
    data.insert(data.end(),
                {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y,
                 v.color.x, v.color.y, v.color.z, v.color.w, smooth[i].x, smooth[i].y, smooth[i].z});
  }
  // The vertex array is bound first because it records the index buffer binding and the attribute
  // layout made below.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 15 * sizeof(float);
  // Must follow the order of the insert above and add up to the stride. The attributes start at
  // floats 0, 3, 6, 8 and 12, which is bytes 0, 12, 24, 32 and 48.
  const int sizes[5] = {3, 3, 2, 4, 3};
  size_t off = 0;
  for (int a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off * sizeof(float)));
    off += sizes[a];
  }
  // Unbound so that a later index buffer binding can't change this mesh's.
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  g.version = m.version();
  return &g;
}

// A render texture gives white until Target has made its buffers. The member white must be set
// before nullptr is passed, and must be an ordinary texture, or the fallback would call itself
// without end. Only an upload binds the texture; a cached one is just returned.
GLuint GpuCache::TextureId(const Texture* t) {
  if (!t) t = white.get();
  if (t->isRenderTexture()) {
    auto it = targets.find(t->id());
    return it == targets.end() ? TextureId(white.get()) : it->second.color;
  }
  GpuTexture& g = textures[t->id()];
  if (g.tex && g.version == t->version()) return g.tex;
  if (!g.tex) glGenTextures(1, &g.tex);
  glBindTexture(GL_TEXTURE_2D, g.tex);
  // Rows are packed without padding: a 5 pixel RGB24 row is 15 bytes, where GL's default alignment
  // of 4 would step 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool rgb = t->format() == TextureFormat::RGB24;
  if (t->width() > 0 && t->height() > 0)
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, t->width(), t->height(), 0, rgb ? GL_RGB : GL_RGBA,
                 GL_UNSIGNED_BYTE, t->pixels().data());
  GLint wrap = t->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  bool point = t->filterMode == FilterMode::Point;
  if (t->mipmaps() && !point) {
    // The smaller levels are made here rather than by glGenerateMipmap: llvmpipe's mipmap
    // pass compiles a shader of its own and keeps it for the context's life (about 0.5 MiB).
    const int channels = rgb ? 3 : 4;
    // level owns the bytes src points at, so it has to outlive the making of next; the swap then
    // hands the new level over.
    std::vector<uint8_t> level, next;
    const uint8_t* src = t->pixels().data();
    int w = t->width(), h = t->height();
    // Mipmap filtering needs the chain complete down to 1x1: an 8x2 image takes 4x1, 2x1 and 1x1.
    for (GLint l = 1; (w > 1 || h > 1) && w > 0 && h > 0; ++l) {
      int nw = 0, nh = 0;
      next = textures::NextMipLevel(src, w, h, channels, &nw, &nh);
      glTexImage2D(GL_TEXTURE_2D, l, rgb ? GL_RGB8 : GL_RGBA8, nw, nh, 0, rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                   next.data());
      level.swap(next);
      src = level.data();
      w = nw;
      h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // Has to be set, as GL's default filter expects mipmaps and the texture would be incomplete
    // without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  g.version = t->version();
  // Comes last because the base level and the mip chain both read the pixels.
  t->ReleaseUploadedPixels();  // an image file's pixels come back from the file if ever read
  return g.tex;
}

// A changed size keeps the GL names and gives them new storage, so the old picture is lost. The
// frame buffer is left bound only when it was made or resized here.
GpuTarget* GpuCache::Target(RenderTexture* rt) {
  GpuTarget& g = targets[rt->id()];
  if (g.fbo && g.w == rt->width() && g.h == rt->height()) return &g;
  if (!g.fbo) {
    glGenFramebuffers(1, &g.fbo);
    glGenTextures(1, &g.color);
    glGenRenderbuffers(1, &g.depth);
  }
  g.w = rt->width();
  g.h = rt->height();
  glBindTexture(GL_TEXTURE_2D, g.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.w, g.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.w, g.h);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log("render texture: incomplete frame buffer");
  return &g;
}

// The maps still hold the deleted names afterwards, and Upload or TextureId would hand them out as
// current, so Clear has to come before either is used again.
void GpuCache::ReleaseAll() {
  for (auto& [id, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
  for (auto& [id, t] : targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
}

// Makes no GL calls, so names not deleted beforehand are lost. white is kept, and is uploaded
// again when next asked for.
void GpuCache::Clear() {
  meshes.clear();
  textures.clear();
  targets.clear();
}

}  // namespace vx
