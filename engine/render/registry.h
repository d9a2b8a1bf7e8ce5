// Internal: the live render components, kept by their OnEnable/OnDisable so the renderer
// never walks the whole scene graph. Order is activation order.
#pragma once
#include <algorithm>
#include <vector>

namespace vx {
class Renderer;
class Camera;
class Light;
class RenderSettings;
class ParticleSystem;

namespace render_detail {

template <class T>
struct LiveList {
  std::vector<T*> items;
  void Add(T* t) {
    if (std::find(items.begin(), items.end(), t) == items.end()) items.push_back(t);
  }
  void Remove(T* t) {
    auto it = std::find(items.begin(), items.end(), t);
    if (it != items.end()) items.erase(it);
  }
};

struct Registry {
  LiveList<Renderer> renderers;
  LiveList<Camera> cameras;
  LiveList<Light> lights;
  LiveList<RenderSettings> settings;
  LiveList<ParticleSystem> particles;
};

// Process-wide; components remove themselves before they die, so it never holds dead ones.
Registry& Live();

// GPU resources freed with their asset; the renderer drains these once per frame.
struct ReleaseQueue {
  std::vector<uint64_t> meshes;
  std::vector<uint64_t> textures;
  bool enabled = false;  // only collect while a renderer exists
};
ReleaseQueue& Released();

}  // namespace render_detail
}  // namespace vx
