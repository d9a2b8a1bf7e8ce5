/*
 * Registers colliders with the physics module and answers geometry queries about them. Enabling
 * queues a collider and disabling withdraws it; the slot the module stores in proxy_ ties the two
 * together, and is already held while the collider waits for the next step. The box and sphere
 * queries compute from the transform and fields on each call, so they work without a physics
 * module and show field changes that the world has not yet taken in.
 */
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace vx {

VX_REGISTER(Collider)
VX_REGISTER(BoxCollider)
VX_REGISTER(SphereCollider)

namespace {
Vec3 AbsScale(const Transform* t) {
  Vec3 s = t->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }
}  // namespace

Collider::~Collider() = default;

Bounds Collider::bounds() const { return WorldBounds(); }

Vec3 Collider::ClosestPoint(const Vec3& point) const { return WorldClosestPoint(point); }

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at this object, so the nearest live body wins; a disabled one is passed over
  // and the search continues upward.
  for (const Transform* t = transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
        if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->AddCollider(this);
}

void Collider::Refresh() {
  PhysicsModule* m = PhysicsModule::Get();
  if (!m || proxy_ < 0) return;
  // Removal must come first: AddCollider ignores a collider that still holds a slot.
  m->RemoveCollider(this);
  m->AddCollider(this);
}

void Collider::OnTransformParentChanged() {
  PhysicsModule* m = PhysicsModule::Get();
  if (!m || proxy_ < 0) return;
  // Only a change of body matters; under the same body the pairs carry on undisturbed.
  if (m->ColliderBody(this) != attachedRigidbody()) Refresh();
}

void Collider::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Get()) m->RemoveCollider(this);
  proxy_ = -1;
}

void Collider::ResetForReuse() {
  // Destroying a live collider has already taken it out of the world (OnDisable).
  if (proxy_ >= 0)
    if (PhysicsModule* m = PhysicsModule::Get()) m->RemoveCollider(this);
  proxy_ = -1;
}

// --- box

Bounds BoxCollider::WorldBounds() const {
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 h = size * 0.5f;
  // Starts as a zero-size box at the transformed centre, so growing it takes in nothing outside
  // the volume.
  Bounds b(Vec3(m * Vec4(center, 1.0f)), Vec3(0));
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    b.Encapsulate(Vec3(m * Vec4(corner, 1.0f)));
  }
  return b;
}

Vec3 BoxCollider::WorldClosestPoint(const Vec3& p) const {
  // Clamping in the box's own axes is exact for rotation and per-axis scale.
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 local = Vec3(glm::inverse(m) * Vec4(p, 1.0f)) - center;
  // A negative size would otherwise put the clamp's lower limit above its upper one.
  Vec3 h = glm::abs(size) * 0.5f;
  Vec3 clamped = glm::clamp(local, -h, h);
  if (clamped == local) return p;
  return Vec3(m * Vec4(clamped + center, 1.0f));
}

// --- sphere

Vec3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }
// Radius 0.5 under scale (1, -3, 2) gives 1.5.
float SphereCollider::worldRadius() const { return std::fabs(radius) * MaxComponent(AbsScale(transform())); }

Bounds SphereCollider::WorldBounds() const {
  float r = worldRadius();
  return Bounds(worldCenter(), Vec3(2 * r));
}

Vec3 SphereCollider::WorldClosestPoint(const Vec3& p) const {
  Vec3 c = worldCenter();
  Vec3 d = p - c;
  float len = glm::length(d);
  float r = worldRadius();
  // Also catches a point exactly at the centre, so the division below never sees a zero length.
  if (len <= r) return p;
  return c + d * (r / len);
}

}  // namespace vx
