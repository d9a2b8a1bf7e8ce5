// The player's settings (engine/settings) meet the devices: the window they open, what they
// take at start, and the window's geometry kept for the next launch.
#pragma once
#include "app/AppOptions.h"
#include "engine/render/render.h"
#include "engine/settings/settings.h"
#include "engine/world/world.h"

namespace vx {

// The window to open: the saved size, place, mode and vsync, unless the command line says
// otherwise for this launch (--geometry, --fullscreen, --windowed).
WindowOptions ToWindowOptions(const AppOptions& options, const Settings& settings);
// At start, once the devices are up: what they take of the settings (vx::ApplyToDevices),
// and the controller mapping files, the game's and the player's, to the input.
void ApplySettings(const Devices& devices, const Settings& s);
// At a clean exit: the window's size, place and mode into `s` and the save store (pending
// until it commits), unless the command line set them or this is a screenshot run.
void RememberWindow(const AppOptions& options, Settings& s);

}  // namespace vx
