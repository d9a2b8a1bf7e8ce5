// ObjectRotation: a decoration spins about its own y axis (or holds its world rotation)
// and may bob two units up and down around where it was placed.
#include "game/course/ObjectRotation.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/data/class_builder.h"

namespace volarix {

void ObjectRotation::Start() {
  randomMultiply = applyRandomSpeed ? vx::Rand::Range(2, 5) : 2;
  if (lockChildRotationOnYAxis) initialRot = transform()->rotation();
  initialVector = transform()->position();
  moveUpVector = initialVector + vx::Vec3(0, 2, 0);
  moveDownVector = initialVector - vx::Vec3(0, 2, 0);
}

void ObjectRotation::Update() {
  float dt = vx::Time::deltaTime();
  vx::Transform* t = transform();
  if (lockChildRotationOnYAxis)
    t->SetRotation(initialRot);
  else
    t->Rotate(vx::Vec3(0, RotationSpeed * static_cast<float>(randomMultiply) * dt, 0), vx::Space::Self);
  if (!showFloatingMovement) return;
  vx::Vec3 p = t->position();
  if (vx::math::Distance(p, moveUpVector) <= 0.5f)
    floatUp = false;
  else if (vx::math::Distance(p, moveDownVector) <= 0.5f)
    floatUp = true;
  t->SetPosition(vx::math::Slerp(p, floatUp ? moveUpVector : moveDownVector, dt * 1.2f));
}

VX_REGISTER(ObjectRotation)

}  // namespace volarix
