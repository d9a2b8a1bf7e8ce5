// ScoreUpdator: the flight HUD's distance, coins, plane badge and power-up time. It is also
// what counts the power-up time down (5 units per second of smoothed game time): the plane
// controller ends a power only once this has brought the remaining time to 0.
#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class ToonPlane;

class ScoreUpdator : public vx::Component {
  VX_CLASS(ScoreUpdator, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::UILabel>, mDistanceLabel);  // optional
  VX_FIELD(vx::Ref<vx::UILabel>, mCoinslabel);     // optional
  VX_FIELD(vx::Ref<vx::UILabel>, mPowerTimerLabel);
  VX_FIELD(vx::Ref<vx::GameObject>, mPowerTimerBG);
  VX_FIELD(vx::Ref<vx::UIButton>, mPlane_1_BG);
  VX_FIELD(vx::Ref<vx::UIButton>, mPlane_2_BG);
  VX_FIELD(vx::Ref<vx::UIButton>, mPlane_3_BG);
  VX_FIELD(vx::Ref<vx::UIButton>, mPlane_4_BG);
  VX_FIELD(vx::Ref<vx::UIButton>, mPlane_5_BG);
  VX_FIELD(vx::Ref<vx::UIButton>, mDummy_Label);  // no behaviour
  VX_FIELD(vx::Ref<vx::UILabel>, mFPSLabel);
  PlayerData* mPlayerData = nullptr;
  vx::Ref<ToonPlane> toonPlaneScript;

  void Start() override;
  void Update() override;

  // The HUD's number formats: distance padded to three digits, coins to two.
  static std::string DistanceText(float distance);
  static std::string CoinsText(int coins);
};

}  // namespace volarix
