// MainScreenGUIHandler: lay-out, request windows, the main buttons, the exit dialog, the back
// key and the promotion-at-start rule.
#include "game/screens/MainScreenGUIHandler.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/class_builder.h"
#include "engine/input/input.h"
#include "engine/store/save_store.h"
#include "game/host/PluginManager.h"
#include "game/record/Tags.h"
#include "game/screens/FreeGiftsUI.h"
#include "game/screens/GameOver.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/RewardWindowGUIHandler.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

// Runs the main-screen root: which window shows, what its buttons do and where the back key leads.
// Awake finds the objects the scene left unset, each OnEnable lays the screen out through
// LoadScreen, and Start attaches the main listeners and applies the promotion rule. Update then
// follows changes of plane and balance in the shared PlayerData. Button handlers and HandleBackKey
// look at which windows are active before they act, and curUserRequestWindow is the state they
// share for prompts, the reward message and the promotion.
VX_REGISTER(MainScreenGUIHandler)

MainScreenGUIHandler* MainScreenGUIHandler::Instance = nullptr;

// The names are what callers use at run time: onClickFlyButton passes the string "LoadGame" to
// Invoke, so a rename has to be made in both places.
void MainScreenGUIHandler::Describe(vx::ClassBuilder<MainScreenGUIHandler>& c) {
  c.Method("LoadGame", &MainScreenGUIHandler::LoadGame)
      .Method("ShowGamePromoUI", &MainScreenGUIHandler::ShowGamePromoUI)
      .Method("onClickRewardOkayButton", &MainScreenGUIHandler::onClickRewardOkayButton);
}

namespace {
// Looks one level down and takes the first match, so an object of the same name deeper in the
// panel is not found. A null parent gives null, which lets callers pass on an unset window.
vx::GameObject* DirectChild(vx::GameObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  vx::Transform* t = parent->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->name() == name) return t->GetChild(i)->gameObject();
  return nullptr;
}

// Does nothing when the model, its Animation or the clip is absent, so the loading overlay still
// works without them.
void SetLoadingSpeed(const vx::Ref<vx::GameObject>& fbx, float speed) {
  if (!fbx) return;
  if (auto* anim = fbx->GetComponent<vx::Animation>())
    if (vx::AnimationState* s = anim->state("Take 001")) s->speed = speed;
}
}  // namespace

// --- activation and lay-out

namespace {
// A reference set in the scene wins; when nothing is found the field stays null, and later uses
// have to allow for that.
void FillByName(vx::Ref<vx::GameObject>& field, vx::GameObject* under, std::string_view name) {
  if (!field)
    if (vx::GameObject* go = Named(under, name)) field = go;
}
}  // namespace

// The windows come from their own templates, so the scene cannot point into them: what it
// leaves unset is found by name under this root, once.
void MainScreenGUIHandler::Awake() {
  vx::GameObject* root = gameObject();
  FillByName(mainScreenWindow, root, "MainWindow");
  FillByName(scoreScreenWindow, root, "GameOverWindow");
  FillByName(menuWindow, root, "MenuWindow");
  FillByName(rewardFreeCoinsWindow, root, "RewardWindow");
  FillByName(appExitWindow, root, "ExitDialog");
  FillByName(loadingWindow, root, "LoadingWindow");
  FillByName(loadingFbx, root, "LoadingModel");
  FillByName(rewardOldUserWindow, root, "OldUserRewardWindow");
  FillByName(gamePromoUI, root, "GamePromoUI");
  // Read after the windows are filled in, because the buttons, planes and coin label below are
  // searched under the main window. The exit dialog's buttons depend on appExitWindow in the same
  // way.
  vx::GameObject* main = mainScreenWindow.get();
  FillByName(buttonFly, main, "FlyButton");
  FillByName(buttonMenu, main, "MenuButton");
  FillByName(buttonExit, main, "ExitButton");
  FillByName(buttonNewGames, main, "NewGamesButton");
  FillByName(buttonFreeCoins, main, "FreeCoinsButton");
  FillByName(freeGiftsButton_, main, "FreeGiftsButton");
  // The plane in use turns on the main window's own stand.
  FillByName(plane1, main, "MainPlane1");
  FillByName(plane2, main, "MainPlane2");
  FillByName(plane3, main, "MainPlane3");
  FillByName(plane4, main, "MainPlane4");
  FillByName(plane5, main, "MainPlane5");
  FillByName(freeGiftsWindow_, root, "FreeGiftsWindow");
  if (!curCoins)
    if (vx::GameObject* l = Named(main, "CoinsLabel")) curCoins = l->GetComponent<vx::UILabel>();
  vx::GameObject* dialog = appExitWindow.get();
  FillByName(buttonYes, dialog, "YesButton");
  FillByName(buttonNo, dialog, "NoButton");
  FillByName(buttonRateApp, dialog, "RateButton");
  // Numbering starts at 1 and the search ends at the first gap: with RateWindow_1, RateWindow_2
  // and RateWindow_4 the list holds two. A list set in the scene is left alone.
  if (userWindowList.empty())
    for (int i = 1;; ++i) {
      vx::GameObject* w = Named(root, "RateWindow_" + std::to_string(i));
      if (!w) break;
      userWindowList.emplace_back(w);
    }
  // The other windows that return to the main window or start a run find their partners here.
  if (freeGiftsWindow_)
    if (auto* gifts = freeGiftsWindow_->GetComponent<FreeGiftsUI>(); gifts && !gifts->backWindow)
      gifts->backWindow = mainScreenWindow;
}

void MainScreenGUIHandler::OnEnable() {
  Instance = this;
  // Must be set before LoadScreen, which reads the record without a null test.
  playerData = PlayerData::GetInstance();
  if (!gamePromoUI)
    if (vx::Transform* t = transform()->FindDescendant("GamePromoUI")) gamePromoUI = t->gameObject();
  LoadScreen();
}

// A run starts (or the game leaves the main screen): an exit dialog opened meanwhile, by the
// back key during the loading overlay say, does not wait over the screen for the run's end.
void MainScreenGUIHandler::OnDisable() {
  // Closing through the No handler also brings back the main buttons that OpenExitDialog hid.
  if (IsActive(appExitWindow)) onClickNoButton(buttonNo.get());
}

void MainScreenGUIHandler::OnDestroy() {
  // Another instance may have become active since and taken the pointer; that one must stay.
  if (Instance == this) Instance = nullptr;
}

void MainScreenGUIHandler::ShowBalance() {
  // shownCoins_ is what the label says now, so calling this each frame costs one comparison while
  // the balance stands still.
  if (!curCoins || !playerData || shownCoins_ == playerData->totalScore.coins) return;
  shownCoins_ = playerData->totalScore.coins;
  curCoins->SetText(std::to_string(shownCoins_));
}

vx::GameObject* MainScreenGUIHandler::PlaneModel(PlayerData::Plane_Type t) const {
  switch (t) {
    case PlayerData::Plane_1: return plane1.get();
    case PlayerData::Plane_2: return plane2.get();
    case PlayerData::Plane_3: return plane3.get();
    case PlayerData::Plane_4: return plane4.get();
    // Any value other than the first four types gets the fifth plane's model.
    default: return plane5.get();
  }
}

void MainScreenGUIHandler::ShowCurrentSelectedPlane() {
  // Remembered so that Update can tell when another plane has been chosen and call this again.
  currentType = playerData->curPlaneType;
  for (auto* p : {&plane1, &plane2, &plane3, &plane4, &plane5}) Show(*p, false);
  if (vx::GameObject* m = PlaneModel(currentType)) m->SetActive(true);
}

// Resets what a run or an earlier visit left behind, then shows either the score window or the
// main window. Prompts belong to the main window, so the score branch returns before them, and at
// most one prompt opens per activation.
void MainScreenGUIHandler::LoadScreen() {
  ShowCurrentSelectedPlane();
  Show(loadingWindow, false);
  // Has to happen before the pointer is given a new window below; otherwise the old one could stay
  // on screen untracked.
  Show(curUserRequestWindow, false);
  // No balance in normal use equals -1, so the label is rewritten even when the coins are the
  // same; a balance of 0 is written too.
  shownCoins_ = -1;
  ShowBalance();
  Show(buttonFly, true);
  Show(buttonMenu, true);
  Show(buttonExit, true);
  Show(freeGiftsButton_, true);
  Show(rewardFreeCoinsWindow, false);
  if (showFreeCoins) Show(buttonFreeCoins, true);
  Show(buttonNewGames, false);
  if (playerData->showGameScore) {
    Show(scoreScreenWindow, true);
    Show(mainScreenWindow, false);
    Show(menuWindow, false);
    return;
  }
  Show(mainScreenWindow, true);
  Show(scoreScreenWindow, false);
  Show(menuWindow, false);
  // With showShareButton off, neither the rating prompts nor the reward offer appears.
  if (!playerData->showShareButton || IsActive(gamePromoUI)) return;

  // The rating prompt goes before the reward offer, which gets its turn when askForRating is not
  // 1.
  if (playerData->askForRating == 1) {
    // With n prompts the index runs 0 .. n-2 and starts again: the last prompt never shows.
    if (playerData->userWindowIndex >= static_cast<int>(userWindowList.size()) - 1) playerData->saveUserWindowIndex(0);
    // With an empty list the cast above makes the limit -1 rather than a huge unsigned number, so
    // the index is reset and the function leaves here before indexing.
    if (userWindowList.empty()) return;
    // Read after the possible reset. Starting at 0, three prompts give 0, 1, 0, 1; a single prompt
    // has the limit 0 and is taken each time.
    const int index = playerData->userWindowIndex;
    curUserRequestWindow = userWindowList[static_cast<size_t>(index)];
    // The turn is used up before the panel is looked for, so a prompt without its panel does not
    // hold up the next one.
    playerData->saveUserWindowIndex(index + 1);
    vx::GameObject* panel = DirectChild(curUserRequestWindow.get(), "Windo Panel");
    if (!panel) return;
    vx::Log("Insiede window Panel");
    AttachRequestButton(panel, "NoThanks Button", &MainScreenGUIHandler::onClickNoThanksButton);
    AttachRequestButton(panel, "RateApp Button", &MainScreenGUIHandler::onClickRateApp2Button);
    AttachRequestButton(panel, "Share Button", &MainScreenGUIHandler::onClickShareAppButton);
    Show(curUserRequestWindow, true);
  } else if (playerData->rewardOldUser == 1) {
    // The offer comes back on later activations until onClickRateForRewardCoins stores 0;
    // declining just hides it.
    curUserRequestWindow = rewardOldUserWindow;
    vx::GameObject* panel = DirectChild(curUserRequestWindow.get(), "Windo Panel");
    if (!panel) return;
    vx::Log("Insiede window Panel");
    AttachRequestButton(panel, "NoThanks Button", &MainScreenGUIHandler::onClickNoThanksButton);
    AttachRequestButton(panel, "RateApp Button", &MainScreenGUIHandler::onClickRateForRewardCoins);
    Show(curUserRequestWindow, true);
  }
}

void MainScreenGUIHandler::AttachRequestButton(vx::GameObject* panel, const char* name,
                                               void (MainScreenGUIHandler::*handler)(vx::GameObject*)) {
  vx::GameObject* b = DirectChild(panel, name);
  if (!b) return;
  // LoadScreen comes here each time a prompt is shown, and a second listener on the same button
  // would run its handler twice per click.
  for (const vx::GameObject* done : attachedRequestButtons_)
    if (done == b) return;
  attachedRequestButtons_.emplace_back(b);
  OnClick(b, this, handler);
}

// --- once per game-scene load

bool MainScreenGUIHandler::PromoDueAtStart(int launches, int showOnLaunch) {
  // With showOnLaunch 4 the window is due at launches 4 and 8 but not at 5, where the remainder is
  // 1. With 0 it is due from the second launch on; launch 1 falls through and gives remainder 1,
  // so it is not due.
  if (launches >= 2 && showOnLaunch <= 0) return true;
  // The test for 0 avoids a division by zero for launch counts below 2, which get past the line
  // above.
  const int remainder = showOnLaunch == 0 ? launches : launches % showOnLaunch;
  return remainder == 0;
}

void MainScreenGUIHandler::Start() {
  playerData = PlayerData::GetInstance();
  currentType = playerData->curPlaneType;
  if (!sceneManager) sceneManager = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
  // The flag guards the click listeners and the press listener alike, so all of them are attached
  // together, once per component.
  if (!mainListenersAttached_) {
    mainListenersAttached_ = true;
    OnClick(buttonFly, this, &MainScreenGUIHandler::onClickFlyButton);
    OnClick(buttonMenu, this, &MainScreenGUIHandler::onClickMenuButton);
    OnClick(buttonExit, this, &MainScreenGUIHandler::onClickExitButton);
    OnClick(buttonNewGames, this, &MainScreenGUIHandler::onClickNewGamesButton);
    OnClick(freeGiftsButton_, this, &MainScreenGUIHandler::onClickFreeGiftsButton);
    if (buttonFreeCoins) {
      vx::Ref<MainScreenGUIHandler> ref(this);
      // Press events arrive for both down and up, which is why the handler takes the state. The
      // lambda holds a Ref and tests it before the call instead of relying on a bare this.
      vx::UIEventListener::Get(buttonFreeCoins.get())->onPress.Add([ref](vx::GameObject* b, bool down) {
        if (ref) ref->onClickFreeCoins(b, down);
      });
    }
  }
  const int showOnLaunch = promoShowOnGameLaunch ? promoShowOnGameLaunch() : kDefaultShowOnGameLaunch;
  // ShowGamePromoUI hides a prompt that LoadScreen has already opened; that prompt's turn stays
  // used up, because its index was saved when it was chosen.
  if (PromoDueAtStart(playerData->gameLaunches, showOnLaunch)) ShowGamePromoUI();
}

// --- each frame

void MainScreenGUIHandler::Update() {
  if (!playerData) return;
  if (currentType != playerData->curPlaneType) ShowCurrentSelectedPlane();
  // Coins granted elsewhere on the root (the free-gifts window) show on the badge at once.
  ShowBalance();
  // The back key: Escape on the desktop (a controller's B arrives as Escape too).
  if (vx::Input::GetKeyDown(vx::KeyCode::Escape)) HandleBackKey();
}

// Tests the windows in a fixed order and acts on the first match, so one key press closes or opens
// one thing. A new window that can lie over the others has to be tested before those it covers.
void MainScreenGUIHandler::HandleBackKey() {
  // A run is starting: the key waits for nothing, and opens nothing that would outlive it.
  if (IsActive(loadingWindow)) return;
  // The promotion is asked before the windows below, and a true result means the key has been
  // used. Without the hook or the window the key goes on.
  if (promoTakesBackKey && gamePromoUI && promoTakesBackKey()) return;
  // The free-gifts window lies over the main window: the key closes it as its back button does.
  if (IsActive(freeGiftsWindow_)) {
    // Going through the component's own handler lets it do its own closing work; plain hiding is
    // the fallback for a window without that component.
    if (auto* gifts = freeGiftsWindow_->GetComponent<FreeGiftsUI>())
      gifts->onClickBackButton(nullptr);
    else
      Show(freeGiftsWindow_, false);
    return;
  }
  if (IsActive(scoreScreenWindow)) {
    Show(scoreScreenWindow, false);
    Show(mainScreenWindow, true);
    return;
  }
  if (IsActive(menuWindow)) {
    // The menu closes its own top window, or leaves for the main window.
    for (auto& c : menuWindow->components())
      if (c && c->isActiveAndEnabled())
        if (const vx::MethodInfo* m = c->classInfo().FindMethod("handleAndroidBackPress")) {
          // The method is found by name, so this class needs no knowledge of the menu's type. The
          // first enabled component that has it gets the key, and the break keeps a second one
          // from handling the same press.
          m->call(*c);
          break;
        }
    return;
  }
  // From here on the key concerns the main window: first an open request window is closed, and a
  // further press opens the exit dialog.
  if (!IsActive(mainScreenWindow)) return;
  if (requestWindowActive()) {
    Show(curUserRequestWindow, false);
    curUserRequestWindow = nullptr;
    return;
  }
  // Passing false keeps the buttons where they are; they can change places only when the dialog is
  // opened by the exit button.
  OpenExitDialog(false);
}

// Tests whether the window is active, not whether the pointer is set: several handlers hide the
// window and leave the pointer, and a hidden window must not block the buttons.
bool MainScreenGUIHandler::requestWindowActive() const { return IsActive(curUserRequestWindow); }

// --- operations for the other screens

void MainScreenGUIHandler::ShowGamePromoUI() {
  if (!gamePromoUI) return;
  // The tracked window is hidden before the pointer moves on. If it is the promotion itself, the
  // next line shows it again.
  Show(curUserRequestWindow, false);
  gamePromoUI->SetActive(true);
  curUserRequestWindow = gamePromoUI;
}

void MainScreenGUIHandler::onClickRewardOkayButton() {
  // The button closes the reward window only while that is the tracked one, so a late call cannot
  // clear the pointer to another prompt.
  if (curUserRequestWindow && curUserRequestWindow == rewardFreeCoinsWindow && curUserRequestWindow->activeSelf()) {
    curUserRequestWindow->SetActive(false);
    curUserRequestWindow = nullptr;
  }
}

// Shows the message and makes it the tracked window, which blocks the main buttons until it is
// closed. It adds no coins; both callers do that first.
void MainScreenGUIHandler::GrantRewardWindow() {
  curUserRequestWindow = rewardFreeCoinsWindow;
  Show(rewardFreeCoinsWindow, true);
  if (RewardWindowGUIHandler::Instance) RewardWindowGUIHandler::Instance->setText(kRewardText);
}

// Pays according to the window in view. Over the score window the coins are added and its total is
// refreshed, with no message; over the main window the message opens as well. A balance of 1000
// becomes 1250 either way, and an open request window stops the payment.
void MainScreenGUIHandler::showRewardFreeCoinsWindow() {
  if (requestWindowActive()) {
    vx::Log("showRewardFreeCoinsWindow : curUserRequestWindow != null : return");
    return;
  }
  if (IsActive(scoreScreenWindow)) {
    vx::Log("showRewardFreeCoinsWindow : scoreScreenWindow");
    playerData->addCoinsToTotalCoins(kFreeCoins);
    if (GameOver::Instance) GameOver::Instance->updateTotalCoins();
    return;
  }
  if (IsActive(mainScreenWindow)) {
    vx::Log("showRewardFreeCoinsWindow : mainScreenWindow");
    playerData->addCoinsToTotalCoins(kFreeCoins);
    ShowBalance();
    GrantRewardWindow();
  }
}

// --- the main window's buttons

void MainScreenGUIHandler::onClickFlyButton(vx::GameObject*) {
  vx::Log("onClickFlyButton: ");
  if (IsActive(appExitWindow) || requestWindowActive()) return;
  // The run starts two seconds later through LoadGame, which leaves the loading overlay time on
  // screen.
  Invoke("LoadGame", 2.0f);
  SetLoadingSpeed(loadingFbx, 7);
  Show(loadingWindow, true);
  // With the buttons hidden, a second click during the delay cannot queue another LoadGame.
  // LoadScreen shows the regular ones again at the next activation.
  for (auto* b : {&buttonFly, &buttonMenu, &buttonExit, &buttonNewGames, &buttonFreeCoins, &freeGiftsButton_})
    Show(*b, false);
}

void MainScreenGUIHandler::onClickMenuButton(vx::GameObject*) {
  if (IsActive(appExitWindow) || requestWindowActive()) return;
  Show(mainScreenWindow, false);
  Show(menuWindow, true);
}

void MainScreenGUIHandler::onClickExitButton(vx::GameObject*) {
  if (requestWindowActive() || !IsActive(mainScreenWindow)) return;
  OpenExitDialog(true);
}

void MainScreenGUIHandler::onClickNewGamesButton(vx::GameObject*) {
  if (requestWindowActive()) return;
  ShowGamePromoUI();
}

void MainScreenGUIHandler::onClickFreeCoins(vx::GameObject*, bool isPressed) {
  vx::Logf("MainScreen :: onClickFreeCoins :: isPressed :: %s", TrueFalse(isPressed));
  // Acts on the press and ignores the release. The check comes before showFreeCoins is cleared, so
  // a press blocked by an open window does not use up the gift.
  if (!isPressed || requestWindowActive()) return;
  if (IsActive(mainScreenWindow)) Show(buttonFreeCoins, false);
  // The flag is static, so LoadScreen leaves the button hidden for the rest of the program's run,
  // also after the scene is loaded again.
  showFreeCoins = false;
  showRewardFreeCoinsWindow();
}

void MainScreenGUIHandler::LoadGame() {
  // Looked up again here because Start may have run before the scene manager could be found.
  if (!sceneManager) sceneManager = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
  if (sceneManager) sceneManager->StartGameFly();
}

// --- the exit dialog

void MainScreenGUIHandler::OpenExitDialog(bool fromButton) {
  // The places change only when the Rate button is on show, since all three buttons take part.
  if (fromButton && playerData->showShareButton && vx::Rand::Range(0, 2) == 1) {
    // Yes takes No's place, No takes Rate's, Rate takes Yes's; kept for the next opening.
    vx::UIWidget* yes = buttonYes ? buttonYes->GetComponent<vx::UIWidget>() : nullptr;
    vx::UIWidget* no = buttonNo ? buttonNo->GetComponent<vx::UIWidget>() : nullptr;
    vx::UIWidget* rate = buttonRateApp ? buttonRateApp->GetComponent<vx::UIWidget>() : nullptr;
    if (yes && no && rate) {
      // Size is left out, so each button keeps its own when it moves.
      struct Place {
        vx::Vec2 anchor, pivot, offset;
      };
      auto at = [](const vx::UIWidget* w) { return Place{w->anchor, w->pivot, w->offset}; };
      auto put = [](vx::UIWidget* w, const Place& p) {
        w->anchor = p.anchor;
        w->pivot = p.pivot;
        w->offset = p.offset;
      };
      // All three places are copied before the first is written; otherwise No's old place would be
      // lost as soon as something moved. Three such rounds bring every button back to where it
      // began.
      const Place y = at(yes), n = at(no), r = at(rate);
      put(yes, n);
      put(no, r);
      put(rate, y);
    }
  }
  Show(appExitWindow, true);
  // The Fly button is not in this list; its handler refuses to start a run while the dialog is
  // open.
  for (auto* b : {&buttonMenu, &buttonExit, &buttonNewGames, &buttonFreeCoins, &freeGiftsButton_}) Show(*b, false);
  Show(buttonRateApp, playerData->showShareButton);
  // Attached at the first opening; the flag keeps later openings from adding the handlers again.
  if (!exitListenersAttached_) {
    exitListenersAttached_ = true;
    OnClick(buttonYes, this, &MainScreenGUIHandler::onClickYesButton);
    OnClick(buttonNo, this, &MainScreenGUIHandler::onClickNoButton);
    OnClick(buttonRateApp, this, &MainScreenGUIHandler::onClickRateAppButton);
  }
}

namespace {
// Leaving through the exit dialog: nothing is left pending in the store.
void QuitGame() {
  vx::AssetStore::Get().UnloadUnused();
  // Saved before Quit is called, so that the write does not depend on what happens during
  // shutdown.
  vx::Prefs::Save();
  vx::Engine::Get().Quit();
}
}  // namespace

void MainScreenGUIHandler::onClickYesButton(vx::GameObject*) { QuitGame(); }

// Also called by OnDisable, so it has to work without a click; the argument is unused.
void MainScreenGUIHandler::onClickNoButton(vx::GameObject*) {
  Show(appExitWindow, false);
  Show(buttonMenu, true);
  Show(buttonExit, true);
  Show(buttonNewGames, true);
  Show(buttonFreeCoins, false);
  Show(freeGiftsButton_, true);
}

void MainScreenGUIHandler::onClickRateAppButton(vx::GameObject*) {
  if (PluginManager::Instance) PluginManager::Instance->RateApp();
  QuitGame();
}

// --- request windows

void MainScreenGUIHandler::onClickNoThanksButton(vx::GameObject*) { Show(curUserRequestWindow, false); }

void MainScreenGUIHandler::onClickRateApp2Button(vx::GameObject*) {
  Show(curUserRequestWindow, false);
  if (PluginManager::Instance) PluginManager::Instance->RateApp();
}

void MainScreenGUIHandler::onClickShareAppButton(vx::GameObject*) {
  Show(curUserRequestWindow, false);
  if (PluginManager::Instance) PluginManager::Instance->shareGame();
}

// The coins do not depend on a rating being given: they are added even when there is no
// PluginManager to open the rating page.
void MainScreenGUIHandler::onClickRateForRewardCoins(vx::GameObject*) {
  Show(curUserRequestWindow, false);
  if (PluginManager::Instance) PluginManager::Instance->RateApp();
  // Clearing the stored flag ends the offer, so LoadScreen will not make it again and the coins
  // are paid once.
  playerData->saveRewardOldUser(0);
  playerData->addCoinsToTotalCoins(kFreeCoins);
  ShowBalance();
  GrantRewardWindow();
}

void MainScreenGUIHandler::onClickFBLikeButton(vx::GameObject*) {
  Show(curUserRequestWindow, false);
  if (PluginManager::Instance) PluginManager::Instance->openFacebookLikePage();
}

void MainScreenGUIHandler::onClickFreeGiftsButton(vx::GameObject*) {
  if (IsActive(appExitWindow) || requestWindowActive() || !freeGiftsWindow_) return;
  // This window is not put in curUserRequestWindow, so requestWindowActive does not see it and
  // HandleBackKey tests it separately.
  freeGiftsWindow_->SetActive(true);
}

void MainScreenGUIHandler::onClickLeaderboardButton(vx::GameObject*) {
  if (requestWindowActive() || !IsActive(mainScreenWindow)) return;
  if (PluginManager::Instance) PluginManager::Instance->OnClickLeaderBoard();
}

}  // namespace volarix
