// StageCameraFollow: keeps a showcase stand's camera on the model it shows. The hangar's first
// plane flies its showcase paths (PlaneAnimator), which carry it round the stand; a camera that
// stood still saw it wander about its box and out at the sides. This one moves with the model:
// it keeps its own direction, puts the middle of whichever of `targets` is shown in the middle
// of its picture, and stands as far off as makes that model fill `fill` of the picture's
// height (each model measured once, as first seen), so the loops and rolls still show and a
// small model is not lost in the box.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class StageCameraFollow : public vx::Component {
  VX_CLASS(StageCameraFollow, vx::Component)
 public:
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, targets);  // the models; the first shown is framed
  VX_FIELD(float, fill, 0.6f);                              // of the picture's height, by the model's bounding sphere

  void LateUpdate() override;

  // The middle of the drawn parts of `target`; false when nothing of it is drawn.
  static bool DrawnCentre(const vx::GameObject& target, vx::Vec3* centre, float* radius = nullptr);

 private:
  std::vector<float> radius_;  // per target, as first seen; 0: not seen yet
};

}  // namespace volarix
