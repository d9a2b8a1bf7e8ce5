/*
 * Deactivates up to four referenced objects at Start, skipping references that are empty.
 */
#include "game/effects/LayoutGen.h"

#include "engine/data/class_builder.h"

namespace volarix {

void LayoutGen::Start() {
  for (auto* c : {&cube1, &cube2, &cube3, &cube4})
    if (*c) (*c)->SetActive(false);
}

VX_REGISTER(LayoutGen)

}  // namespace volarix
