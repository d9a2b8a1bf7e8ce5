// CoinRotation: on the "Default_Layer" child of a gold coin. Spins the coin and, once the
// magnet has caught it, flies the coin's holder (the object tagged "GoldCoin") to the plane.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace volarix {

class ToonPlane;

class CoinRotation : public vx::Component {
  VX_CLASS(CoinRotation, vx::Component)
 public:
  VX_FIELD(bool, IsArchCoin, false);  // nothing reads it

 private:
  VX_FIELD(float, TimeOffset, 0);
  vx::Transform* CoinObject = nullptr;  // its own transform
  vx::Ref<ToonPlane> toonPlaneScript;
  VX_FIELD(vx::Vec3, StarPosition, 0, 0, 0);
  VX_FIELD(int, RandomRotationSpeed, 20);

 public:
  VX_FIELD(bool, attractionBcosOfMagnet, false);

 private:
  VX_FIELD(float, MagnetDistance, 5);    // nothing reads it
  VX_FIELD(float, attractionSpeed, 10);  // nothing reads it
  VX_FIELD(bool, AffectedByMagnet, false);
  VX_FIELD(vx::Vec3, moveToPositionA, 0, 0, 0);
  VX_FIELD(bool, moveTowards, false);

 public:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float spinFactor() const { return TimeOffset; }
  const vx::Vec3& startPosition() const { return StarPosition; }
};

}  // namespace volarix
