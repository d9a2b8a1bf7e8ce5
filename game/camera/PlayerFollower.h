// PlayerFollower, TrailFollower, CameraZoomFollowUp: objects carried along with a target at
// fixed offsets, late in the frame.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
class Camera;
}  // namespace vx

namespace volarix {

class PlayerFollower : public vx::Component {
  VX_CLASS(PlayerFollower, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, mTargetToFollow);
  VX_FIELD(bool, keepYAxisAtConstantHeight, false);
  VX_FIELD(bool, keepZAxisAtConstantHeight, false);
  VX_FIELD(bool, keepXAxisAtConstantHeight, false);

  void Start() override;
  void LateUpdate() override;

 private:
  vx::Vec3 initialPos{0, 0, 0};
};

}  // namespace volarix
