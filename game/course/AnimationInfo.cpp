// AnimationInfo: the clip runs at a tenth of the plane's base speed, so faster planes see
// quicker obstacles.
#include "game/course/AnimationInfo.h"

#include "engine/anim/animation.h"
#include "engine/data/class_builder.h"
#include "game/record/PlayerData.h"

namespace volarix {

// Starts a named clip by one of two exclusive routes, both ending in playAnimation: Start plays it
// at once when startOnPlay is set, otherwise startAnimationPlayback plays it on request, directly
// or through Invoke. Invoke is given the method as a string, so the name registered here and the
// one passed there must match.
void AnimationInfo::Describe(vx::ClassBuilder<AnimationInfo>& c) {
  c.Method("playAnimation", &AnimationInfo::playAnimation);
}

void AnimationInfo::Start() {
  playerData = PlayerData::GetInstance();
  if (startOnPlay) playAnimation();
}

void AnimationInfo::startAnimationPlayback() {
  if (startOnPlay) return;
  if (delayToPlayAnim > 0)
    Invoke("playAnimation", delayToPlayAnim);
  else
    playAnimation();
}

void AnimationInfo::playAnimation() {
  if (animName.empty()) return;
  vx::Animation* anim = GetComponent<vx::Animation>();
  if (!anim) return;
  if (!playerData) playerData = PlayerData::GetInstance();
  if (vx::AnimationState* s = anim->state(animName)) {
    // A regularSpeed of 25 gives a clip speed of 2.5. It is read only here, so a running clip
    // keeps its rate when the plane's speed changes.
    s->speed = playerData->regularSpeed / 10.0f;
    if (loop) s->wrapMode = vx::WrapMode::Loop;
  }
  anim->Play(animName);
}

VX_REGISTER(AnimationInfo)

}  // namespace volarix
