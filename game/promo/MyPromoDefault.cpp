/*
 * Registers MyPromoDefault with the engine; the class has no other out-of-line code.
 */
#include "game/promo/MyPromoDefault.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(MyPromoDefault)

}  // namespace volarix
