// AnimationCollider: on a trigger volume of the plane. Starts the clip of any course part
// whose "Anim_Prefab" volume it enters.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include <string>

namespace volarix {

class ToonPlane;

class AnimationCollider : public vx::Component {
  VX_CLASS(AnimationCollider, vx::Component)
 public:
  void Start() override;
  void OnTriggerEnter(vx::Collider* other) override;

 private:
  vx::Ref<ToonPlane> toonPlaneScript;
  vx::Ref<vx::GameObject> animObject;  // nothing uses it
  std::string animName;                // nothing uses it
};

}  // namespace volarix
