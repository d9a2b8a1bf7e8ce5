/*
 * Writes a single log line at Start and, despite the name, scales nothing. The orthographic size
 * is logged as 0 when there is no main camera.
 */
#include "game/effects/scaleToScreen.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"

namespace volarix {

void scaleToScreen::Start() {
  vx::Camera* cam = vx::Camera::main();
  float size = cam ? cam->orthographicSize : 0.0f;
  vx::Logf("orthographicSize: " VX_FLOAT " Width: %d Height: %d", size, vx::Engine::Get().screenWidth(),
           vx::Engine::Get().screenHeight());
}

VX_REGISTER(scaleToScreen)

}  // namespace volarix
