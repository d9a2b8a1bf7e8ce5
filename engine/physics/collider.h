// Colliders: box and sphere volumes on scene objects, solid or trigger.
//
// Centre and size are in the object's own space (the object's scale applies). A collider
// takes part in the physics world while it is live (object active, component enabled):
// enabling it joins the world at the next physics step, disabling or destroying it leaves
// the world at once.
//
// Contacts are reported only for pairs where at least one side belongs to a Rigidbody (on
// the collider's object or an ancestor); two volumes without bodies never see each other.
// A trigger entering (either side a trigger) calls OnTriggerEnter(other) on every component
// of both objects; solid contacts with a dynamic body call OnCollisionEnter(other).
//
//   {"type": "BoxCollider", "isTrigger": true, "center": [0, 0, 0], "size": [1, 2, 3]}
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {

class Rigidbody;
class PhysicsModule;

class Collider : public Component {
  VX_CLASS(Collider, Component)

 public:
  ~Collider() override;

  VX_FIELD(bool, isTrigger, false);
  VX_FIELD(Vec3, center, 0, 0, 0);

  // World-space axis-aligned box around the volume (computed from the transform now).
  Bounds bounds() const;
  // The point of the volume nearest to `point` (the point itself when inside).
  Vec3 ClosestPoint(const Vec3& point) const;
  // The point of bounds() nearest to `point`.
  Vec3 ClosestPointOnBounds(const Vec3& point) const { return bounds().ClosestPoint(point); }
  // The body this collider moves with: the nearest live Rigidbody on this object or above.
  Rigidbody* attachedRigidbody() const;
  // True while the collider is part of the physics world.
  bool inWorld() const { return proxy_ >= 0; }
  // The world reads isTrigger, center and the size fields when the collider joins it (the
  // step after it is enabled or added). After changing them on a collider already in the
  // world, call Refresh(): it leaves the world and joins again at the next step (its pairs
  // start afresh). A new parent needs nothing: the collider follows the body it is now under.
  void Refresh();
  // Moved under a different body (or out from under its own): it follows the new one.
  void OnTransformParentChanged() override;

  void OnEnable() override;
  void OnDisable() override;
  // Destroyed copies of a template made of colliders (a projectile) are kept and reused.
  void ResetForReuse() override;


 protected:
  Collider() = default;
  virtual Bounds WorldBounds() const = 0;
  virtual Vec3 WorldClosestPoint(const Vec3& p) const = 0;
  friend class PhysicsModule;
  int proxy_ = -1;  // slot in the physics module, -1 when not in the world
};

class BoxCollider : public Collider {
  VX_CLASS(BoxCollider, Collider)

 public:
  VX_FIELD(Vec3, size, 1, 1, 1);
  void ResetForReuse() override { Super::ResetForReuse(); }

 protected:
  Bounds WorldBounds() const override;
  Vec3 WorldClosestPoint(const Vec3& p) const override;
};

class SphereCollider : public Collider {
  VX_CLASS(SphereCollider, Collider)

 public:
  VX_FIELD(float, radius, 0.5f);
  // World-space centre and radius (the radius scaled by the largest axis of the scale).
  Vec3 worldCenter() const;
  float worldRadius() const;
  void ResetForReuse() override { Super::ResetForReuse(); }

 protected:
  Bounds WorldBounds() const override;
  Vec3 WorldClosestPoint(const Vec3& p) const override;
};

}  // namespace vx
