// Small decorative behaviours: scaleToScreen, FaceCameraAlways, PropellerRotator,
// MoveSunParticle, and the two field-less markers PlayerFxList and WaterSplashGenrator.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vx {
template <class T>
class ClassBuilder;
}

namespace volarix {

// Logs the main camera's orthographic size and the screen size once.
class scaleToScreen : public vx::Component {
  VX_CLASS(scaleToScreen, vx::Component)
 public:
  void Start() override;
};

// Keeps its object's forward axis on the main camera, upside down (world down as up).
class FaceCameraAlways : public vx::Component {
  VX_CLASS(FaceCameraAlways, vx::Component)
 public:
  vx::Ref<vx::GameObject> playerToLookAt;  // kept for the scene; not read
  void Update() override;
  static void Describe(vx::ClassBuilder<FaceCameraAlways>& c);
};

// Spins its object about its own y axis by a fixed angle every frame (so faster at higher
// frame rates).
class PropellerRotator : public vx::Component {
  VX_CLASS(PropellerRotator, vx::Component)
 public:
  float RotationSpeed = 60;
  void Update() override;
  static void Describe(vx::ClassBuilder<PropellerRotator>& c);
};

// Keeps the sun's effect at height 0, far ahead of the followed object.
class MoveSunParticle : public vx::Component {
  VX_CLASS(MoveSunParticle, vx::Component)
 public:
  vx::Ref<vx::GameObject> mTargetToFollow;
  void LateUpdate() override;
  static void Describe(vx::ClassBuilder<MoveSunParticle>& c);
};

class PlayerFxList : public vx::Component {
  VX_CLASS(PlayerFxList, vx::Component)
};

class WaterSplashGenrator : public vx::Component {
  VX_CLASS(WaterSplashGenrator, vx::Component)
};

}  // namespace volarix
