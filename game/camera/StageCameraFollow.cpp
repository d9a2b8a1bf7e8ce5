// StageCameraFollow: the camera rides with the shown model at the depth it first saw it at.
#include "game/camera/StageCameraFollow.h"

#include "engine/data/class_builder.h"
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/renderer_component.h"

namespace volarix {

// Merges the bounds of the mesh renderers into one box; the radius is half its diagonal. The first
// box seeds lo and hi, so the world origin is not counted in. On false, the outputs stay
// untouched.
bool StageCameraFollow::DrawnCentre(const vx::GameObject& target, vx::Vec3* centre, float* radius) {
  bool any = false;
  vx::Vec3 lo(0), hi(0);
  for (vx::MeshRenderer* r : target.GetComponentsInChildren<vx::MeshRenderer>()) {
    const vx::Bounds b = r->bounds();
    lo = any ? glm::min(lo, b.min()) : b.min();
    hi = any ? glm::max(hi, b.max()) : b.max();
    any = true;
  }
  if (any) *centre = (lo + hi) * 0.5f;
  if (any && radius) *radius = glm::length(hi - lo) * 0.5f;
  return any;
}

void StageCameraFollow::LateUpdate() {
  size_t shown = targets.size();
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i] && targets[i]->activeInHierarchy()) {
      shown = i;
      break;
    }
  vx::Vec3 c;
  float r = 0;
  const vx::Camera* cam = GetComponent<vx::Camera>();
  if (shown == targets.size() || !cam || !DrawnCentre(*targets[shown], &c, &r)) return;
  // Resizing keeps radii already measured and gives new targets 0, which means not yet measured.
  radius_.resize(targets.size(), 0.0f);
  if (radius_[shown] <= 0) radius_[shown] = r;
  const float halfView = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  if (radius_[shown] <= 0 || halfView <= 0 || fill <= 0) return;
  // With radius 3, fill 0.6 and a 90 degree view, halfView is 1 and the camera stands 3 / 0.6 = 5
  // units back.
  transform()->SetPosition(c - transform()->forward() * (radius_[shown] / (fill * halfView)));
}

VX_REGISTER(StageCameraFollow)

}  // namespace volarix
