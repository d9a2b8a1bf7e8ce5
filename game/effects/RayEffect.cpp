#include "game/effects/RayEffect.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"

namespace volarix {

void RayEffect::Update() {
  if (vx::Engine::SkipsDrawingOnlyWork()) return;
  transform()->Rotate(vx::Vec3(0, 0, 1), 90.0f * vx::Time::smoothDeltaTime(), vx::Space::World);
  // Game time, so the pulse stands still while the game is paused.
  scale = (Min + Max) * std::sin(2.0f * vx::Time::time()) + 1.0f;
  transform()->SetLocalScale(vx::Vec3(scale, scale, scale));
}

VX_REGISTER(RayEffect)

}  // namespace volarix
