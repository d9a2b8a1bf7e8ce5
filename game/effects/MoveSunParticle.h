// MoveSunParticle: keeps the sun's effect at height 0, far ahead of the followed object.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class MoveSunParticle : public vx::Component {
  VX_CLASS(MoveSunParticle, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, mTargetToFollow);
  void LateUpdate() override;
};

}  // namespace volarix
