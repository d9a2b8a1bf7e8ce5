// ShrinkNearCamera: draws its object smaller as it comes close to the main camera, so a coin
// the plane flies into never fills the view. The flight camera rides one unit behind a plane
// smaller than a coin, and a coin is taken only when it is about 3 units from the plane: in the
// frames before, a coin drawn at full size covered about 40 % of the screen. Only the drawing
// shrinks; the pickup's volume sits on its holder and keeps its size.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class ShrinkNearCamera : public vx::Component {
  VX_CLASS(ShrinkNearCamera, vx::Component)
 public:
  // From this far from the camera on, the object keeps its own scale; nearer, it shrinks in
  // step with the distance, so it never looks larger than it does from here.
  VX_FIELD(float, fullSizeDistance, 14);
  VX_FIELD(float, smallestScale, 0.2f);  // of its own scale, right at the camera

  void Awake() override;
  void LateUpdate() override;

 private:
  vx::Vec3 ownScale_{1, 1, 1};
};

}  // namespace volarix
