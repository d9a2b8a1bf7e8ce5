// PlayerFxList: a marker on the plane's effect holder; no fields, no behaviour.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class PlayerFxList : public vx::Component {
  VX_CLASS(PlayerFxList, vx::Component)
};

}  // namespace volarix
