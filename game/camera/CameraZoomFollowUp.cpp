#include "game/camera/CameraZoomFollowUp.h"

#include "engine/data/class_builder.h"
#include "engine/render/camera.h"

namespace volarix {

void CameraZoomFollowUp::LateUpdate() {
  if (!mTargetToFollow) return;
  transform()->SetPosition(mTargetToFollow->transform()->position() + vx::Vec3(0, 0.5f, 1));
}

void CameraZoomFollowUp::Describe(vx::ClassBuilder<CameraZoomFollowUp>& c) {
  c.Field("m_Camera_SelfPointer", &CameraZoomFollowUp::m_Camera_SelfPointer)
      .Field("mTargetToFollow", &CameraZoomFollowUp::mTargetToFollow);
}

VX_REGISTER(CameraZoomFollowUp)

}  // namespace volarix
