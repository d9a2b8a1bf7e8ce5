// PlaneAnimator: the showcase loop.
#include "game/camera/PlaneAnimator.h"

#include "engine/anim/path_animator.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "game/record/PlayerData.h"

namespace volarix {

VX_REGISTER(PlaneAnimator)

void PlaneAnimator::Describe(vx::ClassBuilder<PlaneAnimator>& c) {
  c.Method("PlayAnimation", &PlaneAnimator::PlayAnimation)
      .Method("OnAnimationFinished", &PlaneAnimator::OnAnimationFinished);
}

vx::PathAnimator* PlaneAnimator::currentPathAnimator() const { return curPathAnimator.get(); }

void PlaneAnimator::Start() {
  mPlayerData = PlayerData::GetInstance();
  PlayAnimation();
}

// The path object is a root of its own, so it does not go inactive with the stand.
void PlaneAnimator::OnEnable() {
  // Does nothing while no path exists, as before the first PlayAnimation.
  if (curPathAnimator) curPathAnimator->Play();
}

void PlaneAnimator::OnDisable() {
  if (curPathAnimator) curPathAnimator->Pause();
}

void PlaneAnimator::PlayAnimation() {
  vx::Log("PlayAnimation");
  if (PathAnimatorList.empty()) return;
  if (curPathAnimator) {
    vx::Destroy(curPathAnimator.get());
    curPathAnimator = nullptr;
  }
  // Wraps after the last entry: with three paths the order is 0, 1, 2, then 3 becomes 0.
  if (currentIndex >= static_cast<int>(PathAnimatorList.size())) currentIndex = 0;
  curPlane = mPlane1;
  // Recorded before the path moves the plane; OnAnimationFinished puts the plane back here. With
  // no plane the previous value is used, at first the origin.
  if (curPlane) curPlanePos = curPlane->transform()->position();
  vx::GameObject* tmpl = PathAnimatorList[static_cast<size_t>(currentIndex)].get();
  vx::GameObject* go = tmpl ? vx::Instantiate(tmpl, curPlanePos, vx::math::Identity()) : nullptr;
  vx::PathAnimator* pa = go ? go->GetComponent<vx::PathAnimator>() : nullptr;
  // Moves on before the template is checked, so another call after a bad entry tries the next one.
  ++currentIndex;
  // An entry that is not a path template ends the showcase here.
  if (!pa) {
    if (go) vx::Destroy(go);
    return;
  }
  go->SetActive(true);
  curPathAnimator = pa;
  if (curPlane) pa->SetAnimationObject(curPlane.get());
  pa->Seek(0);
  pa->Play();
  vx::Log("PlayAnimation - Animation Played");
  pa->AnimationFinished.Subscribe(this, [this] { OnAnimationFinished(); });
}

void PlaneAnimator::OnAnimationFinished() {
  vx::Log("PlayAnimation - OnAnimationFinished");
  if (curPathAnimator) {
    vx::Destroy(curPathAnimator->gameObject());
    curPathAnimator = nullptr;
  }
  // The plane must be back in place before PlayAnimation, which reads its position as the start of
  // the next path. Restarting from the moved position would make the showcase drift.
  if (curPlane) curPlane->transform()->SetPosition(curPlanePos);
  PlayAnimation();
}

}  // namespace volarix
