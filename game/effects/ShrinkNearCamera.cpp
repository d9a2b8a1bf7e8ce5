// ShrinkNearCamera: the scale follows the distance to the main camera.
#include "game/effects/ShrinkNearCamera.h"

#include <algorithm>

#include "engine/data/class_builder.h"
#include "engine/render/camera.h"

namespace volarix {

// Later scales are all computed from this one, so the shrinking never compounds from frame to
// frame.
void ShrinkNearCamera::Awake() { ownScale_ = transform()->localScale(); }

void ShrinkNearCamera::LateUpdate() {
  const vx::Camera* cam = vx::Camera::main();
  if (!cam || fullSizeDistance <= 0) return;
  const float d = glm::length(cam->transform()->position() - transform()->position());
  // With the defaults, 7 units away gives 0.5 and 1 unit gives the floor, 0.2. The inner min keeps
  // the lower bound from exceeding the upper, which std::clamp requires.
  const float k = std::clamp(d / fullSizeDistance, std::min(smallestScale, 1.0f), 1.0f);
  const vx::Vec3 wanted = ownScale_ * k;
  if (transform()->localScale() != wanted) transform()->SetLocalScale(wanted);
}

VX_REGISTER(ShrinkNearCamera)

}  // namespace volarix
