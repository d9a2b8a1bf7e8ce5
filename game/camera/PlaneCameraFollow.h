// PlaneCameraFollow: the flight camera. Behind and above the plane while it flies; after a
// crash it pulls back and up from the wreck (easing to crashDistance behind, crashHeight above)
// so the wreck shows through the explosion, and keeps it in view until the countdown runs out.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class ToonPlane;
class PlayerData;

class PlaneCameraFollow : public vx::Component {
  VX_CLASS(PlaneCameraFollow, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, mTargetToFollow);  // the plane's object (its transform is followed)
  VX_FIELD(float, distance, 1);
  VX_FIELD(float, height, 0.2f);
  VX_FIELD(float, crashDistance, 14);
  VX_FIELD(float, crashHeight, 5);
  VX_FIELD(float, crashPullBack, 4);  // per second: how fast the camera eases to its crash place

  void Start() override;
  void LateUpdate() override;

 private:
  vx::Ref<ToonPlane> toonPlaneScript;
  PlayerData* mPlayerData = nullptr;
};

}  // namespace volarix
