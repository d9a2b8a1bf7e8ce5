// RayEffect: a ray that turns about the world z axis and pulses in size.
#pragma once
#include "engine/core/component.h"

namespace volarix {

class RayEffect : public vx::Component {
  VX_CLASS(RayEffect, vx::Component)
 public:
  void Update() override;
  float currentScale() const { return scale; }

 private:
  VX_FIELD(float, scale, 0);
  VX_FIELD(float, Min, 25);
  VX_FIELD(float, Max, 25);
};

}  // namespace volarix
