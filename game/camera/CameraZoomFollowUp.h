// CameraZoomFollowUp: keeps its object at a fixed offset above and ahead of the target.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vx {
template <class T>
class ClassBuilder;
class Camera;
}  // namespace vx

namespace volarix {

class CameraZoomFollowUp : public vx::Component {
  VX_CLASS(CameraZoomFollowUp, vx::Component)
 public:
  vx::Ref<vx::Camera> m_Camera_SelfPointer;  // kept for the scene; not used
  vx::Ref<vx::GameObject> mTargetToFollow;
  void LateUpdate() override;
  static void Describe(vx::ClassBuilder<CameraZoomFollowUp>& c);
};

}  // namespace volarix
