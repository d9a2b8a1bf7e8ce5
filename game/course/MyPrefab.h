// MyPrefab: on the root of every course piece. Records the piece's measured size and the z
// at which it ends, and holds the piece's power-up pickup children (all inactive in the
// template; the course generator shows at most one).
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
template <class T>
class ClassBuilder;
}  // namespace vx

namespace volarix {

class MyPrefab : public vx::Component {
  VX_CLASS(MyPrefab, vx::Component)
 public:
  vx::Vec3 boundary{0, 0, 0};
  bool prefabCanBeRotated = false;
  bool fixPlacementX = false;
  float zPosOfMyPlacement = 0;
  int autoPathAnimIndex = -1;
  int changeCameraIndex = -1;
  float cameraSpeed = 0;
  bool makeFlyOverUpAfterAnim = false;
  bool isPowerUpPrefab = false;
  vx::Ref<vx::GameObject> powerAuto;
  vx::Ref<vx::GameObject> powerFly;
  vx::Ref<vx::GameObject> powerMagnet;
  vx::Ref<vx::GameObject> powerNitrox;
  vx::Ref<vx::GameObject> powerShield;

  void DisablePowerUps();

  static void Describe(vx::ClassBuilder<MyPrefab>& c);
};

}  // namespace volarix
