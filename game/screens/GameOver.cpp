// GameOver: the run's figures on the game-over window.
#include "game/screens/GameOver.h"
#include "game/screens/ScreenHelpers.h"

#include <string>

#include "engine/data/class_builder.h"

namespace volarix {

// Reads every figure from the shared PlayerData each time the window becomes active;
// updateTotalCoins later rewrites the balance label alone, so coins granted while the window is
// open show without a fresh activation.
VX_REGISTER(GameOver)

GameOver* GameOver::Instance = nullptr;


void GameOver::OnEnable() {
  Instance = this;
  mPlayerData = PlayerData::GetInstance();
  vx::Ref<vx::GameObject>* planes[] = {&plane1, &plane2, &plane3, &plane4, &plane5};
  for (auto* p : planes)
    if (*p) (*p)->SetActive(false);
  const int flown = static_cast<int>(mPlayerData->curPlaneType);
  // The plane type serves as an index: 0 shows plane1 and 4 shows plane5. A value outside 0 to 4
  // leaves all five hidden.
  if (flown >= 0 && flown < 5 && *planes[flown]) (*planes[flown])->SetActive(true);
  SetNumber(totalCoins, mPlayerData->totalScore.coins);
  SetNumber(curScore, mPlayerData->curScore.score);
  SetNumber(curDistance, mPlayerData->curScore.distanceRun);
  SetNumber(curCoins, mPlayerData->curScore.coins);
  SetNumber(curBonus, mPlayerData->curScore.bonus);
  SetNumber(highScore, mPlayerData->highScore.score);
}

void GameOver::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameOver::updateTotalCoins() {
  if (mPlayerData) SetNumber(totalCoins, mPlayerData->totalScore.coins);
}

}  // namespace volarix
