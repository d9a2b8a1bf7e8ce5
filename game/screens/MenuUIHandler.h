// MenuUIHandler: the plane-selection menu, a window of the main-screen root. The player
// browses the five planes one at a time (model and name), unlocks planes 2 to 5 with coins,
// and flies the plane shown. The menu also opens three small windows of its own: the
// statistics (best run), the settings and a not-enough-coins notice.
//
// While a pop-up is open (the loading overlay, the notice, the settings or the statistics)
// the menu's own buttons do nothing; the pop-ups' close buttons and sliders always act.
// Listeners are attached once and stay attached, so each click runs its handler once however
// often the menu is shown. Escape (the back key) reaches handleAndroidBackPress through the
// main screen's back-key handling.
//
// Ownership: every field is a scene object of the main-screen root, set in the scene; the
// menu only shows and hides them. The main screen's windows that the menu uses and the scene
// leaves unset are found by name under the root when the menu first wakes: "MainWindow"
// (backWindow), "LoadingWindow" and its "LoadingModel", "FreeGiftsWindow".
#pragma once
#include <string>

#include "engine/core/i18n.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class GameSceneManager;

class MenuUIHandler : public vx::Component {
  VX_CLASS(MenuUIHandler, vx::Component)
 public:
  static constexpr const char* PLANE_NAME_1 = "Orlek Raider";
  static constexpr const char* PLANE_NAME_2 = "Ripper Blaze";
  static constexpr const char* PLANE_NAME_3 = "Shiny Paris";
  static constexpr const char* PLANE_NAME_4 = "Avaitor Swift";
  static constexpr const char* PLANE_NAME_5 = "Lead Boltz";
  static constexpr int kPlaneCount = 5;
  // Unlock prices in coins, by plane index (the first plane is never locked).
  static constexpr int kUnlockPrice[kPlaneCount] = {0, 5000, 10000, 15000, 20000};
  static constexpr const char* kNotEnoughCoinsText = VX_N("Need more coins to Unlock !");
  // Seconds between the fly button and the flight, and the loading model's clip and speed.
  static constexpr float kFlyDelay = 2.0f;
  static constexpr const char* kLoadingClip = "Take 001";
  static constexpr float kLoadingClipSpeed = 7.0f;

  VX_FIELD(vx::Ref<vx::GameObject>, buttonBack);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonStats);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonMoreGames);
  VX_FIELD(vx::Ref<vx::GameObject>, loadingSettings);  // the settings button
  VX_FIELD(vx::Ref<vx::GameObject>, buttonLeft);       // next plane
  VX_FIELD(vx::Ref<vx::GameObject>, buttonRight);      // previous plane
  VX_FIELD(vx::Ref<vx::GameObject>, plane1);
  VX_FIELD(vx::Ref<vx::GameObject>, plane2);
  VX_FIELD(vx::Ref<vx::GameObject>, plane3);
  VX_FIELD(vx::Ref<vx::GameObject>, plane4);
  VX_FIELD(vx::Ref<vx::GameObject>, plane5);
  VX_FIELD(vx::Ref<vx::UILabel>, plane_Title);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonFly);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonPlane2_unLock);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonPlane3_unLock);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonPlane4_unLock);
  VX_FIELD(vx::Ref<vx::GameObject>, buttonPlane5_unLock);
  VX_FIELD(vx::Ref<vx::GameObject>, lockBigImage);
  VX_FIELD(vx::Ref<vx::GameObject>, backWindow);             // the main window
  VX_FIELD(vx::Ref<vx::GameObject>, menuChangePlaneWindow);  // the plane-browsing panel
  VX_FIELD(vx::Ref<vx::GameObject>, freeGiftsWindow);        // not opened here
  VX_FIELD(vx::Ref<vx::GameObject>, statsWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, settingsWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, notEnoughCoinsWindow);
  VX_FIELD(vx::Ref<vx::UILabel>, totalCoins);
  VX_FIELD(vx::Ref<vx::GameObject>, loadingWindow);
  VX_FIELD(vx::Ref<vx::GameObject>, loadingFbx);
  VX_FIELD(vx::Ref<vx::AudioSource>, newPlaneUnlocked_Sound);
  VX_FIELD(int, currentPlaneIndex, 0);
  PlayerData* playerData = nullptr;
  vx::Ref<GameSceneManager> sceneManager;
  // Optional: a line under the name with the shown plane's speed and score weights.
  VX_FIELD(vx::Ref<vx::UILabel>, planeDetails);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  // The back key while the menu is shown: closes the top pop-up, or leaves the menu. True
  // when a pop-up was closed or a flight is loading.
  bool handleAndroidBackPress();
  // The first object named `name` in the subtree of `target` (target included), depth first
  // with children in their order, inactive ones too.
  static vx::GameObject* SearchChild(vx::GameObject* target, const std::string& name);
  // The delayed call "LoadOrlekStartFly".
  void LoadOrlekStartFly();
  // The notice, saying how many coins the last unlock tried lacked (`coinsShort_`, 0: unknown).
  void ShowNotEnoughCoins();

  void onClickLeftButton(vx::GameObject* button);
  void onClickRightButton(vx::GameObject* button);
  void onClickFlyButton(vx::GameObject* button);
  void onClickPlane2UnlockButton(vx::GameObject* button);
  void onClickPlane3UnlockButton(vx::GameObject* button);
  void onClickPlane4UnlockButton(vx::GameObject* button);
  void onClickPlane5UnlockButton(vx::GameObject* button);
  void onClickBackButton(vx::GameObject* button);
  void onClickStatsButton(vx::GameObject* button);
  void onClickSettingsButton(vx::GameObject* button);
  void onClickMoreGamesButton(vx::GameObject* button);
  void onClickStatsCancelButton(vx::GameObject* button);
  void onClickSettingsCancelButton(vx::GameObject* button);
  void onMusicSliderChange(float value);
  void onSoundSliderChange(float value);

  // A pop-up (loading overlay, notice, settings or statistics) is open.
  bool isPopupOpen() const;
  static const char* PlaneName(int index);

  static void Describe(vx::ClassBuilder<MenuUIHandler>& c);

 private:
  void LoadScreen();
  void ShowNextPlane();
  void UnlockPlane(int index);
  void AttachButtons();
  void SetCoinsLabel();
  vx::GameObject* PlaneModel(int index) const;
  vx::GameObject* UnlockButton(int index) const;
  bool buttonsAttached_ = false;
  bool noticeCancelAttached_ = false;
  bool statsCancelAttached_ = false;
  bool settingsCancelAttached_ = false;
  bool slidersAttached_ = false;
  int coinsShort_ = 0;
  int shownCoins_ = -1;  // the balance on the label, so an idle frame formats nothing
  uint32_t shownLanguage_ = 0;  // the language the plane's details were written in
  void ShowPlaneDetails();
};

}  // namespace volarix
