#include "game/effects/PropellerRotator.h"

#include "engine/data/class_builder.h"

namespace volarix {

void PropellerRotator::Update() { transform()->Rotate(vx::Vec3(0, RotationSpeed, 0), vx::Space::Self); }

void PropellerRotator::Describe(vx::ClassBuilder<PropellerRotator>& c) {
  c.Field("RotationSpeed", &PropellerRotator::RotationSpeed);
}

VX_REGISTER(PropellerRotator)

}  // namespace volarix
