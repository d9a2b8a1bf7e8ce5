// LayoutGen: hides the four layout markers a scene was laid out with.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vx {
template <class T>
class ClassBuilder;
}

namespace volarix {

class LayoutGen : public vx::Component {
  VX_CLASS(LayoutGen, vx::Component)
 public:
  vx::Ref<vx::GameObject> cube1, cube2, cube3, cube4;
  void Start() override;
  static void Describe(vx::ClassBuilder<LayoutGen>& c);
};

}  // namespace volarix
