// BulletScript: bullet hits.
#include "game/flight/BulletScript.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/record/Tags.h"

namespace volarix {

VX_REGISTER(BulletScript)

void BulletScript::Awake() {
  if (myRigidbody) previousPosition = myRigidbody->position();
  if (vx::Collider* col = GetComponentInChildren<vx::Collider>(true)) {
    const vx::Vec3 e = col->bounds().extents;
    // The smallest extent describes the bullet's thinnest direction: extents (0.5, 0.2, 1) give
    // 0.2, and 0.04 squared.
    minimumExtent = std::min({e.x, e.y, e.z});
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
  }
}

void BulletScript::OnTriggerEnter(vx::Collider* other) {
  vx::Logf("OnTriggerEnter - %s", other->gameObject()->tag().c_str());
  Hit(other);
}

void BulletScript::OnCollisionEnter(vx::Collider* other) {
  vx::Logf("OnCollisionEnter - %s", other->gameObject()->tag().c_str());
  Hit(other);
}

// Trigger and collision callbacks both end here, so either kind of contact has the same effect. An
// object without the kCollider1 tag is logged by the caller but otherwise left alone, and so is
// the bullet.
void BulletScript::Hit(vx::Collider* other) {
  vx::GameObject* obstacle = other->gameObject();
  if (!obstacle->CompareTag(tags::kCollider1)) return;
  if (mSelfBulletPrefab) vx::Destroy(mSelfBulletPrefab.get());
  if (mExplosionPrefab) {
    vx::Vec3 at = myRigidbody ? myRigidbody->position() : transform()->position();
    // The effect is moved slightly towards -z: a hit at z 50 shows at 49.8.
    at.z -= 0.2f;
    if (vx::GameObject* fx = vx::Instantiate(mExplosionPrefab.get(), at, vx::math::Identity())) fx->SetActive(true);
  }
  // The obstacle goes even when no explosion prefab is set.
  vx::Destroy(obstacle);
}

}  // namespace volarix
