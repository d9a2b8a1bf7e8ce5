// CameraZoomFollowUp: keeps its object at a fixed offset above and ahead of the target.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vx {
class Camera;
}  // namespace vx

namespace volarix {

class CameraZoomFollowUp : public vx::Component {
  VX_CLASS(CameraZoomFollowUp, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::Camera>, m_Camera_SelfPointer);  // kept for the scene; not used
  VX_FIELD(vx::Ref<vx::GameObject>, mTargetToFollow);
  void LateUpdate() override;
};

}  // namespace volarix
