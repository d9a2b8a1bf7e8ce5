// MainScreenGUIHandler: runs the main-screen root. Each activation lays the screen out (the
// plane in use, the coin balance, the main window or the game-over window) and may open one
// request window: a rating prompt taken in turn, or the reward offer for long-time players.
// It runs the main window's buttons (fly, menu, exit, new games, free coins), the exit
// dialog, the back key (Escape) for the whole root, and once per game-scene load the rule
// that opens the promotion window at start.
//
// At most one request window is tracked, in curUserRequestWindow; while it is open the fly,
// menu, new-games, free-coins, leaderboard and exit actions do nothing. Listeners are
// attached once, so a click runs its handler once however often the screen is shown.
//
// Ownership: the scene objects are the root's own, set in the scene. `Instance` is the
// component that last became active; it is cleared when that component goes away.
#pragma once
#include <vector>

#include "engine/core/i18n.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class GameSceneManager;

class MainScreenGUIHandler : public vx::Component {
  VX_CLASS(MainScreenGUIHandler, vx::Component)
 public:
  static constexpr int kFreeCoins = 250;
  static constexpr const char* kRewardText = VX_N("Congratulations!\n\nFree 250 Coins\nEarned.");

  VX_FIELD(vx::Ref<vx::GameObject>, buttonFly);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonMenu);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonExit);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonNewGames);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonFreeCoins);
  VX_FIELD(vx::Ref<vx::GameObject>, loadingWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, loadingFbx);
  VX_FIELD(vx::Ref<vx::UILabel>, curCoins);
  VX_FIELD(vx::Ref<vx::GameObject>, plane1);
  VX_FIELD(vx::Ref<vx::GameObject>, plane2);
  VX_FIELD(vx::Ref<vx::GameObject>, plane3);
  VX_FIELD(vx::Ref<vx::GameObject>, plane4);
  VX_FIELD(vx::Ref<vx::GameObject>, plane5);
  VX_FIELD(vx::Ref<vx::GameObject>, appExitWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonYes);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonNo);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonRateApp);
  VX_FIELD(vx::Ref<vx::GameObject>, mainScreenWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, menuWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, scoreScreenWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, rewardFreeCoinsWindow);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, userWindowList);
  VX_FIELD(vx::Ref<vx::GameObject>, rewardOldUserWindow);
  // The promotion window; when the scene leaves it unset, an object named "GamePromoUI" under
  // this root is taken (so the window can be dropped into the root as one template entry).
  VX_FIELD(vx::Ref<vx::GameObject>, gamePromoUI);
  VX_FIELD(bool, gamePromoShown, false);  // no behaviour
  vx::Ref<vx::GameObject> curUserRequestWindow;
  PlayerData* playerData = nullptr;
  PlayerData::Plane_Type currentType = PlayerData::Plane_1;
  VX_FIELD(vx::Ref<GameSceneManager>, sceneManager);

  static MainScreenGUIHandler* Instance;
  // True when the program starts; cleared when the free coins are taken (once per run).
  static inline bool showFreeCoins = true;

  // The promotion feed's launch rule and the promotion window's claim on the back key. The
  // promotion module sets these when it is part of the game; without it the rule uses the
  // feed's default of 4 and the back key is never taken.
  static inline int (*promoShowOnGameLaunch)() = nullptr;
  static inline bool (*promoTakesBackKey)() = nullptr;
  static constexpr int kDefaultShowOnGameLaunch = 4;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void LoadScreen();
  void ShowCurrentSelectedPlane();
  void ShowGamePromoUI();
  void onClickRewardOkayButton();
  void showRewardFreeCoinsWindow();

  void onClickFlyButton(vx::GameObject* button);
  void onClickMenuButton(vx::GameObject* button);
  void onClickExitButton(vx::GameObject* button);
  void onClickNewGamesButton(vx::GameObject* button);
  void onClickFreeCoins(vx::GameObject* button, bool isPressed);
  void onClickYesButton(vx::GameObject* button);
  void onClickNoButton(vx::GameObject* button);
  void onClickRateAppButton(vx::GameObject* button);
  void onClickNoThanksButton(vx::GameObject* button);
  void onClickRateApp2Button(vx::GameObject* button);
  void onClickShareAppButton(vx::GameObject* button);
  void onClickRateForRewardCoins(vx::GameObject* button);
  void onClickFBLikeButton(vx::GameObject* button);
  void onClickLeaderboardButton(vx::GameObject* button);
  // The main window's free-gifts button (scene wiring): opens the free-gifts window over it.
  void onClickFreeGiftsButton(vx::GameObject* button);
  // The delayed call "LoadGame".
  void LoadGame();

  // The back key's rules for the whole root (Escape; a controller's B).
  void HandleBackKey();
  // Whether the promotion window opens at start for this launch count and feed setting.
  static bool PromoDueAtStart(int launches, int showOnLaunch);
  bool requestWindowActive() const;

  static void Describe(vx::ClassBuilder<MainScreenGUIHandler>& c);

 private:
  void OpenExitDialog(bool fromButton);
  void AttachRequestButton(vx::GameObject* panel, const char* name,
                           void (MainScreenGUIHandler::*handler)(vx::GameObject*));
  void GrantRewardWindow();
  vx::GameObject* PlaneModel(PlayerData::Plane_Type t) const;
  // The coin badge, written only when the balance it shows is not the record's.
  void ShowBalance();

  vx::Ref<vx::GameObject> freeGiftsButton_, freeGiftsWindow_;
  int shownCoins_ = -1;
  bool mainListenersAttached_ = false;
  bool exitListenersAttached_ = false;
  std::vector<vx::GameObject*> attachedRequestButtons_;
};

}  // namespace volarix
