// MenuUIHandler: browsing, unlocking and flying the planes, and the menu's three pop-ups.
#include "game/screens/MenuUIHandler.h"

#include "engine/core/i18n.h"
#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "game/record/PlaneTable.h"
#include "game/record/Tags.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SettingsUI.h"

namespace volarix {

// Runs the plane menu as a small state machine around currentPlaneIndex. Each time the menu is
// enabled, LoadScreen restores the buttons, picks the plane from PlayerData and calls
// ShowNextPlane, which redraws everything that depends on the index. Clicks change the index,
// spend coins on an unlock, or choose the plane and start a delayed flight. PlayerData holds the
// balance, unlock flags, volumes and best run, while the menu keeps only what its labels last
// showed. The active state of the pop-up windows is itself the lock that holds back the other
// buttons.
VX_REGISTER(MenuUIHandler)

void MenuUIHandler::Describe(vx::ClassBuilder<MenuUIHandler>& c) {
  // The name given to Invoke in onClickFlyButton is a plain string, so renaming LoadOrlekStartFly
  // means changing it both here and there.
  c.Method("LoadOrlekStartFly", &MenuUIHandler::LoadOrlekStartFly)
      .Method("ShowNotEnoughCoins", &MenuUIHandler::ShowNotEnoughCoins)
      .Method("handleAndroidBackPress", &MenuUIHandler::handleAndroidBackPress);
}

// An index out of range gives the last plane's name, whereas PlaneModel and UnlockButton give null
// for one.
const char* MenuUIHandler::PlaneName(int index) {
  static const char* const kNames[kPlaneCount] = {PLANE_NAME_1, PLANE_NAME_2, PLANE_NAME_3, PLANE_NAME_4, PLANE_NAME_5};
  return index >= 0 && index < kPlaneCount ? kNames[index] : kNames[kPlaneCount - 1];
}

vx::GameObject* MenuUIHandler::PlaneModel(int index) const {
  const vx::Ref<vx::GameObject>* models[kPlaneCount] = {&plane1, &plane2, &plane3, &plane4, &plane5};
  return index >= 0 && index < kPlaneCount ? models[index]->get() : nullptr;
}

// Null for plane 0, which has no unlock button, so callers must test the result even for a valid
// index.
vx::GameObject* MenuUIHandler::UnlockButton(int index) const {
  const vx::Ref<vx::GameObject>* buttons[kPlaneCount] = {nullptr, &buttonPlane2_unLock, &buttonPlane3_unLock,
                                                         &buttonPlane4_unLock, &buttonPlane5_unLock};
  return index >= 1 && index < kPlaneCount ? buttons[index]->get() : nullptr;
}

// A null target gives null, so callers can pass the content of an unset window field and test only
// the result. If two objects share a name, the one reached first hides the other.
vx::GameObject* MenuUIHandler::SearchChild(vx::GameObject* target, const std::string& name) {
  if (!target) return nullptr;
  if (target->name() == name) return target;
  vx::Transform* t = target->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (vx::GameObject* found = SearchChild(t->GetChild(i)->gameObject(), name)) return found;
  return nullptr;
}

// The loading overlay counts as a pop-up, which is what blocks the menu between the fly click and
// the flight.
bool MenuUIHandler::isPopupOpen() const {
  return IsActive(loadingWindow) || IsActive(notEnoughCoinsWindow) || IsActive(settingsWindow) || IsActive(statsWindow);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void MenuUIHandler::Awake() {
  vx::Transform* root = transform()->root();
  auto fill = [root](vx::Ref<vx::GameObject>& field, const char* name) {
    // A reference set in the scene wins; the search by name only fills gaps. A name that is not
    // found leaves the field unset.
    if (field) return;
    if (vx::Transform* t = root->FindDescendant(name)) field = t->gameObject();
  };
  fill(backWindow, "MainWindow");
  fill(loadingWindow, "LoadingWindow");
  fill(loadingFbx, "LoadingModel");
  fill(freeGiftsWindow, "FreeGiftsWindow");
}

void MenuUIHandler::Start() {
  playerData = PlayerData::GetInstance();
  sceneManager = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
}

void MenuUIHandler::OnEnable() {
  // Fetched here and not left to Start, because LoadScreen reads playerData without a null test.
  playerData = PlayerData::GetInstance();
  LoadScreen();
}

void MenuUIHandler::Update() {
  // Polled each frame, so a balance changed outside the menu also reaches the label.
  SetCoinsLabel();
  // The language changed in the settings window over the menu: the details in the new one.
  if (shownLanguage_ != vx::i18n::Generation()) ShowPlaneDetails();
}

void MenuUIHandler::SetCoinsLabel() {
  if (!totalCoins || !playerData) return;
  int coins = playerData->totalScore.coins;
  if (coins == shownCoins_) return;
  shownCoins_ = coins;
  totalCoins->SetText(std::to_string(coins));
}

void MenuUIHandler::LoadScreen() {
  // onClickFlyButton hid these buttons and opened the loading window; undoing both here makes the
  // menu usable when it is shown again.
  Show(buttonFly, true);
  Show(buttonBack, true);
  Show(buttonStats, true);
  Show(buttonMoreGames, true);
  Show(loadingSettings, true);
  Show(loadingWindow, false);
  AttachButtons();
  // Forgets the last balance drawn, so that SetCoinsLabel writes the text even if the number of
  // coins has not changed.
  shownCoins_ = -1;
  SetCoinsLabel();
  for (int i = 0; i < kPlaneCount; ++i)
    if (vx::GameObject* m = PlaneModel(i)) m->SetActive(false);
  int type = playerData->curPlaneType;
  // A stored type outside Plane_1 to Plane_4 selects index 4, the last plane. The enum value
  // serves directly as the index, and the fly and unlock code casts it back the same way.
  currentPlaneIndex = type >= PlayerData::Plane_1 && type <= PlayerData::Plane_4 ? type : 4;
  ShowNextPlane();
}

void MenuUIHandler::AttachButtons() {
  // LoadScreen comes here on every enable. Without this flag, a second showing would add second
  // listeners, and one click on the left button would move two planes on.
  if (buttonsAttached_) return;
  buttonsAttached_ = true;
  OnClick(buttonLeft, this, &MenuUIHandler::onClickLeftButton);
  OnClick(buttonRight, this, &MenuUIHandler::onClickRightButton);
  OnClick(buttonFly, this, &MenuUIHandler::onClickFlyButton);
  OnClick(buttonPlane2_unLock, this, &MenuUIHandler::onClickPlane2UnlockButton);
  OnClick(buttonPlane3_unLock, this, &MenuUIHandler::onClickPlane3UnlockButton);
  OnClick(buttonPlane4_unLock, this, &MenuUIHandler::onClickPlane4UnlockButton);
  OnClick(buttonPlane5_unLock, this, &MenuUIHandler::onClickPlane5UnlockButton);
  OnClick(buttonBack, this, &MenuUIHandler::onClickBackButton);
  OnClick(buttonStats, this, &MenuUIHandler::onClickStatsButton);
  OnClick(loadingSettings, this, &MenuUIHandler::onClickSettingsButton);
  OnClick(buttonMoreGames, this, &MenuUIHandler::onClickMoreGamesButton);
}

void MenuUIHandler::ShowPlaneDetails() {
  // Recorded before the label test: without a label, Update would otherwise see an old language
  // and call this again every frame.
  shownLanguage_ = vx::i18n::Generation();
  if (!planeDetails) return;
  const PlaneInfo& p = PlaneTable::Get()[currentPlaneIndex];
  // The values go in by name, so a translation can put them in another order. The cast drops any
  // fraction of the speed: 12.9 would read 12.
  planeDetails->SetText(vx::Format(vx::Tr("Speed {speed}   Coin x{coin}   Power-up x{bonus}"),
                                   {{"speed", std::to_string(static_cast<int>(p.speed))},
                                    {"coin", std::to_string(p.scoreWeights.coin)},
                                    {"bonus", std::to_string(p.scoreWeights.bonus)}}));
}

void MenuUIHandler::ShowNextPlane() {
  // Hides every model and unlock button, not just the previous plane's, so the result does not
  // depend on what was shown before.
  for (int i = 0; i < kPlaneCount; ++i) {
    if (vx::GameObject* m = PlaneModel(i)) m->SetActive(false);
    if (vx::GameObject* b = UnlockButton(i)) b->SetActive(false);
  }
  Show(buttonFly, false);
  Show(lockBigImage, false);
  if (vx::GameObject* m = PlaneModel(currentPlaneIndex)) m->SetActive(true);
  if (plane_Title) plane_Title->SetText(PlaneName(currentPlaneIndex));
  ShowPlaneDetails();
  const int unlocked[kPlaneCount] = {1, playerData->plane2_Unlocked, playerData->plane3_Unlocked,
                                     playerData->plane4_Unlocked, playerData->plane5_Unlocked};
  // Exactly one way forward is offered: the fly button for a plane that can be flown, or its
  // unlock button with the lock image.
  if (currentPlaneIndex == 0 || unlocked[currentPlaneIndex] != 0) {
    Show(buttonFly, true);
  } else {
    if (vx::GameObject* b = UnlockButton(currentPlaneIndex)) b->SetActive(true);
    Show(lockBigImage, true);
  }
}

// ---------------------------------------------------------------------------------------------
// The menu's own buttons (each does nothing while a pop-up is open)

void MenuUIHandler::onClickLeftButton(vx::GameObject*) {
  if (isPopupOpen()) return;
  // Wraps at the end: 3 goes to 4, and 4 goes to 0.
  currentPlaneIndex = currentPlaneIndex >= kPlaneCount - 1 ? 0 : currentPlaneIndex + 1;
  ShowNextPlane();
}

void MenuUIHandler::onClickRightButton(vx::GameObject*) {
  if (isPopupOpen()) return;
  // Wraps the other way: 1 goes to 0, and 0 goes to 4.
  currentPlaneIndex = currentPlaneIndex <= 0 ? kPlaneCount - 1 : currentPlaneIndex - 1;
  ShowNextPlane();
}

void MenuUIHandler::onClickFlyButton(vx::GameObject*) {
  if (isPopupOpen()) return;
  vx::Log("onClickFlyButton");
  playerData->curPlaneType = static_cast<PlayerData::Plane_Type>(currentPlaneIndex);
  playerData->updateCurrentPlane();
  Show(buttonFly, false);
  Show(buttonBack, false);
  Show(buttonStats, false);
  Show(buttonMoreGames, false);
  Show(loadingSettings, false);
  Invoke("LoadOrlekStartFly", kFlyDelay);
  if (loadingFbx)
    if (auto* anim = loadingFbx->GetComponent<vx::Animation>())
      if (vx::AnimationState* st = anim->state(kLoadingClip)) st->speed = kLoadingClipSpeed;
  // From here isPopupOpen is true, so another fly click during the delay cannot schedule a second
  // flight.
  Show(loadingWindow, true);
}

void MenuUIHandler::LoadOrlekStartFly() {
  // Tries again in case the lookup in Start found no manager; if there is still none, no flight
  // starts.
  if (!sceneManager) sceneManager = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
  if (sceneManager) sceneManager->StartGameFly();
}

// The handlers' names count planes from 1, the index from 0, so plane 2 is index 1.
void MenuUIHandler::onClickPlane2UnlockButton(vx::GameObject*) { UnlockPlane(1); }
void MenuUIHandler::onClickPlane3UnlockButton(vx::GameObject*) { UnlockPlane(2); }
void MenuUIHandler::onClickPlane4UnlockButton(vx::GameObject*) { UnlockPlane(3); }
void MenuUIHandler::onClickPlane5UnlockButton(vx::GameObject*) { UnlockPlane(4); }

// Expects an index from 1 to 4 and does not test whether the plane is already unlocked; it relies
// on ShowNextPlane showing the button only for a locked plane.
void MenuUIHandler::UnlockPlane(int index) {
  if (isPopupOpen()) return;
  static const char* const kLines[kPlaneCount] = {"", "onClickPlane2UnlockButton", "onClickPlane3UnlockButton",
                                                  "onClickPlane4UnlockButton", "onClickPlane5UnlockButton"};
  vx::Log(kLines[index]);
  const int price = kUnlockPrice[index];
  // The exact price is enough. At 5000, a balance of 4999 is refused with 1 coin short, and 5000
  // passes and leaves 0.
  if (playerData->totalScore.coins <= price - 1) {
    coinsShort_ = price - playerData->totalScore.coins;
    ShowNotEnoughCoins();
    return;
  }
  if (vx::GameObject* b = UnlockButton(index)) b->SetActive(false);
  Show(lockBigImage, false);
  Show(buttonFly, true);
  int* flags[kPlaneCount] = {nullptr, &playerData->plane2_Unlocked, &playerData->plane3_Unlocked,
                             &playerData->plane4_Unlocked, &playerData->plane5_Unlocked};
  *flags[index] = 1;
  playerData->updatePlaneUnlockStates();
  // In memory only: the choice is saved when the player flies.
  playerData->curPlaneType = static_cast<PlayerData::Plane_Type>(index);
  playerData->totalScore.coins -= price;
  playerData->SetTotalCoin(playerData->totalScore);
  if (newPlaneUnlocked_Sound) {
    newPlaneUnlocked_Sound->gameObject()->SetActive(true);
    newPlaneUnlocked_Sound->Play();
  }
  // Shows the reduced balance at once instead of at the next Update.
  SetCoinsLabel();
}

void MenuUIHandler::onClickBackButton(vx::GameObject*) {
  if (isPopupOpen() || !IsActive(menuChangePlaneWindow)) return;
  // The main window is shown before the menu turns itself off, as in handleAndroidBackPress.
  Show(backWindow, true);
  gameObject()->SetActive(false);
}

void MenuUIHandler::onClickMoreGamesButton(vx::GameObject*) {
  if (isPopupOpen()) return;
  // No action of its own.
}

// ---------------------------------------------------------------------------------------------
// Pop-ups

void MenuUIHandler::ShowNotEnoughCoins() {
  vx::GameObject* title = SearchChild(notEnoughCoinsWindow.get(), "Title Label");
  // Without a "Title Label" the notice does not open at all; if that object has no UILabel, it
  // opens with its text unchanged.
  if (!title) return;
  if (auto* label = title->GetComponent<vx::UILabel>()) {
    std::string text(vx::Tr(kNotEnoughCoinsText));
    // With a price of 5000 and 4200 coins, the second line says 800 more to go.
    if (coinsShort_ > 0)
      text += "\n" + vx::Format(vx::Tr("{count} more to go"), {{"count", std::to_string(coinsShort_)}});
    label->SetText(text);
  }
  if (!noticeCancelAttached_) {
    noticeCancelAttached_ = true;
    if (vx::GameObject* cancel = SearchChild(notEnoughCoinsWindow.get(), "Cancel Button")) {
      // The listener belongs to the button, so it holds a Ref to the menu and tests it on each
      // click instead of keeping a bare pointer.
      vx::Ref<MenuUIHandler> self(this);
      vx::UIEventListener::Get(cancel)->onClick.Add([self](vx::GameObject*) {
        if (self) Show(self->notEnoughCoinsWindow, false);
      });
    }
  }
  Show(notEnoughCoinsWindow, true);
}

void MenuUIHandler::onClickStatsButton(vx::GameObject*) {
  if (isPopupOpen() || !IsActive(menuChangePlaneWindow)) return;
  const PlayerData::Score& best = playerData->highScore;
  // Looks the labels up on each opening, so the figures are current; a missing label is skipped.
  auto set = [this](const char* name, int value) {
    if (vx::GameObject* go = SearchChild(statsWindow.get(), name))
      if (auto* label = go->GetComponent<vx::UILabel>()) label->SetText(std::to_string(value));
  };
  set("Score_Label", best.score);
  set("Distance_Label", best.distanceRun);
  set("Coins_Label", best.coins);
  set("PowerUps_Label", best.bonus);
  if (!statsCancelAttached_) {
    statsCancelAttached_ = true;
    OnClick(SearchChild(statsWindow.get(), "Cancel Button"), this, &MenuUIHandler::onClickStatsCancelButton);
  }
  Show(statsWindow, true);
}

void MenuUIHandler::onClickStatsCancelButton(vx::GameObject*) { Show(statsWindow, false); }

void MenuUIHandler::onClickSettingsButton(vx::GameObject*) {
  if (isPopupOpen() || !IsActive(menuChangePlaneWindow)) return;
  vx::GameObject* musicGo = SearchChild(settingsWindow.get(), "Music Slider");
  vx::GameObject* soundGo = SearchChild(settingsWindow.get(), "Sound Slider");
  auto* music = musicGo ? musicGo->GetComponent<vx::UISlider>() : nullptr;
  auto* sound = soundGo ? soundGo->GetComponent<vx::UISlider>() : nullptr;
  // Both sliders are required, or the window stays closed. Finding them also proves that
  // settingsWindow is set, which the code below relies on.
  if (!music || !sound) return;
  if (!settingsCancelAttached_) {
    settingsCancelAttached_ = true;
    OnClick(SearchChild(settingsWindow.get(), "Cancel Button"), this, &MenuUIHandler::onClickSettingsCancelButton);
  }
  // Set without notifying, so that opening the window does not count as a move of the sliders and
  // trigger a save.
  music->SetValueWithoutNotify(playerData->musicVolume);
  sound->SetValueWithoutNotify(playerData->soundVolume);
  // A settings window with its own SettingsUI already saves every move of these sliders;
  // a second listener would only save the same values again.
  if (!slidersAttached_ && !settingsWindow->GetComponent<SettingsUI>()) {
    slidersAttached_ = true;
    vx::Ref<MenuUIHandler> self(this);
    music->onValueChanged.Add([self](float v) {
      if (self) self->onMusicSliderChange(v);
    });
    sound->onValueChanged.Add([self](float v) {
      if (self) self->onSoundSliderChange(v);
    });
  }
  Show(settingsWindow, true);
}

void MenuUIHandler::onClickSettingsCancelButton(vx::GameObject*) { Show(settingsWindow, false); }

// Runs for each change the slider reports, not only when it is released.
void MenuUIHandler::onMusicSliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->musicVolume = value;
  pd->updateSettingsValue();
}

void MenuUIHandler::onSoundSliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->soundVolume = value;
  pd->updateSettingsValue();
}

// ---------------------------------------------------------------------------------------------
// Back key

bool MenuUIHandler::handleAndroidBackPress() {
  // Takes the key without closing anything, because the delayed flight is already scheduled and
  // closing the overlay would free the buttons again.
  if (IsActive(loadingWindow)) return true;
  if (IsActive(notEnoughCoinsWindow)) {
    Show(notEnoughCoinsWindow, false);
    return true;
  }
  if (IsActive(settingsWindow)) {
    // Escape while the window waits for a new key only ends the wait.
    auto* settings = settingsWindow->GetComponent<SettingsUI>();
    // When SettingsUI uses the key itself, the window stays open, but the key still counts as
    // handled.
    if (!settings || !settings->handleBackKey()) Show(settingsWindow, false);
    return true;
  }
  if (IsActive(statsWindow)) {
    Show(statsWindow, false);
    return true;
  }
  Show(backWindow, true);
  gameObject()->SetActive(false);
  // False means that no pop-up took the key, although the menu has already given way to the main
  // window.
  return false;
}

}  // namespace volarix
