#include "game/effects/LayoutGen.h"

#include "engine/data/class_builder.h"

namespace volarix {

void LayoutGen::Start() {
  for (auto* c : {&cube1, &cube2, &cube3, &cube4})
    if (*c) (*c)->SetActive(false);
}

void LayoutGen::Describe(vx::ClassBuilder<LayoutGen>& c) {
  c.Field("cube1", &LayoutGen::cube1)
      .Field("cube2", &LayoutGen::cube2)
      .Field("cube3", &LayoutGen::cube3)
      .Field("cube4", &LayoutGen::cube4);
}

VX_REGISTER(LayoutGen)

}  // namespace volarix
