// Mesh data and its identity for the renderer's upload cache.
#include "engine/render/mesh.h"

#include <atomic>

#include "engine/render/registry.h"

namespace vx {

namespace {
// Starts at 1 and only counts up, so 0 is never handed out as an id.
std::atomic<uint64_t> g_nextResourceId{1};
}

uint64_t NextRenderResourceId() { return g_nextResourceId++; }

Mesh::Mesh() : id_(NextRenderResourceId()) {}

Mesh::~Mesh() {
  auto& q = render_detail::Released();
  // Only the id is queued, because the Mesh itself is gone by the time the queue is drained.
  if (q.enabled) q.meshes.push_back(id_);
}

void Mesh::MarkChanged() {
  if (vertices.empty()) {
    // With no vertices there is no vertices[0] to start from.
    bounds_ = Bounds();
  } else {
    Vec3 mn = vertices[0].position, mx = mn;
    for (const Vertex& v : vertices) {
      mn = glm::min(mn, v.position);
      mx = glm::max(mx, v.position);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
  }
  ++version_;
}

}  // namespace vx
