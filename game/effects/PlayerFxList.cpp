/*
 * Only registers the empty PlayerFxList component; nothing here runs per frame.
 */
#include "game/effects/PlayerFxList.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(PlayerFxList)

}  // namespace volarix
