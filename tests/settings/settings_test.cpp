// Each setting: set, saved, read back by a new process's store, and applied to the devices.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/AppSettings.h"
#include "engine/core/i18n.h"
#include "engine/render/ui_font.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "engine/settings/apply.h"
#include "engine/settings/settings.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui_system.h"
#include "tests/store/temp_dir.h"

namespace {

using vx::Action;
using vx::KeyCode;

// Reads the bindings held by the input module rather than the Settings, so a match shows the keys
// got through to the device. Vectors compare in order: "K Comma" has to come back as K, then
// Comma.
std::vector<KeyCode> Keys(const vx::Devices& d, Action a) { return d.input->bindings().Keys(a); }

// The value serves both as the text given to Set and as the text expected back from Get, so a row
// has to spell it the way Get returns it.
struct Case {
  const char* key;
  const char* value;
  // A row with nullptr here makes an empty function. Both loops over the table test for that
  // before calling it.
  std::function<void(const vx::Devices&)> applied;
};

// Every setting, with what the devices show once it is applied (none: read where it is used).
const std::vector<Case>& Cases() {
  // The live test sets the rows one after another on a single Settings, and a key that already
  // serves another action is refused. The control rows therefore must not share a key, and a new
  // row has to keep to that.
  static const std::vector<Case> cases = {
      {"display.fullscreen", "on", [](const vx::Devices& d) { EXPECT_TRUE(d.window->fullscreen()); }},
      {"display.window_width", "900",
       [](const vx::Devices& d) {
         int x, y, w, h;
         d.window->WindowGeometry(&x, &y, &w, &h);
         EXPECT_EQ(w, 900);
       }},
      {"display.window_height", "500",
       [](const vx::Devices& d) {
         int x, y, w, h;
         d.window->WindowGeometry(&x, &y, &w, &h);
         EXPECT_EQ(h, 500);
       }},
      {"display.window_position", "40,30",
       [](const vx::Devices& d) {
         int x, y, w, h;
         d.window->WindowGeometry(&x, &y, &w, &h);
         EXPECT_EQ(x, 40);
         EXPECT_EQ(y, 30);
       }},
      {"display.vsync", "off", [](const vx::Devices& d) { EXPECT_FALSE(d.window->vsync()); }},
      // The loop paces to it (app/main.cpp); here: read back as set.
      {"display.frame_rate_cap", "144", nullptr},
      {"display.render_scale", "50", [](const vx::Devices& d) { EXPECT_FLOAT_EQ(d.window->renderScale(), 0.5f); }},
      {"display.language", "pl",
       [](const vx::Devices&) {
         EXPECT_EQ(vx::i18n::Current(), "pl");
         EXPECT_EQ(vx::Tr("Language"), "Język");
         // The language is process-wide, not part of the devices, so it goes back to English
         // before the next row. The font is handed what i18n::SetLanguage returns, which keeps the
         // two in step.
         vx::UIFont::SetLanguage(vx::i18n::SetLanguage("en"));
       }},
      {"display.font", "DejaVu Serif",
       [](const vx::Devices&) {
         const vx::UIFont& f = vx::UIFont::Get(false);
         // FaceFor gives the face that supplies the letter A and FaceFile the file it came from.
         // The check therefore needs DejaVu Serif to be present on the machine running the test.
         EXPECT_NE(vx::UIFont::FaceFile(static_cast<uint32_t>(f.FaceFor('A'))).find("DejaVuSerif"), std::string::npos);
         vx::UIFont::SetFamily("");
       }},
      {"controls.climb", "I", [](const vx::Devices& d) { EXPECT_EQ(Keys(d, Action::Climb), std::vector{KeyCode::I}); }},
      {"controls.dive", "K Comma",
       [](const vx::Devices& d) {
         EXPECT_EQ(Keys(d, Action::Dive), (std::vector{KeyCode::K, KeyCode::Comma}));
       }},
      {"controls.left", "J", [](const vx::Devices& d) { EXPECT_EQ(Keys(d, Action::Left), std::vector{KeyCode::J}); }},
      {"controls.right", "L", [](const vx::Devices& d) { EXPECT_EQ(Keys(d, Action::Right), std::vector{KeyCode::L}); }},
      {"controls.fire", "F", [](const vx::Devices& d) { EXPECT_EQ(Keys(d, Action::Fire), std::vector{KeyCode::F}); }},
      {"controls.pause", "P Escape",
       [](const vx::Devices& d) {
         EXPECT_EQ(Keys(d, Action::Pause), (std::vector{KeyCode::P, KeyCode::Escape}));
       }},
      {"controls.pause_on_focus_loss", "off", [](const vx::Devices& d) { EXPECT_FALSE(d.window->pauseOnFocusLoss()); }},
      {"controller.rumble", "40", [](const vx::Devices& d) { EXPECT_FLOAT_EQ(d.input->rumbleStrength, 0.4f); }},
      {"accessibility.ui_scale", "150", [](const vx::Devices&) { EXPECT_FLOAT_EQ(vx::UISystem::UserScale(), 1.5f); }},
      {"accessibility.reduced_motion", "on",
       [](const vx::Devices&) { EXPECT_TRUE(vx::ParticleSystem::reducedMotion); }},
      // The game's captions read Settings::Current(): here, read back as set.
      {"accessibility.captions", "on", nullptr},
  };
  return cases;
}

// Each row goes through a folder of its own: one store writes the value, a second reads it back,
// and then an engine is built from what was read, not from what was set. A failure thus points at
// saving or at applying.
TEST(Settings, EachSettingIsSavedReadAfterARestartAndApplied) {
  std::set<std::string> covered;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.key);
    covered.insert(c.key);
    vxtest::TempDir dir;
    {
      // The inner scope destroys this store before the folder is opened again, so the value below
      // can come only from what was committed.
      vx::SaveStore store(dir.str());
      vx::Settings s = vx::Settings::Read(store);
      std::string err;
      ASSERT_TRUE(s.Set(c.key, c.value, &err)) << err;
      s.Write(store);
      ASSERT_TRUE(store.Commit());
    }
    vx::SaveStore store(dir.str(), vx::SaveStore::Mode::ReadOnly);
    const vx::Settings back = vx::Settings::Read(store);
    EXPECT_EQ(back.Get(c.key), c.value);
    // The other settings must still read as their defaults, which catches a key that is stored or
    // parsed into the wrong field.
    for (const vx::SettingInfo& i : vx::SettingTable()) {
      if (std::string(i.key) != c.key) {
        EXPECT_EQ(back.Get(i.key), i.defaults) << i.key << " changed too";
      }
    }
    // Only the setting's own key, under the namespace, went into the store.
    std::vector<vx::StoreEntry> entries = store.Entries();
    // One entry also means that Write leaves out settings still at their defaults. This is an
    // ASSERT because the next line indexes the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, std::string("settings.") + c.key);

    // Rows without a device check end here, with saving and reading already tested and no engine
    // built.
    if (!c.applied) continue;
    vx::EngineConfig cfg;
    cfg.dataDir = dir.str();
    vx::Engine engine(cfg);
    vx::DeviceOptions d;
    // The window's size and place are taken when it is created, so the settings read back have to
    // go into its options before InstallDevices. ApplySettings below comes too late for those.
    d.window = vx::ToWindowOptions(vx::AppOptions{}, back);
    vx::Devices dev = vx::InstallDevices(engine, d);
    ASSERT_TRUE(dev.ok) << dev.error;
    vx::ApplySettings(dev, back);
    engine.RunFrames(2);
    c.applied(dev);
    // The scale and the reduced motion flag are static and outlive this row's engine. Left at 1.5
    // and true, they would carry over into later tests.
    vx::UISystem::SetUserScale(1);
    vx::ParticleSystem::reducedMotion = false;
    // Closes the process-wide store while its folder still exists. The folder was declared first
    // in the loop body, so it is destroyed last.
    vx::Prefs::Close();
  }
  // Works from the settings table back to the rows: a setting added to the table without a case
  // here fails the test.
  for (const vx::SettingInfo& i : vx::SettingTable()) EXPECT_TRUE(covered.count(i.key)) << i.key << " has no case";
}

// An engine with the devices up (an offscreen window), saving into a folder of its own.
struct LiveDevices {
  // The member order matters: the engine's configuration needs the folder's path, and destruction
  // in reverse order ends the engine before the folder goes.
  vxtest::TempDir dir;
  vx::Engine engine{Config(dir)};
  vx::Devices dev;
  // A fatal gtest assertion cannot be used in a constructor, so a failed install is left in dev.ok
  // for each test to check first.
  LiveDevices() {
    vx::DeviceOptions d;
    d.window = vx::ToWindowOptions(vx::AppOptions{}, vx::Settings{});
    dev = vx::InstallDevices(engine, d);
  }
  static vx::EngineConfig Config(const vxtest::TempDir& dir) {
    vx::EngineConfig cfg;
    cfg.dataDir = dir.str();
    return cfg;
  }
};

// The settings window's path: one setting changed while the game runs reaches its device at
// once, without a restart (the window's size and place wait for the next launch).
TEST(Settings, AChangeReachesTheRunningDevicesAtOnce) {
  const std::set<std::string> nextLaunch = {"display.window_width", "display.window_height", "display.window_position"};
  LiveDevices live;
  vx::Engine& engine = live.engine;
  vx::Devices& dev = live.dev;
  ASSERT_TRUE(dev.ok) << dev.error;
  // One Settings serves the whole loop, so the changes pile up as they would in a long session.
  // ApplyToDevices is told which key has just changed.
  vx::Settings s;
  for (const Case& c : Cases()) {
    if (!c.applied || nextLaunch.count(c.key)) continue;
    SCOPED_TRACE(c.key);
    std::string err;
    ASSERT_TRUE(s.Set(c.key, c.value, &err)) << err;
    vx::ApplyToDevices(s, c.key, dev.window, dev.input);
    engine.RunFrames(2);
    c.applied(dev);
  }
  vx::UISystem::SetUserScale(1);
  vx::ParticleSystem::reducedMotion = false;
  vx::Prefs::Close();
}

// One holder for each value: F11 switches the fullscreen setting, which the window takes; the
// key buttons set an action's keys without going through text. What the command line gave a
// launch stays out of the saved settings.
TEST(Settings, F11AndTheKeyButtonsChangeTheSettingsThemselves) {
  LiveDevices live;
  vx::Engine& engine = live.engine;
  vx::Devices& dev = live.dev;
  ASSERT_TRUE(dev.ok) << dev.error;
  // This has to be a reference: F11 changes the current Settings object, and a copy would never
  // show it. It is reset here and again at the end because it outlives the test.
  vx::Settings& s = vx::Settings::Current();
  s = vx::Settings{};
  vx::ApplySettings(dev, s);
  // The event goes through SDL's own queue, as a real key press would, and the frames let the
  // engine pick it up. The zeroed fields mean it does not count as a key repeat.
  auto pressF11 = [&] {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    engine.RunFrames(2);
  };
  pressF11();
  EXPECT_TRUE(s.fullscreen);
  EXPECT_TRUE(dev.window->fullscreen());
  pressF11();
  EXPECT_FALSE(s.fullscreen);
  EXPECT_FALSE(dev.window->fullscreen());

  std::string err;
  EXPECT_FALSE(s.SetKeys(Action::Fire, {KeyCode::UpArrow}, &err));
  // A result of 0 from rfind with start position 0 means the message begins with this text;
  // whatever follows it is not compared.
  EXPECT_EQ(err.rfind("controls.fire: UpArrow already does climb", 0), 0u) << err;
  EXPECT_EQ(s.bindings.Text(Action::Fire), "Space");
  ASSERT_TRUE(s.SetKeys(Action::Fire, {KeyCode::F, KeyCode::G}, &err)) << err;
  EXPECT_EQ(s.Get("controls.fire"), "F G");

  // At exit the mode the player left is saved...
  pressF11();
  vx::RememberWindow(vx::AppOptions{}, s);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(vx::Prefs::Store().GetString("settings.display.fullscreen"), "on");
  // ...but not one of a launch told its mode on the command line: the saved one stays.
  vx::AppOptions once;
  // The saved mode is "on" at this point. F11 then takes the window out of fullscreen, yet after
  // RememberWindow with these options both the setting and the stored text are expected to be on.
  once.fullscreen = once.displayModeGiven = true;
  pressF11();
  ASSERT_FALSE(dev.window->fullscreen());
  vx::RememberWindow(once, s);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(vx::Prefs::Store().GetString("settings.display.fullscreen"), "on");
  s = vx::Settings{};
  vx::Prefs::Close();
}

TEST(Settings, TheCommandLineWinsForOneLaunch) {
  vx::Settings s;
  std::string err;
  ASSERT_TRUE(s.Set("display.window_width", "900", &err));
  ASSERT_TRUE(s.Set("display.fullscreen", "on", &err));
  ASSERT_TRUE(s.Set("display.window_position", "10,20", &err));
  vx::AppOptions o;
  // With no command line options the saved values show through: width 900, fullscreen, and not
  // centered because a position of 10,20 is set.
  EXPECT_EQ(vx::ToWindowOptions(o, s).width, 900);
  EXPECT_TRUE(vx::ToWindowOptions(o, s).fullscreen);
  EXPECT_FALSE(vx::ToWindowOptions(o, s).centered);
  const char* argv[] = {"volarix", "--geometry", "640x480", "--windowed"};
  ASSERT_TRUE(vx::ParseOptions(4, argv, o, &err)) << err;
  vx::WindowOptions w = vx::ToWindowOptions(o, s);
  EXPECT_EQ(w.width, 640);
  EXPECT_EQ(w.height, 480);
  EXPECT_FALSE(w.fullscreen);
  // The geometry gave a size without a place, so the window is centered and the saved 10,20 is not
  // used either.
  EXPECT_TRUE(w.centered);
}

TEST(Settings, BadValuesAreRefusedAndBadStoredOnesFallBackToTheDefault) {
  struct Bad {
    const char* key;
    const char* value;
    const char* message;
  };
  // Each message is a fragment to be found in the error text. The value 1e2 would be 100 as a
  // floating-point number, inside the range, but it is refused because the setting takes plain
  // whole numbers.
  const Bad bad[] = {
      {"display.fullscreen", "maybe", "on or off"},
      {"display.window_width", "12", "from 64 to 16384"},
      {"display.window_position", "here", "center or X,Y"},
      {"display.frame_rate_cap", "10", "0 (no cap) or from 20 to 300"},
      {"display.render_scale", "150", "from 50 to 100"},
      {"display.language", "klingon", "auto or one of"},
      {"display.font", "", "a font family name"},
      {"accessibility.ui_scale", "250", "from 75 to 200"},
      {"accessibility.ui_scale", "1e2", "from 75 to 200"},
      {"controls.fire", "UpArrow", "UpArrow already does climb"},
      {"controls.pause", "Spacebar", "'Spacebar' is not a key name"},
      {"display.colour", "on", "no setting 'display.colour'"},
  };
  for (const Bad& b : bad) {
    // Starts from defaults for each row, so the comparison with a fresh Settings shows that a
    // refused value left no trace.
    vx::Settings s;
    std::string err;
    EXPECT_FALSE(s.Set(b.key, b.value, &err)) << b.key;
    EXPECT_NE(err.find(b.message), std::string::npos) << err;
    EXPECT_EQ(s, vx::Settings{}) << "a refused value changed something";
  }
  // A store written by hand (or by an older game) with values we cannot use.
  vxtest::TempDir dir;
  {
    vx::SaveStore store(dir.str());
    // SetString writes straight to the store, past the checks in Settings::Set, which is how
    // values that Set would refuse get in.
    store.SetString("settings.accessibility.ui_scale", "900");
    store.SetString("settings.controls.fire", "UpArrow");
    store.SetString("settings.display.vsync", "off");
    store.SetInt("HighScore", 7);  // the game's own keys are left alone
    ASSERT_TRUE(store.Commit());
  }
  // Cleared before the read, so the message looked for below must come from this Read.
  vx::LogBuffer::Get().Clear();
  vx::SaveStore store(dir.str());
  vx::Settings s = vx::Settings::Read(store);
  // 900 is outside 75 to 200, so the scale falls back to 100, and fire falls back to Space because
  // UpArrow belongs to climb. The valid vsync value beside them is still taken: one bad entry does
  // not discard the rest.
  EXPECT_EQ(s.uiScale, 100);
  EXPECT_EQ(s.bindings.Text(Action::Fire), "Space");
  EXPECT_FALSE(s.vsync);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(
      "Setting settings.accessibility.ui_scale is not used: accessibility.ui_scale takes a whole number from 75 to "
      "200, not '900'; its default applies"));
  s.Write(store);
  EXPECT_EQ(store.GetInt("HighScore"), 7);
}

}  // namespace
