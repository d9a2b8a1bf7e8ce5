// GameSceneManager: root switching and flight start.
#include "game/screens/GameSceneManager.h"

#include "engine/data/class_builder.h"
#include "engine/store/save_store.h"
#include "game/flight/FlightEvents.h"

namespace volarix {

VX_REGISTER(GameSceneManager)

GameSceneManager* GameSceneManager::Instance = nullptr;

void GameSceneManager::Describe(vx::ClassBuilder<GameSceneManager>& c) {
  c.Method("ShowMainScreen", &GameSceneManager::ShowMainScreen)
      .Method("StartGameFly", &GameSceneManager::StartGameFly)
      .Method("LoadSceneFLy", &GameSceneManager::LoadSceneFLy);
}

void GameSceneManager::Awake() {
  Instance = this;
  // After a crash the plane's wait ends with the main screen, which shows the score.
  FlightEvents::Get().crashWaitEnded.Add(this, [this] { ShowMainScreen(); });
}

void GameSceneManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameSceneManager::Start() {
  if (deletePlayerPref) vx::Prefs::DeleteAll();
  playerData = PlayerData::GetInstance();
  SetRoot(sceneFly, false);
  SetRoot(sceneMainScreen, false);
  ShowMainScreen();
}

void GameSceneManager::SetRoot(const vx::Ref<vx::GameObject>& root, bool active) {
  if (root) root->SetActive(active);
}

// A silent music setting never starts the source.
void GameSceneManager::RestartMusic() {
  if (!backgroundMusic) return;
  if (PlayerData::GetInstance()->musicVolume > 0) {
    backgroundMusic->Stop();
    backgroundMusic->Play();
  }
}

void GameSceneManager::ShowMainScreen() {
  RestartMusic();
  // Main screen first: it lays itself out while the fly root is still active.
  SetRoot(sceneMainScreen, true);
  SetRoot(sceneFly, false);
}

void GameSceneManager::StartGameFly() {
  RestartMusic();
  vx::AssetStore::Get().UnloadUnused();
  // Reload before the fly root wakes, so the run starts from fresh settings and unlocks.
  PlayerData::clearInstance();
  SetRoot(sceneFly, true);
  SetRoot(sceneMainScreen, false);
}

bool GameSceneManager::isMainScreenActive() const { return sceneMainScreen && sceneMainScreen->activeSelf(); }

void GameSceneManager::LoadSceneFLy() {
  CancelInvoke("LoadSceneFLy");
  PlayerData::clearInstance();
  SetRoot(sceneFly, true);
}

}  // namespace volarix
