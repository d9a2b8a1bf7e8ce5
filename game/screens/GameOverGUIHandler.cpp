// GameOverGUIHandler: fly again, home, share, new games.
#include "game/screens/GameOverGUIHandler.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/data/asset.h"
#include "engine/data/class_builder.h"
#include "engine/host/host.h"
#include "engine/ui/ui.h"
#include "game/host/HostSettings.h"
#include "game/record/Tags.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

// Runs the game-over window: Awake finds the neighbouring windows, each activation resets the
// buttons through loadScreen, and the click handlers lead on to another flight, another window or
// the Android share sheet. Flying again is a delayed call: the loading overlay goes up at once,
// and two seconds later LoadOrlekStartFly asks the scene manager to start the flight. While the
// overlay is up, busy() turns further clicks away.
VX_REGISTER(GameOverGUIHandler)

GameOverGUIHandler* GameOverGUIHandler::Instance = nullptr;

void GameOverGUIHandler::Describe(vx::ClassBuilder<GameOverGUIHandler>& c) {
  // Invoke finds the method by this string, so it must match the one in onClickFlyAgainButton.
  c.Method("LoadOrlekStartFly", &GameOverGUIHandler::LoadOrlekStartFly);
}


// The window is its own template: the windows it hands over to are its siblings under the
// main-screen root, found by name when the scene leaves them unset.
void GameOverGUIHandler::Awake() {
  vx::Transform* root = transform();
  while (root->parent()) root = root->parent();
  auto fill = [root](vx::Ref<vx::GameObject>& field, std::string_view name) {
    // A window set in the scene data wins over the lookup by name.
    if (field) return;
    if (vx::Transform* t = root->FindDescendant(name)) field = t->gameObject();
  };
  fill(homeScreenWindow, "MainWindow");
  fill(menuScreenWindow, "MenuWindow");
  fill(rewardFreeCoinsWindow, "RewardWindow");
  fill(loadingWindow, "LoadingWindow");
  fill(loadingFbx, "LoadingModel");
  if (!thisWindow) thisWindow = gameObject();
  if (vx::Transform* p = transform()->Find("Panel")) panel_ = p->gameObject();
}

void GameOverGUIHandler::Start() {
  sceneManager = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
  playerData = PlayerData::GetInstance();
}

void GameOverGUIHandler::OnEnable() {
  Instance = this;
  loadScreen();
}

// Both are siblings of this window, so hiding it does not hide them; they are closed here.
void GameOverGUIHandler::OnDisable() {
  if (IsActive(loadingWindow)) loadingWindow->SetActive(false);
  if (IsActive(rewardFreeCoinsWindow)) rewardFreeCoinsWindow->SetActive(false);
}

void GameOverGUIHandler::OnDestroy() {
  // If another handler has become active since, Instance is already that one and must stay.
  if (Instance == this) Instance = nullptr;
}

void GameOverGUIHandler::loadScreen() {
  vx::AssetStore::Get().UnloadUnused();
  // Flying again hid the panel, so every opening has to bring it back.
  Show(panel_, true);
  for (auto* b : {&buttonHome, &buttonFlyAgain, &buttonNewGames, &buttonShare}) Show(*b, true);
  for (auto* b : {&buttonFreeCoins, &buttonMenu, &loadingWindow, &rewardFreeCoinsWindow}) Show(*b, false);
  // Visibility is reset on every opening, but listeners are added only on the first; adding them
  // again would run each handler twice per click.
  if (listenersAttached_) return;
  listenersAttached_ = true;
  OnClick(buttonFlyAgain, this, &GameOverGUIHandler::onClickFlyAgainButton);
  OnClick(buttonHome, this, &GameOverGUIHandler::onClickHomeButton);
  OnClick(buttonMenu, this, &GameOverGUIHandler::onClickMenuButton);
  OnClick(buttonNewGames, this, &GameOverGUIHandler::onClickNewGames);
  OnClick(buttonShare, this, &GameOverGUIHandler::onClickShareButton);
  vx::Ref<GameOverGUIHandler> self(this);
  if (buttonFreeCoins)
    vx::UIEventListener::Get(buttonFreeCoins.get())->onPress.Add([self](vx::GameObject* b, bool down) {
      if (self) self->onClickFreeCoins(b, down);
    });
}

bool GameOverGUIHandler::busy() const { return IsActive(loadingWindow) || IsActive(rewardFreeCoinsWindow); }

void GameOverGUIHandler::onClickFlyAgainButton(vx::GameObject*) {
  if (busy()) return;
  vx::Log("onClickFlyAgainButton: ");
  Invoke("LoadOrlekStartFly", 2.0f);
  for (auto* b : {&buttonHome, &buttonFlyAgain, &buttonNewGames, &buttonFreeCoins, &buttonMenu, &buttonShare})
    Show(*b, false);
  if (loadingFbx)
    if (auto* anim = loadingFbx->GetComponent<vx::Animation>())
      if (vx::AnimationState* s = anim->state("Take 001")) s->speed = 8;
  Show(loadingWindow, true);
  Show(panel_, false);
}

void GameOverGUIHandler::onClickHomeButton(vx::GameObject*) {
  if (busy()) return;
  PlayerData::GetInstance()->showGameScore = false;
  Show(homeScreenWindow, true);
  Show(thisWindow, false);
}

void GameOverGUIHandler::onClickMenuButton(vx::GameObject*) {
  if (busy()) return;
  PlayerData::GetInstance()->showGameScore = false;
  Show(menuScreenWindow, true);
  Show(thisWindow, false);
}

void GameOverGUIHandler::onClickNewGames(vx::GameObject*) {
  if (busy()) return;
  if (MainScreenGUIHandler::Instance) MainScreenGUIHandler::Instance->ShowGamePromoUI();
}

std::string GameOverGUIHandler::ShareText() {
  return std::string(kShareText) + "\n " + HostSettings::Get().StoreWebPage();
}

void GameOverGUIHandler::onClickShareButton(vx::GameObject*) {
  if (busy()) return;
  vx::Log("onClickShareButton: ");
  using namespace vx::host;
  // A host that refuses a step ends the share there; the screen stays as it was.
  try {
    const char* cls = "android.content.Intent";
    JObject intent = New(cls);
    Call(intent, "setAction", {GetStatic(cls, "ACTION_SEND")});
    Call(intent, "setType", {std::string("text/plain")});
    Call(intent, "putExtra", {GetStatic(cls, "EXTRA_SUBJECT"), std::string(kShareSubject)});
    Call(intent, "putExtra", {GetStatic(cls, "EXTRA_TEXT"), ShareText()});
    JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
    JValue chooser = CallStatic(cls, "createChooser", {intent, std::string(kShareTitle)});
    if (!activity) throw HostException("no current activity");
    Call(activity, "startActivity", {chooser});
  } catch (const std::exception& e) {
    vx::Log(vx::LogLevel::Warning, std::string("GameOver :: share failed : ") + e.what());
  }
}

void GameOverGUIHandler::onClickFreeCoins(vx::GameObject*, bool isPressed) {
  if (busy()) return;
  vx::Logf("GameOver :: onClickFreeCoins :: pressed :: %s", isPressed ? "True" : "False");
  if (IsActive(buttonFreeCoins)) {
    buttonFreeCoins->SetActive(false);
    Show(buttonNewGames, true);
  }
}

void GameOverGUIHandler::LoadOrlekStartFly() {
  if (!sceneManager) sceneManager = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
  if (sceneManager) sceneManager->StartGameFly();
}

}  // namespace volarix
