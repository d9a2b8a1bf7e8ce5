// StageCameraFollow: the camera rides with the shown model at the depth it first saw it at.
#include "game/camera/StageCameraFollow.h"

#include "engine/data/class_builder.h"
#include "engine/render/renderer_component.h"

namespace volarix {

bool StageCameraFollow::DrawnCentre(const vx::GameObject& target, vx::Vec3* centre) {
  bool any = false;
  vx::Vec3 lo(0), hi(0);
  for (vx::MeshRenderer* r : target.GetComponentsInChildren<vx::MeshRenderer>()) {
    const vx::Bounds b = r->bounds();
    lo = any ? glm::min(lo, b.min()) : b.min();
    hi = any ? glm::max(hi, b.max()) : b.max();
    any = true;
  }
  if (any) *centre = (lo + hi) * 0.5f;
  return any;
}

void StageCameraFollow::LateUpdate() {
  const vx::GameObject* shown = nullptr;
  for (const auto& t : targets)
    if (t && t->activeInHierarchy()) {
      shown = t.get();
      break;
    }
  vx::Vec3 c;
  if (!shown || !DrawnCentre(*shown, &c)) return;
  const vx::Vec3 forward = transform()->forward();
  if (depth <= 0) depth = glm::dot(c - transform()->position(), forward);
  if (depth <= 0) return;
  transform()->SetPosition(c - forward * depth);
}

VX_REGISTER(StageCameraFollow)

}  // namespace volarix
