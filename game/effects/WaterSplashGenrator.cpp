#include "game/effects/WaterSplashGenrator.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(WaterSplashGenrator)

}  // namespace volarix
