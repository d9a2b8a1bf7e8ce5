/*
 * Gives an object its physics body by passing calls on to PhysicsModule while keeping local state
 * of its own. Enabling adds the body to the module and disabling removes it. Velocity setters
 * write both the local copy and the module, and the getters prefer the module's answer. Force
 * calls only add to local accumulators, which the module can reach as a friend class. Position and
 * rotation have no copy here; they live in the transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/physics/physics.h"

namespace vx {

VX_REGISTER(Rigidbody)

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->RemoveBody(this);
  slot_ = -1;
}

void Rigidbody::ResetForReuse() {
  // After OnDisable slot_ is already -1, so the body is not removed twice. Clearing the
  // accumulators and flags below keeps the next use from inheriting old pushes; data fields such
  // as mass stay as they are.
  if (slot_ >= 0)
    if (PhysicsModule* m = PhysicsModule::Get()) m->RemoveBody(this);
  slot_ = -1;
  velocity_ = angularVelocity_ = force_ = impulse_ = torque_ = torqueImpulse_ = Vec3(0, 0, 0);
  velocitySet_ = angularVelocitySet_ = sleepRequested_ = wakeRequested_ = false;
}

Vec3 Rigidbody::velocity() const {
  Vec3 v;
  if (PhysicsModule* m = PhysicsModule::Get(); m && m->BodyVelocity(this, &v, nullptr)) return v;
  return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  velocitySet_ = true;
  if (PhysicsModule* m = PhysicsModule::Get()) m->SetBodyVelocity(this, &v, nullptr);
}

Vec3 Rigidbody::angularVelocity() const {
  Vec3 w;
  if (PhysicsModule* m = PhysicsModule::Get(); m && m->BodyVelocity(this, nullptr, &w)) return w;
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  angularVelocitySet_ = true;
  if (PhysicsModule* m = PhysicsModule::Get()) m->SetBodyVelocity(this, nullptr, &w);
}

Vec3 Rigidbody::position() const { return transform()->position(); }
Quat Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(const Vec3& p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform()->SetRotation(q); }

bool Rigidbody::IsSleeping() const {
  PhysicsModule* m = PhysicsModule::Get();
  return m && m->BodySleeping(this);
}

void Rigidbody::WakeUp() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->SetBodySleeping(this, false);
}

void Rigidbody::Sleep() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->SetBodySleeping(this, true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  // A zero or negative mass counts as 1e-7. Scaling by mass lets the mass-free modes share an
  // accumulator with the others: at mass 2, an acceleration of 3 is stored as a force of 6.
  float m = mass > 0 ? mass : 1e-7f;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * m; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: impulse_ += force * m; break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  float m = mass > 0 ? mass : 1e-7f;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: torque_ += torque * m; break;
    case ForceMode::Impulse: torqueImpulse_ += torque; break;
    case ForceMode::VelocityChange: torqueImpulse_ += torque * m; break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (isKinematic) return;
  AddForce(force, mode);
  // The arm starts at the transform's position, so a force aimed straight through that point adds
  // no torque.
  AddTorque(glm::cross(worldPoint - position(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (isKinematic) return;
  Vec3 dir = position() - explosionPosition;
  float distance = glm::length(dir);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // With radius 10, a body 4 away gets 1 - 4/10 = 0.6, so a force of 500 becomes 300. The distance
  // is taken before the upward shift, so upwardsModifier alters the direction but not the
  // strength.
  float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  dir.y += upwardsModifier;
  Vec3 unit = math::Normalized(dir);
  if (unit == Vec3(0)) unit = Vec3(0, 1, 0);  // at the very centre: straight up
  AddForce(unit * (explosionForce * falloff), mode);
}

}  // namespace vx
