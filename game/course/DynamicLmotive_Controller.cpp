// DynamicLmotive_Controller: charge speed is five times the plane's base speed, along the
// dragon's own -z (dragons face the plane).
#include "game/course/DynamicLmotive_Controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/physics/collider.h"
#include "game/audio/AudioManager.h"
#include "game/record/PlayerData.h"
#include "game/record/Tags.h"

namespace volarix {

// Runs one dragon's charge. Start builds the trigger box and puts the dragon in its waiting place;
// OnTriggerEnter sets LocomotiveActivated, and from then on Update moves the dragon. OnEnable and
// OnDisable both put it back and clear the flag, so a piece that is used again begins with a
// waiting dragon. Playsound is registered by name because OnTriggerEnter passes that string to
// Invoke.
void DynamicLmotive_Controller::Describe(vx::ClassBuilder<DynamicLmotive_Controller>& c) {
  c.Method("Playsound", &DynamicLmotive_Controller::Playsound);
}

void DynamicLmotive_Controller::PlaceDragon() {
  // Fetched anew here and in Update, so the raw pointer is null whenever dragonObject_ is empty.
  DynamicLocoObject = dragonObject_ ? dragonObject_->transform() : nullptr;
  // With this object at z 100 and a TriggerDistance of 40 the dragon waits at z 140.
  if (DynamicLocoObject) DynamicLocoObject->SetPosition(transform()->position() + vx::Vec3(0, 0, TriggerDistance));
}

void DynamicLmotive_Controller::OnEnable() {
  PlaceDragon();
  LocomotiveActivated = false;
}

void DynamicLmotive_Controller::OnDisable() {
  PlaceDragon();
  LocomotiveActivated = false;
}

void DynamicLmotive_Controller::Start() {
  playerData = PlayerData::GetInstance();
  if (vx::GameObject* sm = vx::GameObject::FindWithTag(tags::kSoundManager))
    mAudioManager = sm->GetComponent<AudioManager>();
  // Relative to this object: a distance of 40 puts the box at z -40, 80 from the waiting dragon.
  // Its size below makes it span x -12 to 8 and y 0 to 10.
  TriggerPos = vx::Vec3(-2, 5, -TriggerDistance);
  auto* box = gameObject()->AddComponent<vx::BoxCollider>();
  box->isTrigger = true;
  box->size = vx::Vec3(20, 10, 1);
  box->center = TriggerPos;
  PlaceDragon();
}

void DynamicLmotive_Controller::Update() {
  if (!playerData) return;
  // Read each frame, so the charge follows changes of the base speed: 20 gives 100.
  LocoMoveSpeed = playerData->regularSpeed * 5;
  DynamicLocoObject = dragonObject_ ? dragonObject_->transform() : nullptr;
  if (LocomotiveActivated && DynamicLocoObject)
    DynamicLocoObject->Translate(vx::Vec3(0, 0, -1) * vx::Time::deltaTime() * LocoMoveSpeed, vx::Space::Self);
}

void DynamicLmotive_Controller::OnTriggerEnter(vx::Collider* other) {
  if (!other) return;
  const std::string& tag = other->gameObject()->tag();
  vx::Logf("Tag : %s", tag.c_str());
  if (tag == tags::kAnimCollider) {
    LocomotiveActivated = true;
    Invoke("Playsound", 1.5f);
  }
}

void DynamicLmotive_Controller::Playsound() {
  if (mAudioManager) mAudioManager->PlayDragonSound();
}

VX_REGISTER(DynamicLmotive_Controller)

}  // namespace volarix
