// GameOver: fills the game-over window with the run's figures (score, distance, coins, bonus),
// the best score and the coin balance, and shows the plane that was flown. The run has already
// been folded into the records when the window opens, so a new best shows in both places.
// `Instance` is the component that last became active (the main screen refreshes the balance
// through it); cleared when that component goes away.
#pragma once
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class GameOver : public vx::Component {
  VX_CLASS(GameOver, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::Camera>, mainCamera);  // no behaviour
  static GameOver* Instance;
  VX_FIELD(vx::Ref<vx::GameObject>, plane1);
  VX_FIELD(vx::Ref<vx::GameObject>, plane2);
  VX_FIELD(vx::Ref<vx::GameObject>, plane3);
  VX_FIELD(vx::Ref<vx::GameObject>, plane4);
  VX_FIELD(vx::Ref<vx::GameObject>, plane5);
  VX_FIELD(vx::Ref<vx::UILabel>, curScore);
  VX_FIELD(vx::Ref<vx::UILabel>, curDistance);
  VX_FIELD(vx::Ref<vx::UILabel>, curCoins);
  VX_FIELD(vx::Ref<vx::UILabel>, curBonus);
  VX_FIELD(vx::Ref<vx::UILabel>, highScore);
  VX_FIELD(vx::Ref<vx::UILabel>, totalCoins);
  PlayerData* mPlayerData = nullptr;

  void OnEnable() override;
  void OnDestroy() override;
  void updateTotalCoins();
};

}  // namespace volarix
