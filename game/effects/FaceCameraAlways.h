// FaceCameraAlways: keeps its object's forward axis on the main camera, upside down (world
// down as its up).
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class FaceCameraAlways : public vx::Component {
  VX_CLASS(FaceCameraAlways, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, playerToLookAt);  // kept for the scene; not read
  void Update() override;
};

}  // namespace volarix
