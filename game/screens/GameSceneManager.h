// GameSceneManager: shows exactly one of the game scene's two roots, the main screen or the
// fly root, and is the one place a flight starts from the menus. Activating a root runs the
// activation handlers of everything under it, which is what starts a run or lays out the
// main screen; so the order of the switches below matters.
//
// Ownership: `Instance` is the component of the loaded game scene, set when it is created
// and cleared when it is destroyed. Other parts find it through the tag "GameSceneManager".
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "game/record/PlayerData.h"

namespace volarix {

class GameSceneManager : public vx::Component {
  VX_CLASS(GameSceneManager, vx::Component)
 public:
  static GameSceneManager* Instance;

  VX_FIELD(vx::Ref<vx::GameObject>, sceneFly);
  VX_FIELD(vx::Ref<vx::GameObject>, sceneMainScreen);
  VX_FIELD(vx::Ref<vx::GameObject>, runningMainScene);  // no behaviour
  VX_FIELD(vx::Ref<vx::GameObject>, soundObject);       // no behaviour
  VX_FIELD(vx::Ref<vx::AudioSource>, backgroundMusic);  // optional
  PlayerData* playerData = nullptr;
  VX_FIELD(bool, deletePlayerPref, false);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowMainScreen();
  void StartGameFly();
  bool isMainScreenActive() const;
  // The delayed-call target "LoadSceneFLy".
  void LoadSceneFLy();

  static void Describe(vx::ClassBuilder<GameSceneManager>& c);

 private:
  void RestartMusic();
  void SetRoot(const vx::Ref<vx::GameObject>& root, bool active);
};

}  // namespace volarix
