// ObjectRotation: spinning and floating decorations on course pieces.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {
template <class T>
class ClassBuilder;
}  // namespace vx

namespace volarix {

class ObjectRotation : public vx::Component {
  VX_CLASS(ObjectRotation, vx::Component)
 public:
  bool applyRandomSpeed = false;
  bool lockChildRotationOnYAxis = false;
  bool showFloatingMovement = false;

  void Start() override;
  void Update() override;

  static void Describe(vx::ClassBuilder<ObjectRotation>& c);

  // Read by tests and the pilot's view of the course.
  int multiplier() const { return randomMultiply; }
  bool floatingUp() const { return floatUp; }
  const vx::Vec3& restPosition() const { return initialVector; }

 private:
  float RotationSpeed = 90;
  int randomMultiply = 2;
  vx::Vec3 initialVector{0, 0, 0};
  vx::Vec3 moveUpVector{0, 0, 0};
  vx::Vec3 moveDownVector{0, 0, 0};
  bool floatUp = false;
  vx::Quat initialRot{1, 0, 0, 0};
};

}  // namespace volarix
