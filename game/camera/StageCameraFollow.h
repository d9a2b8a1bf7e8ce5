// StageCameraFollow: keeps a showcase stand's camera on the model it shows. The hangar's first
// plane flies its showcase paths (PlaneAnimator), which carry it round the stand; a camera that
// stood still saw it wander about its box and out at the sides. This one moves with the model:
// it keeps its own direction and its distance along it, and puts the middle of whichever of
// `targets` is shown in the middle of its picture, so the loops and rolls still show.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class StageCameraFollow : public vx::Component {
  VX_CLASS(StageCameraFollow, vx::Component)
 public:
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, targets);  // the models; the first shown is framed
  // How far ahead of the camera, along its view, the model's middle stays; 0: as far as the
  // first model seen stands.
  VX_FIELD(float, depth, 0);

  void LateUpdate() override;

  // The middle of the drawn parts of `target`; false when nothing of it is drawn.
  static bool DrawnCentre(const vx::GameObject& target, vx::Vec3* centre);
};

}  // namespace volarix
