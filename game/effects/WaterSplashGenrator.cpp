#include "game/effects/WaterSplashGenrator.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "game/record/PlayerData.h"

namespace volarix {

void WaterSplashGenrator::Update() {
  if (!mTargetToFollow || !mSplashPrefab) return;
  const PlayerData* pd = PlayerData::GetInstance();
  if (!pd->mStartFly || pd->isPlayerDead || pd->gameIsPaused) return;
  const vx::Vec3 plane = mTargetToFollow->transform()->position();
  if (plane.y - seaLevel > splashHeight) return;
  const float now = vx::Time::time();
  if (now < nextSplash_) return;
  nextSplash_ = now + interval;
  const float side = (made_ % 2 == 0) ? -sideOffset : sideOffset;
  const vx::Vec3 at(plane.x + side, seaLevel, plane.z + leadDistance);
  if (vx::GameObject* fx = vx::Instantiate(mSplashPrefab.get(), at, vx::math::Identity())) {
    fx->SetActive(true);
    ++made_;
  }
}

VX_REGISTER(WaterSplashGenrator)

}  // namespace volarix
