// Rigidbody: puts its object (and the colliders on it and below it) under the physics world.
//
// Dynamic bodies are moved by the world: gravity, forces, contacts; after each step their
// object's position and rotation are written back. Kinematic bodies follow their transform
// (scripts move them) and push dynamic bodies aside; their trigger volumes report like any
// other. Forces added during a frame act in the next physics step and are then cleared.
//
//   {"type": "Rigidbody", "isKinematic": true, "useGravity": false}
//   rb->AddForce(transform()->forward() * 1000.0f, vx::ForceMode::Force);
//   rb->AddExplosionForce(500, point, 10, 3);
//
// The fields may be changed at any time; the world picks the change up at the next step.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {

enum class ForceMode {
  Force = 0,           // mass × distance / time², applied over the step
  Acceleration = 1,    // distance / time², applied over the step, mass ignored
  Impulse = 2,         // mass × distance / time, applied at once
  VelocityChange = 3,  // distance / time, applied at once, mass ignored
};

class Rigidbody : public Component {
  VX_CLASS(Rigidbody, Component)

 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  VX_FIELD(float, mass, 1.0f);
  // Fraction of velocity lost per second (v *= 1 − drag × dt each step, never below 0).
  VX_FIELD(float, drag, 0.0f);
  VX_FIELD(float, angularDrag, 0.05f);
  VX_FIELD(bool, useGravity, true);
  VX_FIELD(bool, isKinematic, false);
  VX_FIELD(bool, freezeRotation, false);

  // --- state
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // The body's world position and rotation (its object's transform).
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body (teleports a dynamic one; a kinematic one sweeps, pushing others).
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // --- forces (ignored on kinematic bodies)
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition`, full strength at the centre and fading linearly to
  // nothing at `explosionRadius` (radius 0: full strength at any distance; beyond the radius
  // nothing). `upwardsModifier` lowers the apparent centre by that much, lifting the body.
  void AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void ResetForReuse() override;


 private:
  friend class PhysicsModule;
  int slot_ = -1;  // index in the physics module, -1 when not in the world
  // State kept while the body is not (yet) in the world; also the pending forces.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  Vec3 force_{0, 0, 0};    // Force and Acceleration, in newtons
  Vec3 impulse_{0, 0, 0};  // Impulse and VelocityChange, in newton-seconds
  Vec3 torque_{0, 0, 0};
  Vec3 torqueImpulse_{0, 0, 0};
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  bool sleepRequested_ = false;
  bool wakeRequested_ = false;
};

}  // namespace vx
