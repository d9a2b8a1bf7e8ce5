#include "game/record/RecordStartup.h"

#include "engine/core/game_object.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"

namespace volarix {

void CreatePlayerRecordAndLaunchCounter() {
  if (!PlayerPrefManager::Instance) vx::GameObject::Create("PlayerPrefManager")->AddComponent<PlayerPrefManager>();
  // The record's load commits, so the launch just counted reaches the disk with it.
  PlayerData::GetInstance();
}

}  // namespace volarix
