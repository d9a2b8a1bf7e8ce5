// The flight camera's three phases: idle (intro or no run), following, watching the wreck.
#include "game/camera/PlaneCameraFollow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/math/vmath.h"
#include "engine/render/render.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/record/Tags.h"

namespace volarix {

void PlaneCameraFollow::Start() {
  if (vx::GameObject* go = vx::GameObject::FindWithTag(tags::kPlayerParent))
    toonPlaneScript = go->GetComponent<ToonPlane>();
  mPlayerData = PlayerData::GetInstance();
}

void PlaneCameraFollow::LateUpdate() {
  if (!mTargetToFollow || !mPlayerData || !mPlayerData->mStartFly) return;
  vx::Transform* target = mTargetToFollow->transform();
  vx::Vec3 t = target->position();
  if (!mPlayerData->isPlayerDead) {
    transform()->SetPosition(vx::Vec3(t.x, t.y + height, t.z - distance));
    transform()->LookAt(t, vx::Vec3(0, 1, 0));
    return;
  }
  // The controller may be gone (scene torn down); then the countdown is over for us too.
  if (!toonPlaneScript || toonPlaneScript->waitToShowGameOver <= 0) return;
  // The explosion is a few units wide; from 1 unit behind it fills the screen. Ease back and
  // up so the wreck and the fire around it are framed for the whole wait.
  const vx::Vec3 wanted(t.x, t.y + crashHeight, t.z - crashDistance);
  const float k = 1.0f - std::exp(-crashPullBack * vx::Time::deltaTime());
  transform()->SetPosition(vx::math::Lerp(transform()->position(), wanted, k));
  transform()->LookAt(t, vx::Vec3(0, 1, 0));
}

VX_REGISTER(PlaneCameraFollow)

// The game always needs the render data types (cameras, meshes, materials), with or
// without a window: register them as soon as the game is linked in.
[[maybe_unused]] static const bool kRenderTypesInstalled = (vx::render::Install(), true);

}  // namespace volarix
