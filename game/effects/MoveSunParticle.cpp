#include "game/effects/MoveSunParticle.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

void MoveSunParticle::LateUpdate() {
  // The sun (its glow and rays) is only ever seen.
  if (!mTargetToFollow || vx::Engine::SkipsDrawingOnlyWork()) return;
  vx::Vec3 t = mTargetToFollow->transform()->position();
  transform()->SetPosition(vx::Vec3(t.x, 0, t.z + 506));
}

VX_REGISTER(MoveSunParticle)

}  // namespace volarix
