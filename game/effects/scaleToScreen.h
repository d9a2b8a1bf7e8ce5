// scaleToScreen: logs the main camera's orthographic size and the screen size once.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class scaleToScreen : public vx::Component {
  VX_CLASS(scaleToScreen, vx::Component)
 public:
  void Start() override;
};

}  // namespace volarix
