/*
 * Carries the object along with its target late in each frame. A set x or y flag keeps the
 * object's own value on that axis, while z follows the target in both cases.
 */
#include "game/camera/PlayerFollower.h"

#include "engine/data/class_builder.h"

namespace volarix {

void PlayerFollower::Start() { initialPos = transform()->position(); }

void PlayerFollower::LateUpdate() {
  if (!mTargetToFollow) return;
  vx::Vec3 t = mTargetToFollow->transform()->position();
  vx::Vec3 o = transform()->position();
  float x = keepXAxisAtConstantHeight ? o.x : t.x;
  float y = keepYAxisAtConstantHeight ? o.y : t.y;
  // The flag selects the offset: with the target at z 100 and a starting z of -3 the result is 97,
  // without the flag 100.5.
  float z = t.z + (keepZAxisAtConstantHeight ? initialPos.z : 0.5f);
  transform()->SetPosition(vx::Vec3(x, y, z));
}

VX_REGISTER(PlayerFollower)

}  // namespace volarix
