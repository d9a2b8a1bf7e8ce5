// ShowTutorial: data of a tutorial trigger; the plane controller acts on it.
#include "game/flight/ShowTutorial.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(ShowTutorial)

}  // namespace volarix
