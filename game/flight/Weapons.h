// Weapon and debris effects used in templates: an automatic gun (weaponScript) firing
// projectiles (projectileScript), and a scatter of debris pieces (RockExplosion). Also two
// components the shoot controls declare without behaviour of their own.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/math/vmath.h"

namespace volarix {

class ToonPlane;

class weaponScript : public vx::Component {
  VX_CLASS(weaponScript, vx::Component)
 public:
  VX_FIELD(float, projMuzzleVelocity, 0);
  VX_FIELD(vx::Ref<vx::GameObject>, projPrefab);  // carries projectileScript
  VX_FIELD(float, RateOfFire, 1);
  VX_FIELD(float, Inaccuracy, 0);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float fireTimer = 0;
};

class projectileScript : public vx::Component {
  VX_CLASS(projectileScript, vx::Component)
 public:
  VX_FIELD(vx::Vec3, muzzleVelocity, 0, 0, 0);
  VX_FIELD(float, TTL, 0);  // seconds; 0 means 5
  VX_FIELD(bool, isBallistic, false);
  VX_FIELD(float, Drag, 0);

  void Start() override;
  void Update() override;
  void projectileTimeout();
  // Every member is a field, so a shot that falls apart is kept for the gun's next one.
  void ResetForReuse() override {}
  static void Describe(vx::ClassBuilder<projectileScript>& c);
};

class RockExplosion : public vx::Component {
  VX_CLASS(RockExplosion, vx::Component)
 public:
  VX_FIELD(float, radius, 100);

  void Start() override;

 private:
  float power = 10000;  // kept for the template; the scatter draws its own strengths
};

// Declared by the shoot controls; the HUD's press handler does the firing.
class ShootRepeatButton : public vx::Component {
  VX_CLASS(ShootRepeatButton, vx::Component)
 public:
  VX_FIELD(float, interval, 2.5f);

 private:
  bool mIsPressed = false;
  float mNextClick = 0;
  bool firstShoot = false;
  vx::Ref<ToonPlane> toonPlaneScript;
};

// Marks a muzzle. Its only behaviour was an editor-view debug ray, which the game never shows.
class ShootScript : public vx::Component {
  VX_CLASS(ShootScript, vx::Component)
};

}  // namespace volarix
