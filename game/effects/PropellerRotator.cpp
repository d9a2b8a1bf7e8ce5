/*
 * Adds the same turn on each update, unscaled by frame time, and holds still while drawing-only
 * work is skipped.
 */
#include "game/effects/PropellerRotator.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

void PropellerRotator::Update() {
  if (vx::Engine::SkipsDrawingOnlyWork()) return;
  transform()->Rotate(vx::Vec3(0, RotationSpeed, 0), vx::Space::Self);
}

VX_REGISTER(PropellerRotator)

}  // namespace volarix
