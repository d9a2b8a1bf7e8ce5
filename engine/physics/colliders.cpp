/*
 * Computes world-space boxes and nearest points for the three collider shapes from the current
 * transform, and joins or leaves the physics module as colliders are enabled, disabled, refreshed
 * or reparented. The public queries forward to per-shape overrides. A negative proxy_ means the
 * collider is not in the world, and Refresh and reparenting then do nothing.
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
VX_REGISTER(CapsuleCollider)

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

// Walks from this object up through its parents and returns the first enabled body, so a disabled
// Rigidbody is passed over for one higher up.
Rigidbody* Collider::attachedRigidbody() const {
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
  // Cleared even when there is no module, so inWorld() reads false.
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
  Bounds b(Vec3(m * Vec4(center, 1.0f)), Vec3(0));
  // The bits of i pick the sign on each axis: 5 gives +x, -y, +z. All eight corners are needed
  // because rotation can make any of them the extreme.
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
  Vec3 h = glm::abs(size) * 0.5f;
  Vec3 clamped = glm::clamp(local, -h, h);
  // Unchanged by the clamp means inside; returning p itself avoids rounding from the trip through
  // the matrices.
  if (clamped == local) return p;
  return Vec3(m * Vec4(clamped + center, 1.0f));
}

// --- sphere

Vec3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }
// A scale of (1, -3, 2) with radius 0.5 gives 1.5.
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
  // Also catches p at the centre, so the division below never sees a zero length.
  if (len <= r) return p;
  return c + d * (r / len);
}

// --- capsule

void CapsuleCollider::WorldSegment(Vec3* a, Vec3* b, float* worldRadius) const {
  int axis = direction < 0 || direction > 2 ? 1 : direction;
  Vec3 s = AbsScale(transform());
  float axisScale = s[axis];
  float radial = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) radial = std::max(radial, s[i]);
  float r = std::fabs(radius) * radial;
  // Height 2, radius 0.5 and scale 1 leave 1 - 0.5 = 0.5. Height 0.5 would leave -0.25, so the
  // clamp to 0 turns the capsule into a sphere.
  float halfCore = std::max(0.0f, std::fabs(height) * axisScale * 0.5f - r);
  Vec3 dir(0);
  dir[axis] = 1;
  Vec3 c = transform()->TransformPoint(center);
  Vec3 w = math::Normalized(transform()->TransformDirection(dir));
  *a = c - w * halfCore;
  *b = c + w * halfCore;
  *worldRadius = r;
}

Bounds CapsuleCollider::WorldBounds() const {
  Vec3 a, b;
  float r;
  WorldSegment(&a, &b, &r);
  Bounds out = Bounds::FromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
  return out;
}

Vec3 CapsuleCollider::WorldClosestPoint(const Vec3& p) const {
  Vec3 a, b;
  float r;
  WorldSegment(&a, &b, &r);
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // Position along the core, 0 at a and 1 at b; a core of zero length uses a instead of dividing
  // by zero.
  float t = len2 > 0 ? math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
  Vec3 core = a + ab * t;
  Vec3 d = p - core;
  float len = glm::length(d);
  if (len <= r) return p;
  return core + d * (r / len);
}

}  // namespace vx
