// The settings window as a player uses it, in the real game: a key rebound by pressing it flies
// the plane and the old key does nothing, a key another action has is refused with a message
// on screen, the tutorial names the new key, and the next launch keeps it; the other settings
// apply at once and come back after a restart.
#include "app/AppSettings.h"
#include "engine/input/input_module.h"
#include "engine/render/particle_system.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_system.h"
#include "game/flight/ToonPlane.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "game/screens/SettingsUI.h"
#include "tests/screens/screens_fixture.h"

namespace {

using volarix::GameSceneManager;
using volarix::PlayerData;
using volarix::ToonPlane;

struct SettingsWindow : vxtest::ScreensFixture {
  vx::GameObject* root = nullptr;  // the main-screen root
  vx::GameObject* window = nullptr;

  void SetUp() override {
    ScreensFixture::SetUp();
    Launch();
  }
  void TearDown() override {
    ScreensFixture::TearDown();
    // What the app keeps for the process: back to the defaults for the next test.
    vx::Settings::Current() = vx::Settings();
    vx::UISystem::SetUserScale(1.0f);
    vx::ParticleSystem::reducedMotion = false;
  }

  // A program start as the app does it: the saved settings read and applied, then the game.
  void Launch() {
    vx::Settings::Current() = vx::Settings::Read(vx::Prefs::Store());
    vx::ApplySettings(devices, vx::Settings::Current());
    StartGame(volarix::GameStart::Splash);
    engine->RunFor(1.2f);
    engine->RunFrames(2);
    ASSERT_TRUE(GameSceneManager::Instance);
    root = GameSceneManager::Instance->sceneMainScreen.get();
  }
  // The process ends (the store is committed and closed) and the next one starts.
  void Restart() {
    NextProcess();
    vx::Settings::Current() = vx::Settings();  // the new process has read nothing yet
    Launch();
  }
  void Key(vx::KeyCode k) {
    devices.input->script().PressKey(k);
    engine->RunFrame();
  }
  // Main window, menu, settings, as a player clicks through (a rating prompt closed first).
  void OpenSettings() {
    if (volarix::MainScreenGUIHandler::Instance->requestWindowActive()) Key(vx::KeyCode::Escape);
    Click(Named(Named(root, "MainWindow"), "MenuButton"));
    Click(Named(Named(root, "MenuWindow"), "SettingsButton"));
    window = Named(root, "SettingsWindow");
    ASSERT_TRUE(window && window->activeInHierarchy());
  }
  vx::GameObject* W(const char* name) { return Named(window, name); }
  std::string Text(vx::GameObject* go) {
    if (auto* l = go->GetComponent<vx::UILabel>()) return l->text();
    return Named(go, "Label")->GetComponent<vx::UILabel>()->text();
  }
  vx::GameObject* KeyButton(const char* row, int slot) { return Named(W(row), slot == 0 ? "Key1" : "Key2"); }
  // Clicks the key's button, then presses `k` as the new key.
  void Rebind(const char* row, int slot, vx::KeyCode k) {
    Click(KeyButton(row, slot));
    ASSERT_TRUE(Named(W(row), "Prompt")->activeInHierarchy());
    EXPECT_EQ(Text(Named(W(row), "Prompt")), "Press a key...");
    Key(k);
  }
  std::string Stored(const std::string& key) {
    vx::SaveStore disk(dir.str(), vx::SaveStore::Mode::ReadOnly);
    return disk.GetString("settings." + key);
  }
  // Closes the settings and the menu's fly button starts a run; flies until the plane is up.
  ToonPlane* Fly() {
    Click(W("Cancel Button"));
    Click(Named(Named(root, "MenuWindow"), "FlyButton"));
    engine->RunFor(2.1f);
    // The intro camera path, then the plane flies.
    for (int i = 0; i < 1200 && !PlayerData::GetInstance()->mStartFly; ++i) engine->RunFrame();
    engine->RunFrames(30);
    return ToonPlane::Find();
  }
  // Whether holding `k` for 20 frames changes the plane's band.
  bool Climbs(ToonPlane* plane, vx::KeyCode k) {
    const ToonPlane::FlyArea before = plane->mFlyArea;
    devices.input->script().PressKey(k, 20);
    engine->RunFrames(22);
    return plane->mFlyArea != before;
  }
};

TEST_F(SettingsWindow, AKeyReboundByPressingItFliesThePlaneAndALaunchLaterStillDoes) {
  OpenSettings();
  Click(W("KeysTab"));
  EXPECT_EQ(Text(KeyButton("ClimbKeys", 0)), "Up");
  Rebind("ClimbKeys", 0, vx::KeyCode::I);
  EXPECT_FALSE(Named(W("ClimbKeys"), "Prompt")->activeInHierarchy());
  EXPECT_EQ(Text(KeyButton("ClimbKeys", 0)), "I");
  EXPECT_EQ(Text(KeyButton("ClimbKeys", 1)), "W");
  EXPECT_EQ(Stored("controls.climb"), "I W");  // saved at once

  // A key another action has: refused, with the reason on the page, and nothing changes.
  Rebind("DiveKeys", 0, vx::KeyCode::W);
  EXPECT_EQ(Text(W("KeyMessage")), "W is taken by Climb: give it another key first.");
  EXPECT_TRUE(W("KeyMessage")->activeInHierarchy());
  EXPECT_EQ(Text(KeyButton("DiveKeys", 0)), "Down");
  EXPECT_EQ(vx::Settings::Current().bindings.Text(vx::Action::Dive), "DownArrow S");
  // Escape ends a wait and leaves the window open; Delete clears a second key.
  Rebind("FireKeys", 0, vx::KeyCode::Escape);
  EXPECT_TRUE(window->activeInHierarchy());
  EXPECT_FALSE(Named(W("FireKeys"), "Prompt")->activeInHierarchy());
  EXPECT_EQ(Text(KeyButton("FireKeys", 0)), "Space");
  Rebind("DiveKeys", 1, vx::KeyCode::Delete);
  EXPECT_EQ(Text(KeyButton("DiveKeys", 1)), "-");
  Rebind("DiveKeys", 1, vx::KeyCode::K);
  EXPECT_EQ(Stored("controls.dive"), "DownArrow K");
  // Only then does the back key close the window.
  Key(vx::KeyCode::Escape);
  EXPECT_FALSE(window->activeInHierarchy());
  Click(Named(Named(root, "MenuWindow"), "SettingsButton"));
  ASSERT_TRUE(window->activeInHierarchy());

  ToonPlane* plane = Fly();
  ASSERT_TRUE(plane && PlayerData::GetInstance()->mStartFly);
  EXPECT_FALSE(Climbs(plane, vx::KeyCode::UpArrow)) << "the old key still climbs";
  EXPECT_TRUE(Climbs(plane, vx::KeyCode::I)) << "the new key does not climb";
  // The tutorial's caption names the key in force.
  vx::GameObject* caption = vx::GameObject::Find("TutorialCaption0");
  if (!caption) {
    vx::Transform* t = GameSceneManager::Instance->sceneFly->transform()->FindDescendant("TutorialCaption0");
    caption = t ? t->gameObject() : nullptr;
  }
  ASSERT_TRUE(caption);
  caption->SetActive(true);
  // The desktop profile's words: no swipe, only the key.
  EXPECT_EQ(caption->GetComponent<vx::UILabel>()->text(), "Press I to climb over the wall");
  caption->SetActive(false);

  Restart();
  EXPECT_EQ(devices.input->bindings().Text(vx::Action::Climb), "I W");
  OpenSettings();
  Click(W("KeysTab"));
  EXPECT_EQ(Text(KeyButton("ClimbKeys", 0)), "I");
  plane = Fly();
  ASSERT_TRUE(plane);
  EXPECT_FALSE(Climbs(plane, vx::KeyCode::UpArrow));
  EXPECT_TRUE(Climbs(plane, vx::KeyCode::I));
}

// With the keyboard alone: the focused key's button starts the wait with Return, and the keys
// that move and press in menus are taken as the new key, not obeyed; the focus comes back.
TEST_F(SettingsWindow, KeyboardPlayersRebindWithTheMenuKeysThemselves) {
  OpenSettings();
  Click(W("KeysTab"));
  vx::GameObject* diveSecond = KeyButton("DiveKeys", 1);
  ui->SetFocus(diveSecond);
  Key(vx::KeyCode::Return);
  ASSERT_TRUE(Named(W("DiveKeys"), "Prompt")->activeInHierarchy()) << "Return did not start the wait";
  EXPECT_EQ(ui->focused(), nullptr);
  Key(vx::KeyCode::Return);
  EXPECT_EQ(vx::Settings::Current().bindings.Text(vx::Action::Dive), "DownArrow Return");
  EXPECT_EQ(Text(KeyButton("DiveKeys", 1)), "Enter");
  EXPECT_EQ(ui->focused(), diveSecond);
  ui->SetFocus(KeyButton("ClimbKeys", 0));
  Key(vx::KeyCode::Return);
  Key(vx::KeyCode::Tab);
  EXPECT_EQ(vx::Settings::Current().bindings.Text(vx::Action::Climb), "Tab W");
  EXPECT_EQ(ui->focused(), KeyButton("ClimbKeys", 0));
  EXPECT_TRUE(window->activeInHierarchy());
}

TEST_F(SettingsWindow, EachChoiceAppliesAtOnceIsSavedAndComesBackAfterARestart) {
  OpenSettings();
  struct Case {
    const char* tab;
    const char* row;
    const char* button;  // "Toggle", "Less" or "More"
    const char* key;
    const char* stored;  // in the store after the click
    const char* shown;   // on the row after the click
  } cases[] = {
      {"ScreenTab", "VsyncRow", "Toggle", "display.vsync", "off", "OFF"},
      {"ScreenTab", "FrameRateRow", "More", "display.frame_rate_cap", "90", "90 fps"},
      {"ScreenTab", "RenderScaleRow", "Less", "display.render_scale", "90", "90 %"},
      {"KeysTab", "FocusPauseRow", "Toggle", "controls.pause_on_focus_loss", "off", "OFF"},
      {"MoreTab", "RumbleRow", "Less", "controller.rumble", "75", "75 %"},
      {"MoreTab", "UIScaleRow", "More", "accessibility.ui_scale", "125", "125 %"},
      {"MoreTab", "ReducedMotionRow", "Toggle", "accessibility.reduced_motion", "on", "ON"},
      {"MoreTab", "CaptionsRow", "Toggle", "accessibility.captions", "on", "ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Click(W(c.tab));
    Click(Named(W(c.row), c.button));
    EXPECT_EQ(vx::Settings::Current().Get(c.key), c.stored);
    EXPECT_EQ(Stored(c.key), c.stored);
    EXPECT_EQ(Text(Named(W(c.row), std::string(c.button) == "Toggle" ? "Toggle" : "Value")), c.shown);
  }
  // Applied where the running game reads them.
  EXPECT_FLOAT_EQ(vx::UISystem::UserScale(), 1.25f);
  EXPECT_FLOAT_EQ(devices.input->rumbleStrength, 0.75f);
  EXPECT_TRUE(vx::ParticleSystem::reducedMotion);
  // At the ends of a range the button that would go past it is off.
  Click(W("ScreenTab"));
  Click(Named(W("RenderScaleRow"), "More"));
  EXPECT_FALSE(Named(W("RenderScaleRow"), "More")->GetComponent<vx::UIButton>()->isEnabled);
  for (int i = 0; i < 6; ++i) Click(Named(W("FrameRateRow"), "More"));
  EXPECT_EQ(Text(Named(W("FrameRateRow"), "Value")), "No cap");
  EXPECT_EQ(vx::Settings::Current().frameRateCap, 0);

  Restart();
  EXPECT_FLOAT_EQ(vx::UISystem::UserScale(), 1.25f);
  EXPECT_TRUE(vx::ParticleSystem::reducedMotion);
  OpenSettings();
  Click(W("MoreTab"));
  EXPECT_EQ(Text(Named(W("CaptionsRow"), "Toggle")), "ON");
  EXPECT_EQ(Text(Named(W("RumbleRow"), "Value")), "75 %");
  Click(W("ScreenTab"));
  EXPECT_EQ(Text(Named(W("VsyncRow"), "Toggle")), "OFF");
  EXPECT_EQ(Text(Named(W("FrameRateRow"), "Value")), "No cap");
}

}  // namespace
