// TrailFollower: keeps its object half a unit ahead of the target (a trail's emitter).
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class TrailFollower : public vx::Component {
  VX_CLASS(TrailFollower, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, mTargetToFollow);
  void LateUpdate() override;
};

}  // namespace volarix
