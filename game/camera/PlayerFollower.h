// PlayerFollower, TrailFollower, CameraZoomFollowUp: objects carried along with a target at
// fixed offsets, late in the frame.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
template <class T>
class ClassBuilder;
class Camera;
}  // namespace vx

namespace volarix {

class PlayerFollower : public vx::Component {
  VX_CLASS(PlayerFollower, vx::Component)
 public:
  vx::Ref<vx::GameObject> mTargetToFollow;
  bool keepYAxisAtConstantHeight = false;
  bool keepZAxisAtConstantHeight = false;
  bool keepXAxisAtConstantHeight = false;

  void Start() override;
  void LateUpdate() override;
  static void Describe(vx::ClassBuilder<PlayerFollower>& c);

 private:
  vx::Vec3 initialPos{0, 0, 0};
};

}  // namespace volarix
