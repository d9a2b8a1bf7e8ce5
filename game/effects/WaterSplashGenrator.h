// WaterSplashGenrator: a marker on water-splash holders; no fields, no behaviour.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class WaterSplashGenrator : public vx::Component {
  VX_CLASS(WaterSplashGenrator, vx::Component)
};

}  // namespace volarix
