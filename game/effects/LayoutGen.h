// LayoutGen: hides the four layout markers a scene was laid out with.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace volarix {

class LayoutGen : public vx::Component {
  VX_CLASS(LayoutGen, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, cube1);
  VX_FIELD(vx::Ref<vx::GameObject>, cube2);
  VX_FIELD(vx::Ref<vx::GameObject>, cube3);
  VX_FIELD(vx::Ref<vx::GameObject>, cube4);
  void Start() override;
};

}  // namespace volarix
