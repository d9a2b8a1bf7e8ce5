// Captions for the sounds that carry information.
#include "game/screens/Captions.h"

#include "engine/core/i18n.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/settings/settings.h"

namespace volarix {

// Update polls the shared player record each frame, works out whether a crash or a nearly spent
// power is new, and hands the text to Show, which translates it and sets the time Update hides it.
// One label serves both, so a later caption replaces the earlier one.
VX_REGISTER(Captions)

std::string Captions::RunningOutText(PlayerData::Player_Power p) {
  switch (p) {
    case PlayerData::Power_Shield: return VX_N("[Shield running out]");
    case PlayerData::Power_Magnet: return VX_N("[Magnet running out]");
    case PlayerData::Power_Nitrox: return VX_N("[Nitro running out]");
    case PlayerData::Power_AutoPilot: return VX_N("[Autopilot running out]");
    case PlayerData::Power_FlyBonus: return VX_N("[Fly bonus running out]");
    default: return "";
  }
}

float Captions::RunningOutAt(PlayerData::Player_Power p) {
  // Where the plane starts blinking its power away (PlaneData), or 10 for those that do not.
  return p == PlayerData::Power_Nitrox || p == PlayerData::Power_FlyBonus ? 15.0f : 10.0f;
}

void Captions::Start() {
  mPlayerData = PlayerData::GetInstance();
  if (label) label->gameObject()->SetActive(false);
}

void Captions::Show(const std::string& text) {
  if (!label) return;
  label->SetText(vx::Tr(text));
  label->gameObject()->SetActive(true);
  hideAt_ = vx::Time::unscaledTime() + showSeconds;
}

void Captions::Update() {
  if (!mPlayerData || !label) return;
  const bool on = vx::Settings::Current().captions;
  const PlayerData::Player_Power power = mPlayerData->playerPower;
  // Losing the power re-arms its warning, so each power warns once until it ends or another is
  // warned about.
  if (power == PlayerData::Power_None) warnedPower_ = PlayerData::Power_None;
  if (on && mPlayerData->isPlayerDead && !wasDead_) Show(VX_N("[Crash]"));
  // Tracked even with captions off, so switching them on after a crash shows no late "[Crash]".
  wasDead_ = mPlayerData->isPlayerDead;
  if (on && power != PlayerData::Power_None && power != warnedPower_ && mPlayerData->powerRemainingTimer > 0 &&
      mPlayerData->powerRemainingTimer <= RunningOutAt(power)) {
    warnedPower_ = power;
    Show(RunningOutText(power));
  }
  // Unscaled time: a caption shown at 40.0 with 2.5 seconds goes at the first update from 42.5.
  if (label->gameObject()->activeSelf() && (!on || vx::Time::unscaledTime() >= hideAt_))
    label->gameObject()->SetActive(false);
}

}  // namespace volarix
