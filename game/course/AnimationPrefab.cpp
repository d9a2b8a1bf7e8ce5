// AnimationPrefab: eases towards the far end, turns back within 0.5 of it, eases home, and
// again. The step is a vector slerp (directions from the world origin), as the pieces expect.
#include "game/course/AnimationPrefab.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "game/record/PlayerData.h"

namespace volarix {

// Slides a course part back and forth between two world points. Start takes the current position
// as the near end and adds AnimationOffset times moveOffset for the far one; Update picks an end
// by distance and takes an eased step towards it. The part has to stand in its place before Start
// runs, because both ends are fixed there.
vx::Vec3 AnimationOffset(AnimationType type) {
  const vx::Vec3 L(-1, 0, 0), R(1, 0, 0), U(0, 1, 0), D(0, -1, 0), F(0, 0, 1), B(0, 0, -1);
  switch (type) {
    case Move_Left: return L;
    case Move_Right: return R;
    case Move_Up: return U;
    case Move_Down: return D;
    // Diagonals are plain sums, not normalised: with moveOffset 5 this one goes 5 along x and 5
    // along y, about 7.07 in all.
    case Move_Left_Up: return L + U;
    case Move_Right_Up: return R + U;
    case Move_Left_Down: return L + D;
    case Move_Right_Down: return R + D;
    case Move_Forward: return F;
    case Move_Backward: return B;
    case Move_Forward_Up: return F + U;
    case Move_Forward_Down: return F + D;
    case Move_Forward_Left: return F + L;
    case Move_Forward_Right: return F + R;
    case Move_Forward_Left_Up: return F + L + U;
    case Move_Forward_Left_Down: return F + L + D;
    case Move_Forward_Right_Up: return F + R + U;
    case Move_Forward_Right_Down: return F + R + D;
    // A zero offset makes both ends coincide.
    case Rotate_Left:
    case Rotate_Right:
    case Anim_None: break;
  }
  return vx::Vec3(0, 0, 0);
}

void AnimationPrefab::Start() {
  playerData = PlayerData::GetInstance();
  if (animType == Anim_None) return;
  firstOrigin = animVectorPos = transform()->position();
  animVectorPos += AnimationOffset(animType) * moveOffset;
}

void AnimationPrefab::Update() {
  if (animType == Anim_None || !playerData) return;
  vx::Transform* t = transform();
  const vx::Vec3 p = t->position();
  // Between the ends neither test holds and the flag keeps its value, which is what carries the
  // part across.
  if (vx::math::Distance(p, animVectorPos) <= 0.5f)
    moveToAnimPos = false;
  else if (vx::math::Distance(p, firstOrigin) <= 0.5f)
    moveToAnimPos = true;
  // With regularSpeed 25, speedFactor 1 and a frame of 0.02 s this is (0.5 + 1) * 0.02 = 0.03 of
  // the way left, so steps shrink near an end; hence the 0.5 margin above.
  const float fraction = (playerData->regularSpeed / 50.0f + speedFactor) * vx::Time::deltaTime();
  t->SetPosition(vx::math::Slerp(p, moveToAnimPos ? animVectorPos : firstOrigin, fraction));
}

VX_REGISTER(AnimationPrefab)

}  // namespace volarix
