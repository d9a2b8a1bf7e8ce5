// StatsUI: totals from the player record.
#include "game/screens/StatsUI.h"

#include <string>

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(StatsUI)

void StatsUI::Describe(vx::ClassBuilder<StatsUI>&) {}

namespace {
void Set(const vx::Ref<vx::UILabel>& label, int value) {
  if (label) label->SetText(std::to_string(value));
}
}  // namespace

int StatsUI::CoinsEarned(const PlayerData& pd) {
  int coins = pd.totalScore.coins;
  const int flags[4] = {pd.plane2_Unlocked, pd.plane3_Unlocked, pd.plane4_Unlocked, pd.plane5_Unlocked};
  for (int i = 0; i < 4; ++i)
    if (flags[i] == 1) coins += kUnlockedPlaneCoins[i];
  return coins;
}

void StatsUI::Start() {
  Fill();
  vx::Ref<StatsUI> self(this);
  if (buttonBack)
    vx::UIEventListener::Get(buttonBack.get())->onClick.Add([self](vx::GameObject* b) {
      if (self) self->onClickBackButton(b);
    });
}

void StatsUI::OnEnable() { Fill(); }

void StatsUI::Fill() {
  const PlayerData& pd = *PlayerData::GetInstance();
  Set(coinMeter, pd.totalScore.coins);
  Set(totalScore, pd.totalScore.score);
  Set(totalDistance, pd.totalScore.distanceRun);
  Set(totalBonus, pd.totalScore.bonus);
  Set(totalCoins, CoinsEarned(pd));
}

void StatsUI::onClickBackButton(vx::GameObject*) {
  if (thisWindow) thisWindow->SetActive(false);
  if (backWindow) backWindow->SetActive(true);
}

}  // namespace volarix
