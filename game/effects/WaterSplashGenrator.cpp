#include "game/effects/WaterSplashGenrator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "game/record/PlayerData.h"

namespace volarix {

void WaterSplashGenrator::Awake() {
  // As many splashes as can be in the air at once (one every `interval` while a burst and its
  // slowest drop last), made with the rig so spraying allocates nothing in flight.
  if (!mSplashPrefab || !(interval > 0)) return;
  float life = 2.5f;
  if (const auto* ps = mSplashPrefab->GetComponent<vx::ParticleSystem>())
    life = std::max(0.0f, ps->startDelay) + ps->duration + ps->startLifetime.y;
  const float copies = std::ceil(life / interval) + 1;
  vx::KeepSpareCopies(mSplashPrefab.get(), copies < 32 ? static_cast<size_t>(copies) : 32);
  vx::render::PrepareToDraw(mSplashPrefab.get());
}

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
