/*
 * Adds (0, 0.5, 1) to the target's position late in each frame; without a target the object stays
 * where it is.
 */
#include "game/camera/CameraZoomFollowUp.h"

#include "engine/data/class_builder.h"
#include "engine/render/camera.h"

namespace volarix {

void CameraZoomFollowUp::LateUpdate() {
  if (!mTargetToFollow) return;
  transform()->SetPosition(mTargetToFollow->transform()->position() + vx::Vec3(0, 0.5f, 1));
}

VX_REGISTER(CameraZoomFollowUp)

}  // namespace volarix
