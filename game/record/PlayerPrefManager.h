// PlayerPrefManager: counts app launches in the save store, once per process, and keeps a
// few counters of its own under their own keys. Lives on an object that survives scene loads.
// Its writes are not committed here; they reach the disk with the next commit by anyone.
#pragma once
#include <string_view>

#include "engine/core/component.h"

namespace volarix {

class PlayerPrefManager : public vx::Component {
  VX_CLASS(PlayerPrefManager, vx::Component)

 public:
  static constexpr std::string_view Key_Game_Launches = "Key_Game_Launches";
  static constexpr std::string_view Key_Best_Score = "Key_Best_Score";
  static constexpr std::string_view Key_Total_Jems = "Key_Total_Jems";
  // Followed by "_" and the character index: "Key_Player_LockedORUnLockedState_3".
  static constexpr std::string_view Key_Player_LockedORUnLockedState = "Key_Player_LockedORUnLockedState";
  static constexpr std::string_view Key_User_Rated_Game = "Key_User_Rated_Game";

  // The most recently created manager (process state, like the two below).
  static PlayerPrefManager* Instance;
  static bool IsGameLaunched;
  static int gamePlayCount;

  void Awake() override;
  void OnDestroy() override;

  int GetGameLaunches();
  int GetGamePlayCount();
  void IncreamentGamePlayCount();
  int GetBestScore();
  void SetBestScore(int score);
  int GetTotalJems();
  void SetTotalJems(int jems);
  bool IsPlayerUnLocked(int playerIndex);
  void SetPlayerToUnLock(int playerIndex);
  int GetUserRatedStatus();
  void SetUserRatedStatusToClicked();

  // Tests only: forget that this process has counted its launch.
  static void ResetProcessStateForTests();

 private:
  void SetGameLaunches(int gameLauches);
};

}  // namespace volarix
