// ScoreUpdator: HUD texts and the power-up countdown.
#include "game/screens/ScoreUpdator.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "game/flight/ToonPlane.h"

namespace volarix {

// Copies the player record into the flight HUD every frame and runs that record's power-up time
// down as it draws it. Start picks the plane badge once, so a later change of plane type is not
// shown. While the player is dead Update returns at once, which freezes the texts and the
// countdown alike.
VX_REGISTER(ScoreUpdator)

std::string ScoreUpdator::DistanceText(float distance) {
  // Halves go to the even number: 2.5 shows "002" and 3.5 shows "004".
  int n = vx::math::RoundHalfEvenToInt(distance);
  if (n <= 0) return "000";
  if (n < 10) return "00" + std::to_string(n);
  if (n < 100) return "0" + std::to_string(n);
  return std::to_string(n);
}

std::string ScoreUpdator::CoinsText(int n) {
  if (n <= 0) return "00";
  if (n < 10) return "0" + std::to_string(n);
  return std::to_string(n);
}

void ScoreUpdator::Start() {
  mPlayerData = PlayerData::GetInstance();
  toonPlaneScript = ToonPlane::Find();
  if (mFPSLabel) mFPSLabel->gameObject()->SetActive(false);
  if (mCoinslabel) mCoinslabel->gameObject()->SetActive(true);
  vx::Ref<vx::UIButton>* badges[] = {&mPlane_1_BG, &mPlane_2_BG, &mPlane_3_BG, &mPlane_4_BG, &mPlane_5_BG};
  for (auto* b : badges)
    if (*b) (*b)->gameObject()->SetActive(false);
  // A plane type outside 0 to 4 leaves all five badges hidden.
  int sel = static_cast<int>(mPlayerData->curPlaneType);
  if (sel >= 0 && sel < 5 && *badges[sel]) (*badges[sel])->gameObject()->SetActive(true);
}

void ScoreUpdator::Update() {
  if (mPlayerData->isPlayerDead) return;
  if (mDistanceLabel) mDistanceLabel->SetText(DistanceText(mPlayerData->curDistanceCounter));
  if (mCoinslabel) mCoinslabel->SetText(CoinsText(mPlayerData->curScore.coins));
  if (!mPowerTimerLabel) return;
  vx::GameObject* labelObj = mPowerTimerLabel->gameObject();
  float t = mPlayerData->powerRemainingTimer;
  // The text is set before the subtraction, so the label shows this frame's starting value. The
  // timer can end a little below 0; the next Update then hides the label.
  if (t > 0) {
    mPowerTimerLabel->SetText(std::to_string(vx::math::RoundHalfEvenToInt(t)));
    mPlayerData->powerRemainingTimer -= 5.0f * vx::Time::smoothDeltaTime();
    if (!labelObj->activeSelf()) {
      labelObj->SetActive(true);
      if (mPowerTimerBG) mPowerTimerBG->SetActive(true);
    }
  } else if (labelObj->activeSelf()) {
    labelObj->SetActive(false);
    if (mPowerTimerBG) mPowerTimerBG->SetActive(false);
  }
}

}  // namespace volarix
