// StatsUI: the player's all-time totals, summed over every recorded run, and the coin
// balance. "Coins earned" is the balance plus fixed amounts for each plane unlocked (the
// coins the unlocks are counted as having taken).
//
// The figures are filled each time the window is shown, so they include the runs flown
// since it was last open.
#pragma once
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class StatsUI : public vx::Component {
  VX_CLASS(StatsUI, vx::Component)
 public:
  // Added to the balance for planes 2 to 5 when unlocked.
  static constexpr int kUnlockedPlaneCoins[4] = {10000, 15000, 20000, 25000};

  VX_FIELD(vx::Ref<vx::UILabel>, totalScore);
  VX_FIELD(vx::Ref<vx::UILabel>, totalDistance);
  VX_FIELD(vx::Ref<vx::UILabel>, totalCoins);
  VX_FIELD(vx::Ref<vx::UILabel>, totalBonus);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonBack);
  VX_FIELD(vx::Ref<vx::GameObject>, backWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, thisWindow);
  VX_FIELD(vx::Ref<vx::UILabel>, coinMeter);

  void Start() override;
  void OnEnable() override;

  void onClickBackButton(vx::GameObject* button);

  // Coins earned in all: the balance plus the unlocked planes' amounts.
  static int CoinsEarned(const PlayerData& pd);

  static void Describe(vx::ClassBuilder<StatsUI>& c);

 private:
  void Fill();
};

}  // namespace volarix
