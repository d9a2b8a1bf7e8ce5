#include "game/promo/MyPromoDefault.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(MyPromoDefault)

void MyPromoDefault::Describe(vx::ClassBuilder<MyPromoDefault>& c) {
  c.Field("title", &MyPromoDefault::title).Field("packageName", &MyPromoDefault::packageName);
}

}  // namespace volarix
