// MyPrefab: on the root of every course piece. Records the piece's measured size and the z
// at which it ends, and holds the piece's power-up pickup children (all inactive in the
// template; the course generator shows at most one).
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace volarix {

class MyPrefab : public vx::Component {
  VX_CLASS(MyPrefab, vx::Component)
 public:
  VX_FIELD(vx::Vec3, boundary, 0, 0, 0);
  VX_FIELD(bool, prefabCanBeRotated, false);
  VX_FIELD(bool, fixPlacementX, false);
  VX_FIELD(float, zPosOfMyPlacement, 0);
  VX_FIELD(int, autoPathAnimIndex, -1);
  VX_FIELD(int, changeCameraIndex, -1);
  VX_FIELD(float, cameraSpeed, 0);
  VX_FIELD(bool, makeFlyOverUpAfterAnim, false);
  VX_FIELD(bool, isPowerUpPrefab, false);
  VX_FIELD(vx::Ref<vx::GameObject>, powerAuto);
  VX_FIELD(vx::Ref<vx::GameObject>, powerFly);
  VX_FIELD(vx::Ref<vx::GameObject>, powerMagnet);
  VX_FIELD(vx::Ref<vx::GameObject>, powerNitrox);
  VX_FIELD(vx::Ref<vx::GameObject>, powerShield);

  void DisablePowerUps();
};

}  // namespace volarix
