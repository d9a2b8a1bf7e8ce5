// The player's settings taken by the live devices: the window, the input, the UI and the
// particle flashes. The app applies them all once the devices are up; the settings window
// applies the one setting the player just changed.
//
//   vx::ApplyToDevices(vx::Settings::Current(), window, input);                   // at start
//   vx::ApplyToDevices(s, "display.render_scale", window, input);                // one change
#pragma once
#include <string_view>

#include "engine/settings/settings.h"

namespace vx {

class InputModule;
class RenderModule;

// Every setting the devices take once they are up: key bindings and rumble strength to the
// input, render scale and pause on focus loss to the window, the UI scale, reduced motion.
// Display mode and vsync are left alone: the window opened with them. Either device may be
// missing (headless, no input), and what it would take is skipped.
void ApplyToDevices(const Settings& s, RenderModule* window, InputModule* input);
// One changed setting (a key of SettingTable()), display mode and vsync included. Settings no
// device takes (the window's saved size, the frame-rate cap, captions) are read where they are
// used, and nothing happens here.
void ApplyToDevices(const Settings& s, std::string_view key, RenderModule* window, InputModule* input);

// F11 through the settings: the key switches Settings::Current().fullscreen, which the window
// then takes, so the setting is the one holder of the mode (the settings window shows it, and
// it is remembered at exit). Also brings the setting to the mode the window opened in.
void TakeFullscreenKey(RenderModule* window);

}  // namespace vx
