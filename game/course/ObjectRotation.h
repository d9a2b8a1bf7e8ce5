// ObjectRotation: spinning and floating decorations on course pieces.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class ObjectRotation : public vx::Component {
  VX_CLASS(ObjectRotation, vx::Component)
  VX_FIELD(float, RotationSpeed, 90);
  VX_FIELD(int, randomMultiply, 2);

 public:
  VX_FIELD(bool, applyRandomSpeed, false);
  VX_FIELD(bool, lockChildRotationOnYAxis, false);
  VX_FIELD(bool, showFloatingMovement, false);

  void Start() override;
  void Update() override;

  // Read by tests and the pilot's view of the course.
  int multiplier() const { return randomMultiply; }
  bool floatingUp() const { return floatUp; }
  const vx::Vec3& restPosition() const { return initialVector; }

 private:
  VX_FIELD(vx::Vec3, initialVector, 0, 0, 0);
  VX_FIELD(vx::Vec3, moveUpVector, 0, 0, 0);
  VX_FIELD(vx::Vec3, moveDownVector, 0, 0, 0);
  VX_FIELD(bool, floatUp, false);
  VX_FIELD(vx::Quat, initialRot, 1, 0, 0, 0);
};

}  // namespace volarix
