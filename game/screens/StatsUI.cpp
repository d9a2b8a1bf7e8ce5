// StatsUI: totals from the player record.
#include "game/screens/StatsUI.h"
#include "game/screens/ScreenHelpers.h"

#include <string>

#include "engine/data/class_builder.h"

namespace volarix {

// Shows the record's totals, refilled at every enabling so that a reopened window is up to date.
// Fill reads the record and changes nothing in it.
VX_REGISTER(StatsUI)

void StatsUI::Describe(vx::ClassBuilder<StatsUI>&) {}


// Adds the price entry of each unlocked plane to the current balance. Index 0 stands for plane 2,
// so with 300 coins and planes 2 and 4 unlocked the result is 300 plus entries 0 and 2.
int StatsUI::CoinsEarned(const PlayerData& pd) {
  int coins = pd.totalScore.coins;
  const int flags[4] = {pd.plane2_Unlocked, pd.plane3_Unlocked, pd.plane4_Unlocked, pd.plane5_Unlocked};
  for (int i = 0; i < 4; ++i)
    if (flags[i] == 1) coins += kUnlockedPlaneCoins[i];
  return coins;
}

void StatsUI::Start() {
  Fill();
  OnClick(buttonBack, this, &StatsUI::onClickBackButton);
}

void StatsUI::OnEnable() { Fill(); }

void StatsUI::Fill() {
  const PlayerData& pd = *PlayerData::GetInstance();
  SetNumber(coinMeter, pd.totalScore.coins);
  SetNumber(totalScore, pd.totalScore.score);
  SetNumber(totalDistance, pd.totalScore.distanceRun);
  SetNumber(totalBonus, pd.totalScore.bonus);
  SetNumber(totalCoins, CoinsEarned(pd));
}

void StatsUI::onClickBackButton(vx::GameObject*) {
  if (thisWindow) thisWindow->SetActive(false);
  if (backWindow) backWindow->SetActive(true);
}

}  // namespace volarix
