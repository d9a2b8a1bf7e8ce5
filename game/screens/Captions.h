// Captions: with the player's captions setting on, a line on the flight HUD for each sound that
// tells something: a power-up running out, and the crash. Each line stays a few seconds.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class Captions : public vx::Component {
  VX_CLASS(Captions, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::UILabel>, label);
  VX_FIELD(float, showSeconds, 2.5f);  // unscaled seconds a caption stays

  // The caption for a power-up whose time is nearly up ("[Shield running out]"), or "".
  static std::string RunningOutText(PlayerData::Player_Power p);
  // Seconds of power-up time left (in the HUD's count) when its running-out caption shows.
  static float RunningOutAt(PlayerData::Player_Power p);

  void Start() override;
  void Update() override;

 private:
  void Show(const std::string& text);

  PlayerData* mPlayerData = nullptr;
  bool wasDead_ = false;
  PlayerData::Player_Power warnedPower_ = PlayerData::Power_None;
  float hideAt_ = -1;
};

}  // namespace volarix
