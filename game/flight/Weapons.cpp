// Automatic gun, projectiles and debris scatter.
#include "game/flight/Weapons.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/flight/ToonPlane.h"

namespace volarix {

VX_REGISTER(weaponScript)
VX_REGISTER(projectileScript)
VX_REGISTER(RockExplosion)
VX_REGISTER(ShootRepeatButton)
VX_REGISTER(ShootScript)

// --- automatic gun

void weaponScript::Awake() {
  // The rounds this gun can have in the air at once are made with its piece, in the frame
  // that places it, and put straight back: the engine keeps destroyed copies of a template,
  // so the shots fired in flight take those instead of allocating. Made inactive, they never
  // join the physics world or show; a later piece's guns just take and return kept ones.
  if (!projPrefab || !projPrefab->isTemplate() || !(RateOfFire > 0)) return;
  const auto* shot = projPrefab->GetComponent<projectileScript>();
  const float ttl = shot && shot->TTL != 0 ? shot->TTL : 5.0f;
  const int rounds = std::min(8, static_cast<int>(std::ceil(ttl / RateOfFire)) + 1);
  for (int i = 0; i < rounds; ++i) {
    vx::GameObject* round = vx::Instantiate(projPrefab.get(), transform()->position(), transform()->rotation());
    if (!round) break;
    round->SetActive(false);
    vx::Destroy(round);
  }
}

void weaponScript::Start() { fireTimer = vx::Time::time() + RateOfFire; }

void weaponScript::Update() {
  const float now = vx::Time::time();
  if (!(now > fireTimer)) return;
  vx::Vec3 d = transform()->forward();
  if (Inaccuracy != 0) {
    const vx::Vec2 u = vx::Rand::insideUnitCircle();
    d += vx::Vec3(u.x, u.y, 0) * Inaccuracy;
  }
  const vx::Vec3 v = vx::math::Normalized(d) * projMuzzleVelocity;
  if (projPrefab)
    if (vx::GameObject* p = vx::Instantiate(projPrefab.get(), transform()->position(), transform()->rotation()))
      if (projectileScript* ps = p->GetComponent<projectileScript>()) ps->muzzleVelocity = v;
  fireTimer = now + RateOfFire;
}

// --- projectile

void projectileScript::Describe(vx::ClassBuilder<projectileScript>& c) {
  c.Method("projectileTimeout", &projectileScript::projectileTimeout);
}

void projectileScript::Start() {
  if (TTL == 0) TTL = 5;
  vx::Logf(VX_FLOAT, TTL);
  Invoke("projectileTimeout", TTL);
}

void projectileScript::Update() {
  const float dt = vx::Time::deltaTime();
  vx::Vec3 v = muzzleVelocity;
  if (Drag != 0) v -= v * Drag * dt;
  if (isBallistic) v += vx::Physics::gravity() * dt;
  muzzleVelocity = v;
  if (v == vx::Vec3(0, 0, 0)) return;
  vx::Transform* t = transform();
  const vx::Vec3 next = t->position() + v * dt;
  t->SetPosition(next);
  t->LookAt(next + vx::math::Normalized(v));
}

void projectileScript::projectileTimeout() { vx::Destroy(gameObject()); }

// --- debris scatter

void RockExplosion::Start() {
  vx::Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    vx::Transform* child = t->GetChild(i);
    const float f = static_cast<float>(vx::Rand::Range(100, 2000));
    const vx::Vec3 point = child->position() + vx::Rand::insideUnitSphere() * radius;
    if (vx::Rigidbody* body = child->gameObject()->GetComponent<vx::Rigidbody>())
      body->AddExplosionForce(f, point, radius, 3.0f);
  }
}

// --- shoot controls without behaviour

}  // namespace volarix
