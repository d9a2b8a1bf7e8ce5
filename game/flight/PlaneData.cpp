// PlaneData: power effects on a plane model.
#include "game/flight/PlaneData.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

// Drives the effect objects of one plane model from the power kept in PlayerData. ToonPlane calls
// ActivatePowerEffect on a pickup and DisablePowerEffect when the power ends; in between,
// LateUpdate watches the remaining time and starts the blinking. currentActivatedPower links these
// steps, and ToonPlane also reads it to decide whether a timed power can run out.
VX_REGISTER(PlaneData)

void PlaneData::Describe(vx::ClassBuilder<PlaneData>& c) {
  c.Method("ShowFadeEffectOfLossingPower", &PlaneData::ShowFadeEffectOfLossingPower);
}

namespace {
void Hide(const vx::Ref<vx::GameObject>& go) {
  if (go) go->SetActive(false);
}
}  // namespace

void PlaneData::Start() {
  mPlayerData = PlayerData::GetInstance();
  if (shieldEffect && shieldEffect->activeSelf())
    currentActivatedPower = shieldEffect;
  else if (magnetEffect && magnetEffect->activeSelf())
    currentActivatedPower = magnetEffect;
}

// Hides the objects only; currentActivatedPower and the angry look are reset by
// DisablePowerEffect.
void PlaneData::DeatcivateEffectIfAny() {
  Hide(magnetCollider);
  Hide(magnetEffect);
  Hide(shieldEffect);
  Hide(nitroxEffect);
  Hide(flyBonusEffect);
}

void PlaneData::ActivatePowerEffect(PlayerData::Player_Power powerType) {
  if (currentActivatedPower) {
    currentActivatedPower->SetActive(false);
    currentActivatedPower = nullptr;
  }
  if (magnetCollider && magnetCollider->activeSelf()) magnetCollider->SetActive(false);
  // A missing effect object leaves currentActivatedPower null, and ToonPlane's timer check ends a
  // power only while it is set.
  auto show = [this](const vx::Ref<vx::GameObject>& effect) {
    if (!effect) return;
    effect->SetActive(true);
    currentActivatedPower = effect;
  };
  switch (powerType) {
    case PlayerData::Power_Magnet:
      if (magnetEffect) {
        magnetEffect->SetActive(true);
        if (magnetCollider) magnetCollider->SetActive(true);
        currentActivatedPower = magnetEffect;
      }
      break;
    case PlayerData::Power_Shield: show(shieldEffect); break;
    case PlayerData::Power_Nitrox: show(nitroxEffect); break;
    case PlayerData::Power_FlyBonus: show(flyBonusEffect); break;
    // Autopilot keeps currentActivatedPower null on purpose of its ending: the timer check in
    // ToonPlane::updatePlane then passes it by.
    case PlayerData::Power_AutoPilot:
      currentActivatedPower = nullptr;
      // The mask is drawn only when present, so a model without one leaves the stream alone.
      if (angryLookMask && vx::Rand::Range(0, 2) == 1) angryLookMask->SetActive(true);
      break;
    default: break;
  }
}

void PlaneData::DisablePowerEffect() {
  if (currentActivatedPower) currentActivatedPower->SetActive(false);
  if (magnetCollider && magnetCollider->activeSelf()) magnetCollider->SetActive(false);
  if (angryLookMask && angryLookMask->activeSelf()) angryLookMask->SetActive(false);
  currentActivatedPower = nullptr;
}

void PlaneData::LateUpdate() {
  if (!mPlayerData) return;
  float threshold;
  switch (mPlayerData->playerPower) {
    case PlayerData::Power_Shield: threshold = 10; break;
    case PlayerData::Power_Nitrox:
    case PlayerData::Power_FlyBonus: threshold = 15; break;
    default: return;
  }
  if (currentActivatedPower && mPlayerData->powerRemainingTimer <= threshold)
    Invoke("ShowFadeEffectOfLossingPower", 0.1f);
}

void PlaneData::ShowFadeEffectOfLossingPower() {
  // LateUpdate asks for this call on every frame below the threshold, so pending requests are
  // dropped first and one toggle follows about every 0.1 seconds.
  CancelInvoke("ShowFadeEffectOfLossingPower");
  if (!currentActivatedPower || !mPlayerData) return;
  // In the last 0.1 seconds the blinking stops and DisablePowerEffect does the final hiding.
  if (mPlayerData->powerRemainingTimer <= 0.1f) return;
  PlayerData::Player_Power p = mPlayerData->playerPower;
  if (p == PlayerData::Power_Magnet || p == PlayerData::Power_AutoPilot) return;
  currentActivatedPower->SetActive(!currentActivatedPower->activeSelf());
  Invoke("ShowFadeEffectOfLossingPower", 0.1f);
}

}  // namespace volarix
