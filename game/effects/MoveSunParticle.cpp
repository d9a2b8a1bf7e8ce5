/*
 * Copies the target's x and z in LateUpdate, so a target at (3, 40, 100) puts this object at (3,
 * 0, 606).
 */
#include "game/effects/MoveSunParticle.h"

#include "engine/data/class_builder.h"

namespace volarix {

void MoveSunParticle::LateUpdate() {
  if (!mTargetToFollow) return;
  vx::Vec3 t = mTargetToFollow->transform()->position();
  transform()->SetPosition(vx::Vec3(t.x, 0, t.z + 506));
}

VX_REGISTER(MoveSunParticle)

}  // namespace volarix
