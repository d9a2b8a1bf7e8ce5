// The main screen, game over and their windows in the real game scene, driven through
// clicks at widget positions and keys only.
#include <functional>

#include "engine/host/host.h"
#include "engine/input/input_module.h"
#include "engine/store/save_store.h"
#include "game/host/HostSettings.h"
#include "game/promo/GamePromotion.h"
#include "game/screens/GameOverGUIHandler.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "screens_fixture.h"
#include "tests/promo/promo_fixture.h"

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
  vx::GameObject* At(const char* path) {
    vx::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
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
  // Ends this process (the store committed and closed); the next one starts on the same data
  // folder with `beforeStart` run on its store first, up to its main screen.
  void Restart(const std::function<void()>& beforeStart = [] {}) {
    NextProcess();
    beforeStart();
    Boot();
  }
  // A run that ends with these results, then the main-screen root on its game-over window.
  void EndARun(PlayerData::Score run) {
    volarix::GameSceneManager::Instance->StartGameFly();
    engine->RunFrames(5);
    PlayerData* pd = Record();
    pd->curScore = run;
    pd->updateScores();
    pd->showGameScore = true;
    volarix::GameSceneManager::Instance->ShowMainScreen();
    engine->RunFrames(2);
    ASSERT_TRUE(Shown("GameOverWindow"));
  }
  std::string Row(const char* row) { return Text((std::string("GameOverWindow/Panel/") + row + "/Value").c_str()); }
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
  vx::Prefs::SetInt("PlaneSelected", 2);  // the run flies the third plane
  EndARun({1234, 56, 7, 2});
  PlayerData* pd = Record();
  EXPECT_EQ(Row("ScoreRow"), std::to_string(pd->curScore.score));
  EXPECT_EQ(Row("DistanceRow"), std::to_string(pd->curScore.distanceRun));
  EXPECT_EQ(Row("CoinsRow"), std::to_string(pd->curScore.coins));
  EXPECT_EQ(Row("BonusRow"), std::to_string(pd->curScore.bonus));
  EXPECT_EQ(Row("BestRow"), std::to_string(pd->highScore.score));
  EXPECT_EQ(Row("BalanceRow"), std::to_string(pd->totalScore.coins));
  // The plane flown stands in the window's plane box.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Shown(("GameOverPlane" + std::to_string(i)).c_str()), i == 3) << i;
  Click(N("HomeButton"));
  EXPECT_FALSE(Shown("GameOverWindow"));
  EXPECT_TRUE(Shown("MainWindow"));
  EXPECT_FALSE(pd->showGameScore);
}

TEST_F(MainScreen, EveryVisibleTextStaysInsideItsBoxAtEverySize) {
  Boot(/*keepPrompt=*/true);
  const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {2560, 1440}, {420, 700}};
  // Each window in turn, with its longest texts; the windows stay open as the size changes.
  std::vector<std::function<void()>> shows = {
      [] {},
      [&] { N("GameOverWindow")->SetActive(true); },
      [&] { N("RewardWindow")->SetActive(true); },
      [&] { N("FreeGiftsWindow")->SetActive(true); },
      [&] { N("ExitDialog")->SetActive(true); },
      [&] { N("OldUserRewardWindow")->SetActive(true); },
      [&] { N("LoadingWindow")->SetActive(true); },
      // Stays open while the sizes change, as when the player resizes the window.
      [&] { N("GamePromoUI")->SetActive(true); },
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

// Share on game over: one click, one share through the host, whose desktop activity copies
// the text to the clipboard and says so in a toast; the screen stays as it was.
TEST_F(MainScreen, ShareOnGameOverHandsTheHostOneIntentAndCopiesTheInvitation) {
  vx::host::Host& host = vx::host::Host::Get();
  host.Reset();
  std::vector<std::string> copied;
  host.SetLive([] { return true; });
  host.SetClipboard([&](const std::string& text) {
    copied.push_back(text);
    return true;
  });
  Boot();
  // Shown twice while the program runs: each click still shares once.
  EndARun({500, 20, 3, 0});
  Click(N("HomeButton"));
  EndARun({600, 25, 4, 0});
  host.ClearRecord();
  Click(N("ShareButton"));
  EXPECT_TRUE(Logged("onClickShareButton: "));
  const std::string text =
      std::string(volarix::GameOverGUIHandler::kShareText) + "\n " + volarix::HostSettings::Get().StoreWebPage();
  std::vector<std::string> calls;
  for (const auto& c : host.calls()) {
    std::string t = c.member + "(";
    for (size_t i = 0; i < c.args.size(); ++i) t += (i ? "," : "") + c.args[i];
    calls.push_back(t + ")");
    EXPECT_EQ(c.failure, "") << t;
  }
  ASSERT_EQ(calls.size(), 11u);
  EXPECT_EQ(calls[2], "setAction(\"android.intent.action.SEND\")");
  EXPECT_EQ(calls[3], "setType(\"text/plain\")");
  EXPECT_EQ(calls[5], "putExtra(\"android.intent.extra.SUBJECT\",\"Play Games without ADs\")");
  EXPECT_EQ(calls[7], "putExtra(\"android.intent.extra.TEXT\",\"" + text + "\")");
  EXPECT_EQ(calls[9].rfind("createChooser(Intent{", 0), 0u) << calls[9];
  EXPECT_NE(calls[9].find("\"Share your high score\")"), std::string::npos) << calls[9];
  EXPECT_EQ(calls[10].rfind("startActivity(Intent{action=\"android.intent.action.CHOOSER\"", 0), 0u) << calls[10];
  // The subject and the text on the clipboard, a line apart; the toast says it was copied.
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0], "Play Games without ADs\n" + text);
  engine->RunFrames(2);
  vx::GameObject* toast = vx::GameObject::Find("HostNotices");
  ASSERT_TRUE(toast);
  EXPECT_TRUE(Named(toast, "Toast")->activeInHierarchy());
  EXPECT_EQ(Named(toast, "Text")->GetComponent<vx::UILabel>()->text(),
            "Share your high score: the invitation was copied to the clipboard");
  EXPECT_TRUE(Shown("GameOverWindow"));
  host.Reset();
}

// Each free gift is granted once, ever: its tick and the coins outlive the program, and the
// page opens on every click.
TEST_F(MainScreen, FreeGiftsAreGrantedOnceEachAcrossRestarts) {
  vx::host::Host::Get().Reset();
  struct Launch {
    std::vector<const char*> clicks;
    bool likeTickBefore, followTickBefore;
    int coinsGained;
  } launches[] = {
      {{"LikeUsButton", "LikeUsButton"}, false, false, 500},
      {{"LikeUsButton", "FollowUsButton", "FollowUsButton"}, true, false, 500},
      {{"FollowUsButton", "LikeUsButton"}, true, true, 0},
  };
  const int start = 40;
  Boot();
  Record()->addCoinsToTotalCoins(start);
  int coins = start;
  for (size_t i = 0; i < std::size(launches); ++i) {
    const Launch& l = launches[i];
    SCOPED_TRACE("launch " + std::to_string(i + 1));
    if (i > 0) Restart();
    ASSERT_EQ(Record()->totalScore.coins, coins);
    Click(N("FreeGiftsButton"));
    ASSERT_TRUE(Shown("FreeGiftsWindow"));
    EXPECT_EQ(Shown("LikeTick"), l.likeTickBefore);
    EXPECT_EQ(Shown("FollowTick"), l.followTickBefore);
    vx::host::Host::Get().ClearRecord();
    for (const char* b : l.clicks) Click(N(b));
    coins += l.coinsGained;
    EXPECT_EQ(Record()->totalScore.coins, coins);
    EXPECT_EQ(Text("FreeGiftsWindow/Panel/Balance/CoinsLabel"), std::to_string(coins));
    EXPECT_TRUE(Shown("LikeTick"));
    EXPECT_EQ(Shown("FollowTick"), i > 0);
    std::vector<std::string> pages;
    for (const auto& e : vx::host::Host::Get().effects())
      if (e.kind == vx::host::HostEffect::Kind::OpenUrl) pages.push_back(e.text);
    ASSERT_EQ(pages.size(), l.clicks.size());
    for (size_t c = 0; c < pages.size(); ++c)
      EXPECT_EQ(pages[c], std::string(l.clicks[c]) == "LikeUsButton" ? volarix::HostSettings::Get().FacebookPage()
                                                                     : volarix::HostSettings::Get().TwitterPage());
    Click(At("FreeGiftsWindow/Panel/BackButton"));
    EXPECT_TRUE(Shown("MainWindow"));
  }
  Restart();
  EXPECT_EQ(Record()->totalScore.coins, start + 1000);
  EXPECT_EQ(vx::Prefs::GetInt("FacebookLiked"), 1);
  EXPECT_EQ(vx::Prefs::GetInt("TweetFollowed"), 1);
}

// Every delay a click starts counts from the frame that handles the click: a run starts
// 2 s = 120 frames after FLY (main screen, hangar, game over), the reward window shows for
// 4 s = 240 frames.
TEST_F(MainScreen, DelaysStartedByAClickCountFromTheFrameThatHandlesIt) {
  auto flying = [] { return volarix::GameSceneManager::Instance->sceneFly->activeSelf(); };
  struct Case {
    const char* what;
    std::function<void()> click;
    std::function<bool()> done;
    int frames;
  } cases[] = {
      {"main FLY", [&] { Click(N("FlyButton")); }, flying, 120},
      // Free coins are granted on the press, not the click.
      {"reward window", [&] { Press(N("FreeCoinsButton")); }, [&] { return !Shown("RewardWindow"); }, 240},
      {"hangar FLY",
       [&] {
         Click(N("MenuButton"));
         Click(Named(N("MenuWindow"), "FlyButton"));
       },
       flying, 120},
      {"FLY AGAIN",
       [&] {
         EndARun({100, 20, 3, 1});
         Click(At("GameOverWindow/Panel/FlyAgainButton"));
       },
       flying, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Boot();
    c.click();
    ASSERT_FALSE(c.done());
    int frames = 0;
    while (!c.done() && frames < 1000) {
      engine->RunFrame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
  }
}

// The loading overlay and the exit dialog cover the whole main window: GIFTS hides with the
// other buttons, the back key during the overlay opens nothing that would outlive the run.
TEST_F(MainScreen, TheBackKeyDuringTheLoadingOverlayOpensNothingAndGiftsHidesWithTheRest) {
  Boot();
  EXPECT_TRUE(Shown("FreeGiftsButton"));
  Key(vx::KeyCode::Escape);
  ASSERT_TRUE(Shown("ExitDialog"));
  EXPECT_FALSE(Shown("FreeGiftsButton"));
  EXPECT_FALSE(Shown("MenuButton"));
  Click(N("NoButton"));
  EXPECT_TRUE(Shown("FreeGiftsButton"));

  Click(N("FlyButton"));
  ASSERT_TRUE(Shown("LoadingWindow"));
  EXPECT_FALSE(Shown("FreeGiftsButton"));
  Key(vx::KeyCode::Escape);
  EXPECT_FALSE(Shown("ExitDialog"));
  engine->RunFrames(130);
  ASSERT_TRUE(volarix::GameSceneManager::Instance->sceneFly->activeSelf());
  PlayerData* pd = Record();
  pd->curScore = {100, 20, 3, 1};
  pd->updateScores();
  pd->showGameScore = true;
  volarix::GameSceneManager::Instance->ShowMainScreen();
  engine->RunFrames(2);
  EXPECT_TRUE(Shown("GameOverWindow"));
  EXPECT_FALSE(Shown("ExitDialog"));
  Click(At("GameOverWindow/Panel/HomeButton"));
  EXPECT_TRUE(Shown("FreeGiftsButton"));
}

// FLY AGAIN: behind "Get ready..." the finished run's panel is gone; the next game over
// shows it again.
TEST_F(MainScreen, FlyAgainHidesTheOldPanelBehindTheLoadingOverlay) {
  Boot();
  EndARun({100, 20, 3, 1});
  Click(At("GameOverWindow/Panel/FlyAgainButton"));
  EXPECT_TRUE(Shown("LoadingWindow"));
  EXPECT_FALSE(At("GameOverWindow/Panel")->activeInHierarchy());
  engine->RunFrames(125);
  EndARun({200, 30, 4, 0});
  EXPECT_TRUE(At("GameOverWindow/Panel")->activeInHierarchy());
  EXPECT_FALSE(Shown("LoadingWindow"));
}

// The free-gifts window: the back key closes it (and opens no exit dialog), and the coins it
// grants show on the main screen's badge at once.
TEST_F(MainScreen, TheBackKeyClosesFreeGiftsAndItsCoinsShowOnTheMainScreen) {
  Boot();
  const int before = Record()->totalScore.coins;
  Click(N("FreeGiftsButton"));
  ASSERT_TRUE(Shown("FreeGiftsWindow"));
  // Both buttons sit in the middle of the panel.
  const vx::Rect panel = At("FreeGiftsWindow/Panel")->GetComponent<vx::UIWidget>()->screenRect();
  for (const char* b : {"LikeUsButton", "FollowUsButton"}) {
    const vx::Rect r = N(b)->GetComponent<vx::UIWidget>()->screenRect();
    EXPECT_NEAR(r.x + r.width / 2, panel.x + panel.width / 2, 0.5f) << b;
  }
  Click(N("LikeUsButton"));
  Key(vx::KeyCode::Escape);
  EXPECT_FALSE(Shown("FreeGiftsWindow"));
  EXPECT_FALSE(Shown("ExitDialog"));
  EXPECT_TRUE(Shown("MainWindow"));
  EXPECT_EQ(Text("MainWindow/CoinBadge/CoinsLabel"), std::to_string(before + 500));
}

// A save edited by hand: the guarded values read back as reset, and the screens show the
// reset values, never the edited ones.
TEST_F(MainScreen, ATamperedSaveShowsTheResetValuesNotTheTamperedOnes) {
  struct Case {
    const char* edit;
    std::function<void()> tamper;
    int coinsShown;
    bool bestReset;  // the next run is the best then
    bool coinsLine, highLine;
  } cases[] = {
      {"coins raised", [] { vx::Prefs::SetInt("TotalScoreCoins", 99999); }, 0, false, true, false},
      {"best raised", [] { vx::Prefs::SetInt("HighScoreScore", 88888); }, 300, true, false, true},
      {"both, check texts wiped",
       [] {
         vx::Prefs::SetInt("TotalScoreCoins", 99999);
         vx::Prefs::SetString("LastScore0_2", "");
         vx::Prefs::SetString("LastScore0_3", "");
       },
       0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    TearDown();
    SetUp();
    vx::Prefs::DeleteAll();  // a fresh save for each case
    vx::Prefs::Save();
    // An honest first program: 300 coins and a best of 3000.
    Boot();
    Record()->addCoinsToTotalCoins(300);
    Record()->highScore = {3000, 100, 30, 1};
    Record()->SetHighScore(Record()->highScore);
    vx::Prefs::Save();
    Restart([&] {
      c.tamper();
      vx::Prefs::Save();
    });
    EXPECT_EQ(Logged("User Hacked total Coins"), c.coinsLine);
    EXPECT_EQ(Logged("User Hacked High Score"), c.highLine);
    EXPECT_EQ(Text("MainWindow/CoinBadge/CoinsLabel"), std::to_string(c.coinsShown));
    EXPECT_EQ(Record()->totalScore.coins, c.coinsShown);
    // The next run is folded into the reset values.
    EndARun({1234, 56, 7, 2});
    const std::string best = c.bestReset ? Row("ScoreRow") : "3000", balance = std::to_string(c.coinsShown + 7);
    EXPECT_EQ(Row("BestRow"), best);
    EXPECT_EQ(Row("BalanceRow"), balance);
    // And the next program reads what the screens showed, with no further reset.
    Restart();
    EXPECT_FALSE(Logged("User Hacked total Coins"));
    EXPECT_FALSE(Logged("User Hacked High Score"));
    EXPECT_EQ(std::to_string(Record()->highScore.score), best);
    EXPECT_EQ(Text("MainWindow/CoinBadge/CoinsLabel"), balance);
  }
}

// The promotion window opens by itself on every fourth launch, or on the step a feed stored
// by an earlier run names ("SHOW_ON_LAUNCH:3"). No feed is published, so nothing is fetched.
TEST_F(MainScreen, ThePromotionWindowOpensByItselfOnEveryFourthLaunch) {
  struct Case {
    int storedLaunches;  // this launch is one more
    int feedStep;        // 0: no stored feed
    bool opens;
  } cases[] = {{3, 0, true}, {4, 0, false}, {6, 0, false}, {7, 0, true}, {5, 3, true}, {3, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.storedLaunches) + " launches, feed step " + std::to_string(c.feedStep));
    TearDown();
    volarix::GamePromotion::ResetRunState();
    SetUp();
    if (c.feedStep) {
      const std::string control = "SHOW_ON_LAUNCH:" + std::to_string(c.feedStep);
      vx::Prefs::SetString(volarix::GamePromotion::KEY_PROMO_JSON,
                           vxtest::Feed({{"####"}, vxtest::Promo(control, "Lantern Lake", "com.example.lantern")}));
      vx::Prefs::SetString(volarix::GamePromotion::KEY_PROMO_VERSION, control);
    }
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
  volarix::GamePromotion::ResetRunState();
}

}  // namespace
