// AnimationCollider: reacts only to volumes tagged "Anim_Prefab".
#include "game/course/AnimationCollider.h"

#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/physics/collider.h"
#include "game/course/AnimationInfo.h"
#include "game/flight/ToonPlane.h"
#include "game/record/Tags.h"

namespace volarix {

// Passes trigger contacts on to course parts: Start looks up the plane, and an entering volume
// with the right tag has its object asked for an AnimationInfo, which itself decides whether and
// when to play.
void AnimationCollider::Start() { toonPlaneScript = ToonPlane::Find(); }

void AnimationCollider::OnTriggerEnter(vx::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(tags::kAnimPrefab)) return;
  vx::Log("Anim_Prefab");
  if (AnimationInfo* info = other->gameObject()->GetComponent<AnimationInfo>()) info->startAnimationPlayback();
}

VX_REGISTER(AnimationCollider)

}  // namespace volarix
