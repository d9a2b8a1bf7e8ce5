// CameraCallbacks: path-event targets.
#include "game/camera/CameraCallbacks.h"

#include "engine/data/class_builder.h"
#include "engine/render/camera.h"
#include "game/record/PlayerData.h"

namespace volarix {

VX_REGISTER(CameraCallbacks)

void CameraCallbacks::Describe(vx::ClassBuilder<CameraCallbacks>& c) {
  c.Method("start_camera_anim_ends", &CameraCallbacks::start_camera_anim_ends)
      .Method("startPlaneFly", &CameraCallbacks::startPlaneFly);
}

// The string must stay equal to the name registered in Describe.
void CameraCallbacks::start_camera_anim_ends() { InvokeRepeating("startPlaneFly", 0.1f, 0); }

// Sets the flag that PlaneCameraFollow waits for before it moves the camera. Setting it again
// changes nothing.
void CameraCallbacks::startPlaneFly() { PlayerData::GetInstance()->mStartFly = true; }

}  // namespace volarix
