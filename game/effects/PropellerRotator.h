// PropellerRotator: spins its object about its own y axis by a fixed angle every frame (so
// faster at higher frame rates).
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class PropellerRotator : public vx::Component {
  VX_CLASS(PropellerRotator, vx::Component)
 public:
  VX_FIELD(float, RotationSpeed, 60);
  void Update() override;
};

}  // namespace volarix
