/*
 * Turns the object towards the main camera on each update, leaving its rotation untouched without
 * a camera or while drawing-only work is skipped.
 */
#include "game/effects/FaceCameraAlways.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"

namespace volarix {

void FaceCameraAlways::Update() {
  vx::Camera* cam = vx::Camera::main();
  if (!cam || vx::Engine::SkipsDrawingOnlyWork()) return;
  transform()->LookAt(cam->transform()->position(), vx::Vec3(0, -1, 0));
}

VX_REGISTER(FaceCameraAlways)

}  // namespace volarix
