// MyPrefab: piece record; hides every pickup child it has.
#include "game/course/MyPrefab.h"

#include "engine/data/class_builder.h"

namespace volarix {

void MyPrefab::Describe(vx::ClassBuilder<MyPrefab>& c) {
  c.Field("boundary", &MyPrefab::boundary)
      .Field("prefabCanBeRotated", &MyPrefab::prefabCanBeRotated)
      .Field("fixPlacementX", &MyPrefab::fixPlacementX)
      .Field("zPosOfMyPlacement", &MyPrefab::zPosOfMyPlacement)
      .Field("autoPathAnimIndex", &MyPrefab::autoPathAnimIndex)
      .Field("changeCameraIndex", &MyPrefab::changeCameraIndex)
      .Field("cameraSpeed", &MyPrefab::cameraSpeed)
      .Field("makeFlyOverUpAfterAnim", &MyPrefab::makeFlyOverUpAfterAnim)
      .Field("isPowerUpPrefab", &MyPrefab::isPowerUpPrefab)
      .Field("powerAuto", &MyPrefab::powerAuto)
      .Field("powerFly", &MyPrefab::powerFly)
      .Field("powerMagnet", &MyPrefab::powerMagnet)
      .Field("powerNitrox", &MyPrefab::powerNitrox)
      .Field("powerShield", &MyPrefab::powerShield);
}

void MyPrefab::DisablePowerUps() {
  if (!isPowerUpPrefab) return;
  for (vx::Ref<vx::GameObject>* p : {&powerAuto, &powerFly, &powerMagnet, &powerNitrox, &powerShield})
    if (*p) (*p)->SetActive(false);
}

VX_REGISTER(MyPrefab)

}  // namespace volarix
