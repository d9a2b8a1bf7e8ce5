// The plane's trigger volumes report what they touch to the plane controller, which decides by
// tag. The body volume reports everything but coins and the four collectable pickups; the
// collector volume reports coins and all five pickups; the magnet volume (on only while the
// magnet power is) reports coins to the magnet. CoinCollider only finds the controller.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace volarix {

class ToonPlane;

class PlaneNormalCollider : public vx::Component {
  VX_CLASS(PlaneNormalCollider, vx::Component)
 public:
  void Start() override;
  void OnEnable() override;
  void OnTriggerEnter(vx::Collider* other) override;

 private:
  vx::Ref<ToonPlane> toonPlaneScript;
};

class CoinCollector : public vx::Component {
  VX_CLASS(CoinCollector, vx::Component)
 public:
  void Start() override;
  void OnTriggerEnter(vx::Collider* other) override;

 private:
  vx::Ref<ToonPlane> mPlaneScript;
  vx::Vec3 shrinkScaleNormal{0, 0, 0};  // set before the first frame; nothing reads it
};

class PlaneMagnetCollider : public vx::Component {
  VX_CLASS(PlaneMagnetCollider, vx::Component)
 public:
  void Start() override;
  void OnTriggerEnter(vx::Collider* other) override;

 private:
  vx::Ref<ToonPlane> toonPlaneScript;
};

class CoinCollider : public vx::Component {
  VX_CLASS(CoinCollider, vx::Component)
 public:
  void Start() override;

 private:
  vx::Ref<ToonPlane> toonPlaneScript;
};

}  // namespace volarix
