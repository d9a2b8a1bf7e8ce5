#include "game/camera/TrailFollower.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"

namespace volarix {

void TrailFollower::LateUpdate() {
  if (!mTargetToFollow) return;
  vx::Vec3 p = mTargetToFollow->transform()->position() + vx::Vec3(0, 0, 0.5f);
  // The trail is only its wing-tip particles: with nothing drawn it need not move (the line stays).
  if (!vx::Engine::SkipsDrawingOnlyWork()) transform()->SetPosition(p);
  vx::Logf(vx::LogLevel::Debug, "trailPos :(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
}

VX_REGISTER(TrailFollower)

}  // namespace volarix
