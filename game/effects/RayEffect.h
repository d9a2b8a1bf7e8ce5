// RayEffect: a ray that turns about the world z axis and pulses in size.
#pragma once
#include "engine/core/component.h"

namespace vx {
template <class T>
class ClassBuilder;
}

namespace volarix {

class RayEffect : public vx::Component {
  VX_CLASS(RayEffect, vx::Component)
 public:
  void Update() override;
  float currentScale() const { return scale; }
  static void Describe(vx::ClassBuilder<RayEffect>& c);

 private:
  float scale = 0;
  float Min = 25;
  float Max = 25;
};

}  // namespace volarix
