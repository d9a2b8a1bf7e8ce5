// CameraCallbacks: entry points a camera path calls by name from its events. The end of an
// intro path can call start_camera_anim_ends to let the plane fly a tenth of a second later.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace vx {
class Camera;
}  // namespace vx

namespace volarix {

class CameraCallbacks : public vx::Component {
  VX_CLASS(CameraCallbacks, vx::Component)
 public:
  // Kept for the scene; the callbacks do not use them.
  VX_FIELD(vx::Ref<vx::Camera>, nextCamera);
  VX_FIELD(vx::Ref<vx::Camera>, firstCamera);
  VX_FIELD(float, smooth, 2);

  void start_camera_anim_ends();
  void startPlaneFly();

  static void Describe(vx::ClassBuilder<CameraCallbacks>& c);
};

}  // namespace volarix
