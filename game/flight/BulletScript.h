// BulletScript: the plane's bullet. Meeting an obstacle volume tagged "Collider1" blows the
// obstacle up: the bullet and the obstacle disappear and an explosion is placed. Every other
// contact is only logged.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
class Rigidbody;
}  // namespace vx

namespace volarix {

class BulletScript : public vx::Component {
  VX_CLASS(BulletScript, vx::Component)
 public:
  VX_FIELD(int, layerMask, -1);  // kept for the template; the hit handling does not filter by layer
  VX_FIELD(float, skinWidth, 0.1f);
  VX_FIELD(vx::Ref<vx::GameObject>, mExplosionPrefab);
  VX_FIELD(vx::Ref<vx::GameObject>, mExplosionBigPrefab);  // kept for the template; unused
  VX_FIELD(vx::Ref<vx::GameObject>, mFallRockPrefab);      // kept for the template; unused
  VX_FIELD(vx::Ref<vx::GameObject>, mSelfBulletPrefab);

 private:
  // Measured when the bullet is created; nothing reads them afterwards.
  float minimumExtent = 0;
  float partialExtent = 0;
  float sqrMinimumExtent = 0;
  vx::Vec3 previousPosition{0, 0, 0};

 public:
  VX_FIELD(vx::Ref<vx::Rigidbody>, myRigidbody);

  void Awake() override;
  void OnTriggerEnter(vx::Collider* other) override;
  void OnCollisionEnter(vx::Collider* other) override;

  float measuredMinimumExtent() const { return minimumExtent; }


 private:
  void Hit(vx::Collider* other);
};

}  // namespace volarix
