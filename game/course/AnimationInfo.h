// AnimationInfo: plays a keyframe clip on a course part, either as soon as the part exists or
// when the plane comes near (its trigger volume is tagged "Anim_Prefab"; AnimationCollider on
// the plane starts it), optionally after a delay.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class PlayerData;

class AnimationInfo : public vx::Component {
  VX_CLASS(AnimationInfo, vx::Component)
 public:
  VX_FIELD(std::string, animName);
  VX_FIELD(float, delayToPlayAnim, 0);
  VX_FIELD(bool, loop, false);
  VX_FIELD(bool, startOnPlay, false);

  void Start() override;
  void startAnimationPlayback();
  void playAnimation();

  static void Describe(vx::ClassBuilder<AnimationInfo>& c);

 private:
  PlayerData* playerData = nullptr;
};

}  // namespace volarix
