// CoinRotation: on the "Default_Layer" child of a gold coin. Spins the coin and, once the
// magnet has caught it, flies the coin's holder (the object tagged "GoldCoin") to the plane.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
template <class T>
class ClassBuilder;
}  // namespace vx

namespace volarix {

class ToonPlane;

class CoinRotation : public vx::Component {
  VX_CLASS(CoinRotation, vx::Component)
 public:
  bool IsArchCoin = false;  // nothing reads it

 private:
  float TimeOffset = 0;
  vx::Transform* CoinObject = nullptr;  // its own transform
  vx::Ref<ToonPlane> toonPlaneScript;
  vx::Vec3 StarPosition{0, 0, 0};
  int RandomRotationSpeed = 20;

 public:
  bool attractionBcosOfMagnet = false;

 private:
  float MagnetDistance = 5;   // nothing reads it
  float attractionSpeed = 10; // nothing reads it
  bool AffectedByMagnet = false;
  vx::Vec3 moveToPositionA{0, 0, 0};
  bool moveTowards = false;

 public:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float spinFactor() const { return TimeOffset; }
  const vx::Vec3& startPosition() const { return StarPosition; }

  static void Describe(vx::ClassBuilder<CoinRotation>& c);
};

}  // namespace volarix
