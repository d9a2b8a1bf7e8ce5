// The player's settings on the desktop: display, controls, game controller and accessibility.
// One table says every setting's key, kind, default, range and help; the values live in the
// save store under "settings.<key>" (so none of the game's own keys changes), read when the
// game starts and written when a setting changes.
//
//   vx::Settings s = vx::Settings::Read(vx::Prefs::Store());
//   std::string err;
//   if (!s.Set("controls.fire", "F", &err)) ...      // "F already does ..." and nothing changes
//   s.Write(vx::Prefs::Store());                     // pending until the store commits
//   vx::Settings::Current() = s;                     // what the running game reads
//
// Each setting is also reachable by name from the command line (`volarix settings ...`). Tilt
// sensitivity is the game's own value (the settings window's slider), not one of these.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/bindings.h"

namespace vx {

class SaveStore;

struct Settings {
  // --- display
  bool fullscreen = false;
  int windowWidth = 1280, windowHeight = 720;  // the window's size in screen coordinates
  bool windowCentered = true;                  // else at windowX, windowY
  int windowX = 0, windowY = 0;
  bool vsync = true;
  int frameRateCap = 60;  // frames per second; 0: no cap (vsync alone paces)
  int renderScale = 100;  // percent of the window's pixels the 3D scene is drawn at
  std::string language = "auto";     // a code of i18n::Languages(), or "auto": the environment's
  std::string font = "DejaVu Sans";  // the UI's face: a fontconfig family, ":style=..." optional
  // --- controls
  KeyBindings bindings = KeyBindings::Defaults();
  bool pauseOnFocusLoss = true;
  // --- game controller
  int rumble = 100;  // percent
  // --- accessibility
  int uiScale = 100;  // percent, 75..200
  bool reducedMotion = false;
  bool captions = false;

  static constexpr std::string_view kPrefix = "settings.";

  // Every setting of the store, the default for one missing or unreadable (logged).
  static Settings Read(const SaveStore& store);
  // Writes every setting that differs from its default or is in the store already.
  void Write(SaveStore& store) const;
  // Removes one setting from the store (its default applies again); false for an unknown key.
  static bool Reset(SaveStore& store, std::string_view key);

  // Sets one setting from text ("on", "1280", "UpArrow W", "120,80"); false with *error
  // (unknown key, a value out of range, a key that already does another action).
  bool Set(std::string_view key, std::string_view text, std::string* error);
  // The value as text, as Set reads it; "" for an unknown key.
  std::string Get(std::string_view key) const;
  // Typed setters for what the game changes itself (the settings window's key buttons, the
  // fullscreen key): the checks of Set without the round trip through text. The key of the
  // changed setting ("controls.fire") or false with *error, and nothing changes.
  bool SetKeys(Action a, const std::vector<KeyCode>& keys, std::string* error);
  void SetFullscreen(bool on) { fullscreen = on; }

  bool operator==(const Settings&) const = default;

  // The settings the running game uses (the app reads them at start).
  static Settings& Current();
};

struct SettingInfo {
  const char* key;       // "display.fullscreen"
  const char* kind;      // "on|off", "20..300", "KEY [KEY]", ...
  const char* defaults;  // "off"
  const char* help;
};
// Every setting, in the order `volarix settings list` shows them.
std::vector<SettingInfo> SettingTable();

}  // namespace vx
