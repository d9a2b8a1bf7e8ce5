// The launch counter and its small persistent counters.
#include "game/record/PlayerPrefManager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/store/save_store.h"

namespace volarix {

// Counts the process's launch in the save store and reads and writes a few persistent counters and
// flags there. Awake adds the launch, with two static members deciding whether it still has to be
// counted. The getters and setters go straight to the store and read a key that was never written
// as 0. The play count is the exception: it is a static integer, so it starts from 0 in each
// process.
VX_REGISTER(PlayerPrefManager)

PlayerPrefManager* PlayerPrefManager::Instance = nullptr;
bool PlayerPrefManager::IsGameLaunched = false;
int PlayerPrefManager::gamePlayCount = 0;

namespace {
std::string UnlockKey(int playerIndex) {
  return std::string(PlayerPrefManager::Key_Player_LockedORUnLockedState) + "_" + std::to_string(playerIndex);
}
}  // namespace

void PlayerPrefManager::Awake() {
  // IsGameLaunched stays true after the counting manager is destroyed and Instance is null again,
  // so a manager created later adds nothing. With 4 stored, the first Awake writes 5 and a second
  // one leaves it at 5.
  if (!Instance && !IsGameLaunched) {
    SetGameLaunches(GetGameLaunches() + 1);
    IsGameLaunched = true;
  }
  Instance = this;
  vx::DontDestroyOnLoad(gameObject());
}

void PlayerPrefManager::OnDestroy() {
  // Instance must never point at a dead component; the launch stays counted.
  if (Instance == this) Instance = nullptr;
}

int PlayerPrefManager::GetGameLaunches() { return vx::Prefs::GetInt(Key_Game_Launches, 0); }
void PlayerPrefManager::SetGameLaunches(int gameLauches) { vx::Prefs::SetInt(Key_Game_Launches, gameLauches); }
int PlayerPrefManager::GetGamePlayCount() { return gamePlayCount; }
void PlayerPrefManager::IncreamentGamePlayCount() { gamePlayCount += 1; }
int PlayerPrefManager::GetBestScore() { return vx::Prefs::GetInt(Key_Best_Score, 0); }
void PlayerPrefManager::SetBestScore(int score) { vx::Prefs::SetInt(Key_Best_Score, score); }
int PlayerPrefManager::GetTotalJems() { return vx::Prefs::GetInt(Key_Total_Jems, 0); }
void PlayerPrefManager::SetTotalJems(int jems) { vx::Prefs::SetInt(Key_Total_Jems, jems); }

bool PlayerPrefManager::IsPlayerUnLocked(int playerIndex) {
  // Index 0 counts as unlocked without a stored key; other indexes need a stored value above 0.
  if (playerIndex == 0) return true;
  return vx::Prefs::GetInt(UnlockKey(playerIndex), 0) > 0;
}

void PlayerPrefManager::SetPlayerToUnLock(int playerIndex) { vx::Prefs::SetInt(UnlockKey(playerIndex), 1); }
int PlayerPrefManager::GetUserRatedStatus() { return vx::Prefs::GetInt(Key_User_Rated_Game, 0); }
void PlayerPrefManager::SetUserRatedStatusToClicked() { vx::Prefs::SetInt(Key_User_Rated_Game, 1); }

void PlayerPrefManager::ResetProcessStateForTests() {
  Instance = nullptr;
  IsGameLaunched = false;
  gamePlayCount = 0;
}

}  // namespace volarix
