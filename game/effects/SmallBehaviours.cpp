/*
 * Gives behaviour to four components that share no state: one logs screen figures at Start, two
 * turn their object in Update, and one follows a target in LateUpdate, once the frame's Updates
 * have run. The two marker components are only registered.
 */
#include "game/effects/SmallBehaviours.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"

namespace volarix {

void scaleToScreen::Start() {
  vx::Camera* cam = vx::Camera::main();
  // Without a main camera the size is logged as 0.
  float size = cam ? cam->orthographicSize : 0.0f;
  vx::Logf("orthographicSize: %g Width: %d Height: %d", size, vx::Engine::Get().screenWidth(),
           vx::Engine::Get().screenHeight());
}

void FaceCameraAlways::Update() {
  vx::Camera* cam = vx::Camera::main();
  if (!cam) return;
  transform()->LookAt(cam->transform()->position(), vx::Vec3(0, -1, 0));
}

// The fields are plain members in this header, so Describe is what names them to the class
// builder.
void FaceCameraAlways::Describe(vx::ClassBuilder<FaceCameraAlways>& c) {
  c.Field("playerToLookAt", &FaceCameraAlways::playerToLookAt);
}

void PropellerRotator::Update() { transform()->Rotate(vx::Vec3(0, RotationSpeed, 0), vx::Space::Self); }

void PropellerRotator::Describe(vx::ClassBuilder<PropellerRotator>& c) {
  c.Field("RotationSpeed", &PropellerRotator::RotationSpeed);
}

void MoveSunParticle::LateUpdate() {
  if (!mTargetToFollow) return;
  vx::Vec3 t = mTargetToFollow->transform()->position();
  // The target's height is dropped and only x and z carry over, z with 506 added.
  transform()->SetPosition(vx::Vec3(t.x, 0, t.z + 506));
}

void MoveSunParticle::Describe(vx::ClassBuilder<MoveSunParticle>& c) {
  c.Field("mTargetToFollow", &MoveSunParticle::mTargetToFollow);
}

VX_REGISTER(scaleToScreen)
VX_REGISTER(FaceCameraAlways)
VX_REGISTER(PropellerRotator)
VX_REGISTER(MoveSunParticle)
VX_REGISTER(PlayerFxList)
VX_REGISTER(WaterSplashGenrator)

}  // namespace volarix
