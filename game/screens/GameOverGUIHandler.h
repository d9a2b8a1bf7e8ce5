// GameOverGUIHandler: the game-over window's buttons: fly again, home, share and new games
// (and a menu and a free-coins button this screen keeps hidden). Every handler does nothing
// while the loading overlay or the reward window is open. Listeners are attached the first
// time the window is shown and kept, so a click runs its handler once.
#pragma once
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "game/record/PlayerData.h"

namespace volarix {

class GameSceneManager;

class GameOverGUIHandler : public vx::Component {
  VX_CLASS(GameOverGUIHandler, vx::Component)
 public:
  static constexpr const char* kShareSubject = "Play Games without ADs";
  static constexpr const char* kShareText = "Fly Planes with redod animation and skills";
  static constexpr const char* kShareTitle = "Share your high score";

  static GameOverGUIHandler* Instance;
  VX_FIELD(vx::Ref<vx::GameObject>, buttonHome);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonFlyAgain);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonShare);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonMenu);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonNewGames);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonFreeCoins);
  VX_FIELD(vx::Ref<vx::GameObject>, invisibleReferenceLabel);  // no behaviour
  VX_FIELD(vx::Ref<vx::GameObject>, loadingWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, loadingFbx);
  VX_FIELD(vx::Ref<vx::GameObject>, homeScreenWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, menuScreenWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, rewardFreeCoinsWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, thisWindow);
  vx::Ref<GameSceneManager> sceneManager;
  PlayerData* playerData = nullptr;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void loadScreen();
  void onClickFlyAgainButton(vx::GameObject* button);
  void onClickHomeButton(vx::GameObject* button);
  void onClickMenuButton(vx::GameObject* button);
  void onClickNewGames(vx::GameObject* button);
  void onClickShareButton(vx::GameObject* button);
  void onClickFreeCoins(vx::GameObject* button, bool isPressed);
  // The delayed call "LoadOrlekStartFly".
  void LoadOrlekStartFly();

  // The store page the share text points to (the settings' store web address).
  static std::string ShareText();

  static void Describe(vx::ClassBuilder<GameOverGUIHandler>& c);

 private:
  bool busy() const;
  bool listenersAttached_ = false;
  // The window's panel: hidden under the loading overlay once FLY AGAIN is pressed, so the
  // finished run's figures do not show through it.
  vx::Ref<vx::GameObject> panel_;
};

}  // namespace volarix
