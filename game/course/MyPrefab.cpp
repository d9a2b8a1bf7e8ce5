// MyPrefab: piece record; hides every pickup child it has.
#include "game/course/MyPrefab.h"

#include "engine/data/class_builder.h"

namespace volarix {

void MyPrefab::DisablePowerUps() {
  if (!isPowerUpPrefab) return;
  for (vx::Ref<vx::GameObject>* p : {&powerAuto, &powerFly, &powerMagnet, &powerNitrox, &powerShield})
    if (*p) (*p)->SetActive(false);
}

VX_REGISTER(MyPrefab)

}  // namespace volarix
