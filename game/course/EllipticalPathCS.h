// EllipticalPathCS: a course part circling on a flat ellipse around where it was placed.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class EllipticalPathCS : public vx::Component {
  VX_CLASS(EllipticalPathCS, vx::Component)
  VX_FIELD(vx::Vec3, center, 0, 1, 0);  // Start sets it to where the object stands

 public:
  VX_FIELD(float, radiusA, 5);   // half-axis along x
  VX_FIELD(float, radiusB, 10);  // half-axis along z
  VX_FIELD(float, speed, 1);     // radians per second

  void Start() override;
  void Update() override;

  const vx::Vec3& centre() const { return center; }

 private:
  VX_FIELD(float, angle, 0);
};

}  // namespace volarix
