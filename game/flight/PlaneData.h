// PlaneData: the visible side of a power on one plane model. It shows the power's effect
// object, switches the magnet's trigger volume, shows the autopilot's angry look half of the
// time, and blinks the effect while a power is about to run out. It also hands the plane
// controller the model's animated object and its propeller.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "game/record/PlayerData.h"

namespace volarix {

class PlaneData : public vx::Component {
  VX_CLASS(PlaneData, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, planeObject);  // carries the clips "wings_up" ... "wing_right"
  VX_FIELD(vx::Ref<vx::GameObject>, propeller);
  VX_FIELD(vx::Ref<vx::GameObject>, shieldEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, magnetEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, magnetCollider);
  VX_FIELD(vx::Ref<vx::GameObject>, nitroxEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, flyBonusEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, angryLookMask);  // optional
  // The effect shown for the running power; set means a timed power is running.
  VX_FIELD(vx::Ref<vx::GameObject>, currentActivatedPower);

 private:
  PlayerData* mPlayerData = nullptr;

 public:
  void Start() override;
  void LateUpdate() override;

  void DeatcivateEffectIfAny();
  void ActivatePowerEffect(PlayerData::Player_Power powerType);
  void DisablePowerEffect();
  void ShowFadeEffectOfLossingPower();

  static void Describe(vx::ClassBuilder<PlaneData>& c);
};

}  // namespace volarix
