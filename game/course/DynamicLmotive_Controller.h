// DynamicLmotive_Controller: the charging dragon. The dragon waits TriggerDistance ahead of
// this object; when the plane's "Anim_Collider" volume enters a box TriggerDistance behind
// it, the dragon charges at the plane and roars 1.5 seconds later.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/math/vmath.h"

namespace volarix {

class PlayerData;
class AudioManager;

class DynamicLmotive_Controller : public vx::Component {
  VX_CLASS(DynamicLmotive_Controller, vx::Component)
 public:
  VX_FIELD(float, TriggerDistance, 0);
  vx::Transform* DynamicLocoObject = nullptr;  // the moving dragon, set in the template

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(vx::Collider* other) override;
  void Playsound();

  bool charging() const { return LocomotiveActivated; }
  const vx::Vec3& triggerCentre() const { return TriggerPos; }

  static void Describe(vx::ClassBuilder<DynamicLmotive_Controller>& c);

 private:
  void PlaceDragon();

  // The template names the dragon's object; its transform is what moves.
  VX_FIELD_AS(vx::Ref<vx::GameObject>, dragonObject_, "DynamicLocoObject");
  bool LocomotiveActivated = false;
  float LocoMoveSpeed = 0;
  vx::Vec3 TriggerPos{0, 0, 0};
  PlayerData* playerData = nullptr;
  vx::Ref<AudioManager> mAudioManager;
};

}  // namespace volarix
