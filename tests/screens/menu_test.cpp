// The plane menu in the real game scene, driven by clicks at the widgets' places on screen:
// browsing, unlocking (balance, flag and its save key across a restart), flying the chosen
// plane, the settings sliders, the statistics and the back key of every window.
#include <cmath>

#include "engine/anim/path_animator.h"
#include "engine/audio/audio.h"
#include "engine/input/input_module.h"
#include "game/GameBoot.h"
#include "game/camera/PlaneAnimator.h"
#include "game/record/PlaneTable.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "game/screens/MenuUIHandler.h"
#include "game/screens/SettingsUI.h"
#include "game/screens/StatsUI.h"
#include "screens_fixture.h"

namespace {

using volarix::GameSceneManager;
using volarix::MenuUIHandler;
using volarix::PlayerData;

struct Menu : vxtest::ScreensFixture {
  MenuUIHandler* menu = nullptr;
  vx::GameObject* root = nullptr;  // the main-screen root

  // A program start up to the main screen, with the record as `setUp` leaves it (saved).
  template <class Fn>
  void Boot(Fn setUp) {
    Record();
    setUp(*Record());
    Record()->UpdateAll();
    Record()->SetTotalCoin(Record()->totalScore);
    Record()->SetHighScore(Record()->highScore);
    BootAgain();
  }
  void Boot() {
    Boot([](PlayerData&) {});
  }
  void BootAgain() {
    StartGame(volarix::GameStart::Splash);
    engine->RunFor(1.2f);
    ASSERT_EQ(engine->scenes().active().name(), volarix::kGameScene);
    engine->RunFrames(2);
    ASSERT_TRUE(GameSceneManager::Instance);
    root = GameSceneManager::Instance->sceneMainScreen.get();
    ASSERT_TRUE(root && root->activeSelf());
  }
  // Ends this process (the store is committed and closed) and starts the next one.
  void Restart() {
    NextProcess();
    BootAgain();
  }
  // The main window's menu button, as a player opens the menu (a rating prompt that the main
  // screen may open at start is closed first with the back key).
  void OpenMenu() {
    volarix::MainScreenGUIHandler* ms = volarix::MainScreenGUIHandler::Instance;
    ASSERT_TRUE(ms);
    if (ms->requestWindowActive()) Key(vx::KeyCode::Escape);
    ASSERT_FALSE(ms->requestWindowActive());
    Click(Named(Named(root, "MainWindow"), "MenuButton"));
    vx::GameObject* w = Named(root, "MenuWindow");
    ASSERT_TRUE(w && w->activeInHierarchy());
    menu = w->GetComponent<MenuUIHandler>();
    ASSERT_TRUE(menu);
  }
  void Key(vx::KeyCode k) {
    devices.input->script().PressKey(k);
    engine->RunFrame();
  }
  vx::GameObject* In(const char* window, const char* name) { return Named(Named(root, window), name); }
  vx::GameObject* M(const char* name) { return In("MenuWindow", name); }
  bool Shown(vx::GameObject* go) { return go && go->activeInHierarchy(); }
  std::string Text(vx::GameObject* go) { return go->GetComponent<vx::UILabel>()->text(); }
  // Drags a slider's thumb to a fraction of its length with the pointer.
  void Drag(vx::GameObject* slider, float fraction) {
    vx::Rect r = slider->GetComponent<vx::UIWidget>()->screenRect();
    vx::Vec2 mid{r.x + r.width / 2, r.y + r.height / 2};
    vx::Vec2 to{r.x + r.width * fraction, mid.y};
    ui->SetManualPointer(mid, true);
    engine->RunFrame();
    ui->SetManualPointer(to, true);
    engine->RunFrame();
    ui->SetManualPointer(to, false);
    engine->RunFrame();
    ui->ClearManualPointer();
  }
  void BrowseTo(const std::string& name) {
    for (int i = 0; i < 5 && Text(M("PlaneTitle")) != name; ++i) Click(M("LeftButton"));
    ASSERT_EQ(Text(M("PlaneTitle")), name);
  }
};

TEST_F(Menu, OpensOnThePlaneInUseAndBrowsesRoundTheFiveBothWays) {
  Boot([](PlayerData& pd) { pd.curPlaneType = PlayerData::Plane_3; });
  OpenMenu();
  EXPECT_EQ(Text(M("PlaneTitle")), "Shiny Paris");
  EXPECT_TRUE(Shown(M("MenuPlane3")));
  // Left goes on to the next plane, from the last back to the first; right goes back.
  const char* order[] = {"Avaitor Swift", "Lead Boltz", "Orlek Raider", "Ripper Blaze", "Shiny Paris"};
  for (const char* name : order) {
    Click(M("LeftButton"));
    EXPECT_EQ(Text(M("PlaneTitle")), name);
  }
  Click(M("RightButton"));
  Click(M("RightButton"));
  Click(M("RightButton"));
  EXPECT_EQ(Text(M("PlaneTitle")), "Lead Boltz");
  EXPECT_EQ(menu->currentPlaneIndex, 4);
  // Exactly one model shows: the plane named; a locked plane shows its lock and unlock button.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Shown(M(("MenuPlane" + std::to_string(i)).c_str())), i == 5) << i;
  EXPECT_TRUE(Shown(M("LockImage")));
  EXPECT_TRUE(Shown(M("UnlockPlane5Button")));
  EXPECT_FALSE(Shown(M("FlyButton")));
  Click(M("LeftButton"));
  EXPECT_EQ(Text(M("PlaneTitle")), "Orlek Raider");
  EXPECT_FALSE(Shown(M("LockImage")));
  EXPECT_TRUE(Shown(M("FlyButton")));
}

TEST_F(Menu, UnlockingTakesThePriceOnlyWithEnoughCoinsAndIsKeptAcrossARestart) {
  struct Case {
    const char* plane;
    int planeIndex;
    int coins;
    bool unlocks;
    int balanceAfter;
  } cases[] = {
      {"Ripper Blaze", 1, 5000, true, 0},   {"Ripper Blaze", 1, 4999, false, 4999},
      {"Shiny Paris", 2, 10001, true, 1},   {"Avaitor Swift", 3, 0, false, 0},
      {"Lead Boltz", 4, 26000, true, 6000}, {"Lead Boltz", 4, 19999, false, 19999},
  };
  const char* keys[] = {"", "Plane2_Unlocked", "Plane3_Unlocked", "Plane4_Unlocked", "Plane5_Unlocked"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plane) + " with " + std::to_string(c.coins));
    if (engine->scenes().active().name() == volarix::kGameScene) {
      // A fresh save for each case: the next process starts on an empty store.
      NextProcess();
      vx::Prefs::DeleteAll();
      vx::Prefs::Save();
    }
    Boot([&](PlayerData& pd) { pd.totalScore.coins = c.coins; });
    OpenMenu();
    BrowseTo(c.plane);
    std::string unlock = "UnlockPlane" + std::to_string(c.planeIndex + 1) + "Button";
    vx::LogBuffer::Get().Clear();
    Click(M(unlock.c_str()));
    EXPECT_TRUE(vx::LogBuffer::Get().Contains("onClickPlane" + std::to_string(c.planeIndex + 1) + "UnlockButton"));
    EXPECT_EQ(Record()->totalScore.coins, c.balanceAfter);
    EXPECT_EQ(Text(M("Coins")), std::to_string(c.balanceAfter));
    EXPECT_EQ(Shown(M("FlyButton")), c.unlocks);
    EXPECT_EQ(Shown(M(unlock.c_str())), !c.unlocks);
    EXPECT_EQ(Shown(M("LockImage")), !c.unlocks);
    vx::GameObject* notice = Named(root, "NotEnoughCoinsWindow");
    EXPECT_EQ(Shown(notice), !c.unlocks);
    if (!c.unlocks) {
      const int price[] = {0, 5000, 10000, 15000, 20000};
      EXPECT_EQ(Text(Named(notice, "Title Label")),
                "Need more coins to Unlock !\n" + std::to_string(price[c.planeIndex] - c.coins) + " more to go");
      // While the notice is open the menu's own buttons do nothing; its button closes it.
      Click(M("LeftButton"));
      EXPECT_EQ(Text(M("PlaneTitle")), c.plane);
      Click(Named(notice, "Cancel Button"));
      EXPECT_FALSE(Shown(notice));
    } else {
      EXPECT_EQ(static_cast<int>(Record()->curPlaneType), c.planeIndex);  // in use, in memory only
      EXPECT_TRUE(Shown(M("UnlockSound")));
    }
    // Back on the main window, the plane in use turns on its stand: the one just unlocked.
    Click(M("BackButton"));
    ASSERT_TRUE(Shown(Named(root, "MainWindow")));
    auto expectMainPlane = [&](int plane) {
      for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Shown(In("MainWindow", ("MainPlane" + std::to_string(i)).c_str())), i == plane) << i;
    };
    expectMainPlane(c.unlocks ? c.planeIndex + 1 : 1);

    Restart();
    expectMainPlane(1);
    EXPECT_EQ(vx::Prefs::GetInt(keys[c.planeIndex]), c.unlocks ? 1 : 0);
    EXPECT_EQ(Record()->totalScore.coins, c.balanceAfter);
    EXPECT_EQ(Record()->curPlaneType, PlayerData::Plane_1);  // not flown: the choice was not saved
    OpenMenu();
    BrowseTo(c.plane);
    EXPECT_EQ(Shown(M("FlyButton")), c.unlocks);
  }
}

TEST_F(Menu, FlyingSavesTheChoiceAndTheRunFliesAtThatPlanesSpeed) {
  Boot([](PlayerData& pd) {
    pd.plane4_Unlocked = 1;
    pd.showTutorial = 1;  // past the tutorial: the course starts at once
  });
  OpenMenu();
  BrowseTo("Avaitor Swift");
  Click(M("FlyButton"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("onClickFlyButton"));
  EXPECT_EQ(vx::Prefs::GetInt("PlaneSelected"), 3);
  for (const char* hidden : {"FlyButton", "BackButton", "StatsButton", "MoreGamesButton", "SettingsButton"})
    EXPECT_FALSE(Shown(M(hidden))) << hidden;
  GameSceneManager* gsm = GameSceneManager::Instance;
  engine->RunFor(1.9f);
  EXPECT_FALSE(gsm->sceneFly->activeSelf());
  engine->RunFor(0.2f);
  ASSERT_TRUE(gsm->sceneFly->activeSelf());
  EXPECT_FALSE(root->activeSelf());
  vx::LogBuffer::Get().Clear();
  engine->RunFor(8.0f);
  const float speed = volarix::PlaneTable::Get()[PlayerData::Plane_4].speed;
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "RegularSpeed: %.7g PlayerSpeed: ", speed);
  int flying = 0;
  for (const std::string& l : vx::LogBuffer::Get().Lines(vx::LogLevel::Debug))
    if (l.rfind("RegularSpeed: ", 0) == 0) {
      EXPECT_EQ(l.rfind(prefix, 0), 0u) << l;
      ++flying;
    }
  EXPECT_GT(flying, 60);
  EXPECT_EQ(Record()->curPlaneType, PlayerData::Plane_4);
}

TEST_F(Menu, TheKeyboardFocusesTheFlyButtonFirstAndReturnFliesThePlaneShown) {
  Boot();
  OpenMenu();
  vx::InputModule* in = devices.input;
  in->script().PressKey(vx::KeyCode::Tab);  // the first key only focuses
  engine->RunFrame();
  EXPECT_EQ(ui->focused(), M("FlyButton"));
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("onClickFlyButton"));
  in->script().PressKey(vx::KeyCode::Return);
  engine->RunFrame();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("onClickFlyButton"));
  EXPECT_FALSE(Shown(M("FlyButton")));
  engine->RunFor(2.1f);
  EXPECT_TRUE(GameSceneManager::Instance->sceneFly->activeSelf());
}

// The arrows beside the plane are FLY's (and an unlock button's) left and right neighbours:
// Right then Return browses the planes as the right button does, never past it to the buttons
// below.
TEST_F(Menu, LeftAndRightFromFlyGoToTheArrowsBesideThePlane) {
  Boot();
  OpenMenu();
  vx::InputModule* in = devices.input;
  auto press = [&](vx::KeyCode k) {
    in->script().PressKey(k);
    engine->RunFrame();
  };
  for (const char* button : {"FlyButton", "UnlockPlane3Button"}) {
    SCOPED_TRACE(button);
    if (std::string(button) != "FlyButton") BrowseTo("Shiny Paris");
    ui->SetFocus(M(button));
    press(vx::KeyCode::RightArrow);
    EXPECT_EQ(ui->focused(), M("RightButton"));
    ui->SetFocus(M(button));
    press(vx::KeyCode::LeftArrow);
    EXPECT_EQ(ui->focused(), M("LeftButton"));
  }
  ui->SetFocus(M("UnlockPlane3Button"));
  press(vx::KeyCode::RightArrow);
  press(vx::KeyCode::Return);
  EXPECT_EQ(Text(M("PlaneTitle")), "Ripper Blaze");  // the right button goes down the list
}

TEST_F(Menu, SlidersSetTheVolumesHeardAndSaveThemAtOnce) {
  Boot();
  OpenMenu();
  Click(M("SettingsButton"));
  vx::GameObject* win = Named(root, "SettingsWindow");
  ASSERT_TRUE(Shown(win));
  vx::GameObject* music = Named(win, "Music Slider");
  // The sliders open on the record's values.
  EXPECT_FLOAT_EQ(music->GetComponent<vx::UISlider>()->value(), Record()->musicVolume);
  vx::AudioSource* track = vx::GameObject::Find("Music")->GetComponent<vx::AudioSource>();

  struct Case {
    const char* slider;
    float fraction;
  } cases[] = {{"Music Slider", 0.8f}, {"Music Slider", 0.0f}, {"Sound Slider", 0.25f}, {"Tilt Slider", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    Drag(Named(win, c.slider), c.fraction);
    float v = Named(win, c.slider)->GetComponent<vx::UISlider>()->value();
    EXPECT_NEAR(v, c.fraction, 0.01f);
    auto disk = std::make_unique<vx::SaveStore>(dir.str(), vx::SaveStore::Mode::ReadOnly);
    if (std::string(c.slider) == "Music Slider") {
      EXPECT_FLOAT_EQ(Record()->musicVolume, v);
      EXPECT_FLOAT_EQ(track->volume(), v);  // what is heard, within the frame
      EXPECT_FLOAT_EQ(disk->GetFloat("MusicVolume"), v);
    } else if (std::string(c.slider) == "Sound Slider") {
      EXPECT_FLOAT_EQ(Record()->soundVolume, v);
      EXPECT_FLOAT_EQ(disk->GetFloat("SoundVolume"), v);
    } else {
      EXPECT_FLOAT_EQ(Record()->sensorValue, PlayerData::kMaxSensorValue);
      EXPECT_FLOAT_EQ(disk->GetFloat("SensorValue"), PlayerData::kMaxSensorValue);
    }
  }
  Click(Named(win, "Cancel Button"));
  EXPECT_FALSE(Shown(win));

  Restart();
  EXPECT_FLOAT_EQ(Record()->musicVolume, 0.0f);
  EXPECT_NEAR(Record()->soundVolume, 0.25f, 0.01f);
  EXPECT_FLOAT_EQ(Record()->sensorValue, PlayerData::kMaxSensorValue);
  OpenMenu();
  Click(M("SettingsButton"));
  win = Named(root, "SettingsWindow");
  EXPECT_FLOAT_EQ(Named(win, "Music Slider")->GetComponent<vx::UISlider>()->value(), 0.0f);
  EXPECT_FLOAT_EQ(Named(win, "Tilt Slider")->GetComponent<vx::UISlider>()->value(), 1.0f);
}

TEST_F(Menu, StatisticsShowTheBestRunAndTheRecordsTotals) {
  Boot([](PlayerData& pd) {
    pd.highScore = {4200, 380, 31, 3};
    pd.totalScore = {98765, 4321, 100, 17};
    pd.plane2_Unlocked = 1;
    pd.plane3_Unlocked = 1;
  });
  OpenMenu();
  Click(M("StatsButton"));
  vx::GameObject* win = Named(root, "StatsWindow");
  ASSERT_TRUE(Shown(win));
  // The captions use game over's words for the same figures; the coins figure counts what
  // unlocking spent too, so it says the coins were won, not held.
  struct Case {
    const char* row;
    const char* caption;
    const char* best;
    const char* total;
  } cases[] = {{"ScoreRow", "Score", "4200", "98765"},
               {"DistanceRow", "Distance", "380", "4321"},
               {"CoinsRow", "Coins won", "31", "25100"},  // the balance plus 10000 and 15000 for planes 2 and 3
               {"BonusRow", "Bonus", "3", "17"}};
  vx::GameObject* gameOver = Named(root, "GameOverWindow");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    vx::GameObject* row = Named(win, c.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(Text(Named(row, "Caption")), c.caption);
    if (std::string(c.row) != "CoinsRow") {
      EXPECT_EQ(Text(Named(Named(gameOver, c.row), "Caption")), c.caption);
    }
    vx::GameObject* best = row->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(Text(best), c.best);
    EXPECT_EQ(Text(Named(row, "Total")), c.total);
  }
  EXPECT_EQ(Text(Named(win, "Meter")), "100");

  // Closed, then a run later, shown again: the figures follow the record.
  Click(Named(win, "Cancel Button"));
  EXPECT_FALSE(Shown(win));
  Record()->totalScore.score += 1000;
  Click(M("StatsButton"));
  EXPECT_EQ(Text(Named(Named(win, "ScoreRow"), "Total")), "99765");
}

TEST_F(Menu, EscapeClosesTheTopWindowFirstThenLeavesTheMenuForTheMainWindow) {
  Boot();
  OpenMenu();
  vx::GameObject* menuWindow = menu->gameObject();
  struct Case {
    const char* opener;  // a menu button, or "" for an unlock with too few coins
    const char* window;
  } cases[] = {{"SettingsButton", "SettingsWindow"}, {"StatsButton", "StatsWindow"}, {"", "NotEnoughCoinsWindow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    if (*c.opener) {
      Click(M(c.opener));
    } else {
      BrowseTo("Ripper Blaze");
      Click(M("UnlockPlane2Button"));
    }
    ASSERT_TRUE(Shown(Named(root, c.window)));
    Key(vx::KeyCode::Escape);
    EXPECT_FALSE(Shown(Named(root, c.window)));
    EXPECT_TRUE(menuWindow->activeSelf());
  }
  // While a flight loads the key does nothing.
  Click(M("FlyButton"));
  EXPECT_TRUE(menu->handleAndroidBackPress());
  EXPECT_TRUE(menuWindow->activeSelf());
  Restart();
  OpenMenu();
  Key(vx::KeyCode::Escape);
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(Named(root, "MainWindow")));
  // The back button does the same.
  OpenMenu();
  Click(M("BackButton"));
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(Named(root, "MainWindow")));
}

TEST_F(Menu, TheShowcaseFliesTheFirstPlaneRoundItsPathsAndPutsItBack) {
  Boot();
  OpenMenu();
  vx::GameObject* stage = Named(menu->gameObject(), "PlaneStage");
  auto* show = stage->GetComponent<volarix::PlaneAnimator>();
  ASSERT_TRUE(show);
  vx::GameObject* plane1 = M("MenuPlane1");
  vx::Vec3 rest = plane1->transform()->position();
  ASSERT_TRUE(show->currentPathAnimator());
  bool moved = false;
  for (int i = 0; i < 120 && !moved; ++i) {
    engine->RunFrame();
    moved = glm::length(plane1->transform()->position() - rest) > 0.1f;
  }
  EXPECT_TRUE(moved);
  // Round both paths and into the first again.
  vx::LogBuffer::Get().Clear();
  EXPECT_EQ(show->nextIndex(), 1);
  for (int i = 0; i < 60 * 20 && show->nextIndex() != 2; ++i) engine->RunFrame();
  EXPECT_EQ(show->nextIndex(), 2);
  EXPECT_LT(glm::length(plane1->transform()->position() - rest), 0.2f);  // back on its stand
  for (int i = 0; i < 60 * 20 && show->nextIndex() != 1; ++i) engine->RunFrame();
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("PlayAnimation - OnAnimationFinished"));
  EXPECT_EQ(show->nextIndex(), 1);
  EXPECT_LT(glm::length(plane1->transform()->position() - rest), 0.2f);

  // Hidden with the menu, it waits where it was; shown again, it flies on.
  engine->RunFrames(20);
  float at = show->currentPathAnimator()->percentage();
  menu->gameObject()->SetActive(false);
  engine->RunFor(3.0f);
  EXPECT_EQ(show->currentPathAnimator()->percentage(), at);
  menu->gameObject()->SetActive(true);
  engine->RunFrames(10);
  EXPECT_GT(show->currentPathAnimator()->percentage(), at);
}

}  // namespace
