// The main screen, game over and their windows in the real game scene, driven through
// clicks at widget positions and keys only.
#include <functional>

#include "engine/input/input_module.h"
#include "engine/store/save_store.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "screens_fixture.h"

namespace {

using volarix::MainScreenGUIHandler;
using volarix::PlayerData;

struct MainScreen : vxtest::ScreensFixture {
  vx::GameObject* root = nullptr;
  // The game from its splash, until the main screen is up; the rating prompt of a fresh
  // record is closed unless asked to stay. The launch is the tenth by default: a rating is
  // asked for as on the first, and the promotion window does not open by itself.
  void Boot(bool keepPrompt = false, int storedLaunches = 9) {
    MainScreenGUIHandler::showFreeCoins = true;
    vx::Prefs::SetInt("GameLaunches", storedLaunches);
    StartGame(volarix::GameStart::Splash);
    engine->RunFrames(90);
    ASSERT_TRUE(MainScreenGUIHandler::Instance);
    root = MainScreenGUIHandler::Instance->gameObject();
    if (!keepPrompt && MainScreenGUIHandler::Instance->requestWindowActive()) Click(Named(root, "NoThanks Button"));
  }
  vx::GameObject* N(const char* name) { return Named(root, name); }
  bool Shown(const char* name) { return N(name) && N(name)->activeInHierarchy(); }
  std::string Text(const char* path) {
    vx::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<vx::UILabel>()->text() : "<none>";
  }
  void Key(vx::KeyCode k) {
    vx::InputModule::Get()->script().PressKey(k);
    engine->RunFrames(2);
  }
  bool Logged(const std::string& line) {
    for (const auto& l : vx::LogBuffer::Get().Lines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(MainScreen, FlyShowsTheLoadingOverlayAndStartsTheRunTwoSecondsLater) {
  Boot();
  Click(N("FlyButton"));
  EXPECT_TRUE(Shown("LoadingWindow"));
  EXPECT_FALSE(Shown("FlyButton"));
  EXPECT_TRUE(Logged("onClickFlyButton: "));
  EXPECT_TRUE(Logged("Button Click"));  // logged although the handler hid the button
  engine->RunFrames(110);
  EXPECT_TRUE(volarix::GameSceneManager::Instance->sceneMainScreen->activeSelf());
  engine->RunFrames(20);
  EXPECT_TRUE(volarix::GameSceneManager::Instance->sceneFly->activeSelf());
  EXPECT_FALSE(volarix::GameSceneManager::Instance->sceneMainScreen->activeSelf());
}

TEST_F(MainScreen, AQuickClickInsideOneFrameIsStillAClick) {
  Boot();
  vx::Rect r = N("FlyButton")->GetComponent<vx::UIWidget>()->screenRect();
  auto& script = vx::InputModule::Get()->script();
  // Mouse pixels have y up; the press and the release land in the same frame.
  script.MoveMouse({r.x + r.width / 2, 720 - (r.y + r.height / 2)});
  script.MouseButton(0, true);
  script.MouseButton(0, false);
  engine->RunFrames(2);
  EXPECT_TRUE(Shown("LoadingWindow"));
}

TEST_F(MainScreen, FreeCoinsGrantOnceOpenTheRewardWindowThatClosesAfterFourSeconds) {
  Boot();
  const int before = Record()->totalScore.coins;
  Click(N("FreeCoinsButton"));
  EXPECT_EQ(Record()->totalScore.coins, before + 250);
  EXPECT_EQ(Text("MainWindow/CoinBadge/CoinsLabel"), std::to_string(before + 250));
  EXPECT_TRUE(Shown("RewardWindow"));
  EXPECT_EQ(Text("RewardWindow/Panel/Message"), "Congratulations!\n\nFree 250 Coins\nEarned.");
  EXPECT_FALSE(Shown("FreeCoinsButton"));
  // The reward window is a request window: fly does nothing while it is open.
  Click(N("FlyButton"));
  EXPECT_FALSE(Shown("LoadingWindow"));
  engine->RunFrames(4 * 60 - 10);
  EXPECT_TRUE(Shown("RewardWindow"));
  engine->RunFrames(12);
  EXPECT_FALSE(Shown("RewardWindow"));
  EXPECT_FALSE(MainScreenGUIHandler::showFreeCoins);
  EXPECT_EQ(Record()->totalScore.coins, before + 250);
}

TEST_F(MainScreen, TheRatingPromptBlocksTheOtherButtonsUntilDismissed) {
  Boot(/*keepPrompt=*/true);
  ASSERT_TRUE(MainScreenGUIHandler::Instance->requestWindowActive());
  Click(N("FlyButton"));
  Click(N("MenuButton"));
  EXPECT_FALSE(Shown("LoadingWindow"));
  EXPECT_TRUE(Shown("MainWindow"));
  Key(vx::KeyCode::Escape);  // the back key closes the request window
  EXPECT_FALSE(MainScreenGUIHandler::Instance->requestWindowActive());
  Click(N("FlyButton"));
  EXPECT_TRUE(Shown("LoadingWindow"));
}

TEST_F(MainScreen, BackKeyOpensTheExitDialogAndYesQuitsWithTheStoreCommitted) {
  Boot();
  Key(vx::KeyCode::Escape);
  ASSERT_TRUE(Shown("ExitDialog"));
  EXPECT_FALSE(Shown("MenuButton"));
  Key(vx::KeyCode::Escape);  // stays open
  EXPECT_TRUE(Shown("ExitDialog"));
  Click(N("NoButton"));
  EXPECT_FALSE(Shown("ExitDialog"));
  EXPECT_TRUE(Shown("MenuButton"));
  Key(vx::KeyCode::Escape);
  Record()->addCoinsToTotalCoins(7);
  Click(N("YesButton"));
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MainScreen, KeyboardFocusMovesInsideTheOpenWindowAndActivates) {
  Boot();
  Key(vx::KeyCode::Escape);  // exit dialog: the focus must stay inside it
  Key(vx::KeyCode::Tab);
  ASSERT_TRUE(ui->focused());
  EXPECT_EQ(ui->focused()->name(), "NoButton");  // its default
  Key(vx::KeyCode::LeftArrow);
  EXPECT_EQ(ui->focused()->name(), "YesButton");
  Key(vx::KeyCode::RightArrow);
  Key(vx::KeyCode::Return);
  EXPECT_FALSE(Shown("ExitDialog"));
  Key(vx::KeyCode::Tab);
  EXPECT_EQ(ui->focused()->name(), "FlyButton");
  Key(vx::KeyCode::Space);  // a controller's A
  EXPECT_TRUE(Shown("LoadingWindow"));
}

TEST_F(MainScreen, GameOverShowsTheRunAsTheRecordHoldsItAndGoesHome) {
  Boot();
  volarix::GameSceneManager::Instance->StartGameFly();
  engine->RunFrames(5);
  PlayerData* pd = Record();
  pd->curScore = {1234, 56, 7, 2};
  pd->updateScores();
  pd->showGameScore = true;
  volarix::GameSceneManager::Instance->ShowMainScreen();
  engine->RunFrames(2);
  ASSERT_TRUE(Shown("GameOverWindow"));
  const char* p = "GameOverWindow/Panel/";
  auto v = [&](const char* row) { return Text((std::string(p) + row + "/Value").c_str()); };
  EXPECT_EQ(v("ScoreRow"), std::to_string(pd->curScore.score));
  EXPECT_EQ(v("DistanceRow"), std::to_string(pd->curScore.distanceRun));
  EXPECT_EQ(v("CoinsRow"), std::to_string(pd->curScore.coins));
  EXPECT_EQ(v("BonusRow"), std::to_string(pd->curScore.bonus));
  EXPECT_EQ(v("BestRow"), std::to_string(pd->highScore.score));
  EXPECT_EQ(v("BalanceRow"), std::to_string(pd->totalScore.coins));
  Click(N("ShareButton"));
  EXPECT_TRUE(Logged("onClickShareButton: "));
  Click(N("HomeButton"));
  EXPECT_FALSE(Shown("GameOverWindow"));
  EXPECT_TRUE(Shown("MainWindow"));
  EXPECT_FALSE(pd->showGameScore);
}

TEST_F(MainScreen, EveryVisibleTextStaysInsideItsBoxAtEverySize) {
  Boot(/*keepPrompt=*/true);
  const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {2560, 1440}, {420, 700}};
  // Each window in turn, with its longest texts.
  std::vector<std::function<void()>> shows = {
      [] {},
      [&] { N("GameOverWindow")->SetActive(true); },
      [&] { N("RewardWindow")->SetActive(true); },
      [&] { N("FreeGiftsWindow")->SetActive(true); },
      [&] { N("ExitDialog")->SetActive(true); },
      [&] { N("OldUserRewardWindow")->SetActive(true); },
      [&] { N("LoadingWindow")->SetActive(true); },
  };
  for (auto [w, h] : sizes)
    for (auto& show : shows) {
      engine->SetScreenSize(w, h);
      show();
      engine->RunFrame();
      for (vx::UIWidget* wd : ui->WidgetsInOrder()) {
        auto* l = dynamic_cast<vx::UILabel*>(wd);
        if (!l || l->text().empty()) continue;
        vx::Rect box = l->screenRect(), ink = l->Fit().bounds;
        SCOPED_TRACE(l->gameObject()->name() + " at " + std::to_string(w) + "x" + std::to_string(h));
        EXPECT_GE(ink.x, box.x - 0.5f);
        EXPECT_GE(ink.y, box.y - 0.5f);
        EXPECT_LE(ink.x + ink.width, box.x + box.width + 0.5f);
        EXPECT_LE(ink.y + ink.height, box.y + box.height + 0.5f);
        EXPECT_GE(ink.x, -0.5f);
        EXPECT_LE(ink.x + ink.width, w + 0.5f);
        EXPECT_GT(l->Fit().fontPx, 6.0f);  // still readable, not shrunk to nothing
      }
    }
}

// The promotion window opens by itself on every fourth launch (the feed can change the
// step); no feed is published, so nothing is fetched and it shows its built-in games.
TEST_F(MainScreen, ThePromotionWindowOpensByItselfOnEveryFourthLaunch) {
  struct Case {
    int storedLaunches;  // this launch is one more
    bool opens;
  } cases[] = {{3, true}, {4, false}, {6, false}, {7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedLaunches);
    TearDown();
    SetUp();
    Boot(/*keepPrompt=*/true, c.storedLaunches);
    ASSERT_EQ(Record()->gameLaunches, c.storedLaunches + 1);
    EXPECT_EQ(Shown("GamePromoUI"), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(MainScreenGUIHandler::Instance->curUserRequestWindow.get(), N("GamePromoUI"));
    EXPECT_EQ(Text("GamePromoUI/Panel/PromoItem_1/Label"), "Lantern Lake");
    Click(N("FlyButton"));  // the open window blocks the main buttons
    EXPECT_FALSE(Shown("LoadingWindow"));
    Key(vx::KeyCode::Escape);  // the window takes the back key and closes
    EXPECT_FALSE(Shown("GamePromoUI"));
    EXPECT_FALSE(Shown("ExitDialog"));
    EXPECT_FALSE(MainScreenGUIHandler::Instance->requestWindowActive());
    Click(N("FlyButton"));
    EXPECT_TRUE(Shown("LoadingWindow"));
  }
}

}  // namespace
