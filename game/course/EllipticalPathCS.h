// EllipticalPathCS: a course part circling on a flat ellipse around where it was placed.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {
template <class T>
class ClassBuilder;
}  // namespace vx

namespace volarix {

class EllipticalPathCS : public vx::Component {
  VX_CLASS(EllipticalPathCS, vx::Component)
 public:
  float radiusA = 5;   // half-axis along x
  float radiusB = 10;  // half-axis along z
  float speed = 1;     // radians per second

  void Start() override;
  void Update() override;

  const vx::Vec3& centre() const { return center; }
  static void Describe(vx::ClassBuilder<EllipticalPathCS>& c);

 private:
  vx::Vec3 center{0, 1, 0};
  float angle = 0;
};

}  // namespace volarix
