// AnimationPrefab: a course part that slides out to an offset and back, for as long as it
// exists, faster on faster planes.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class PlayerData;

enum AnimationType {
  Move_Left = 0,
  Move_Right = 1,
  Move_Up = 2,
  Move_Down = 3,
  Move_Left_Up = 4,
  Move_Right_Up = 5,
  Move_Left_Down = 6,
  Move_Right_Down = 7,
  Move_Forward = 8,
  Move_Backward = 9,
  Move_Forward_Up = 10,
  Move_Forward_Down = 11,
  Move_Forward_Left = 12,
  Move_Forward_Right = 13,
  Move_Forward_Left_Up = 14,
  Move_Forward_Left_Down = 15,
  Move_Forward_Right_Up = 16,
  Move_Forward_Right_Down = 17,
  Rotate_Left = 18,
  Rotate_Right = 19,
  Anim_None = 20,
};

// The unit directions an animation type slides along (each axis scaled by moveOffset).
vx::Vec3 AnimationOffset(AnimationType type);

class AnimationPrefab : public vx::Component {
  VX_CLASS(AnimationPrefab, vx::Component)
 public:
  VX_FIELD(AnimationType, animType, Anim_None);
  VX_FIELD(float, moveOffset, 5);
  VX_FIELD(float, speedFactor, 1);

  void Start() override;
  void Update() override;

  // The two ends of the slide (equal until the first frame, and for parts that stay).
  const vx::Vec3& origin() const { return firstOrigin; }
  const vx::Vec3& target() const { return animVectorPos; }
  bool movingOut() const { return moveToAnimPos; }

 private:
  VX_FIELD(vx::Vec3, firstOrigin, 0, 0, 0);
  VX_FIELD(vx::Vec3, animVectorPos, 0, 0, 0);
  PlayerData* playerData = nullptr;
  VX_FIELD(bool, moveToAnimPos, false);
};

}  // namespace volarix
