// The player's settings applied to the devices at start, and the window remembered at exit.
#include "app/AppSettings.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/render/render.h"
#include "engine/settings/apply.h"
#include "engine/store/save_store.h"

namespace vx {

WindowOptions ToWindowOptions(const AppOptions& options, const Settings& settings) {
  WindowOptions w;
  // The command line wins for this launch; otherwise the window opens as it was left.
  w.width = options.geometryGiven ? options.windowWidth : settings.windowWidth;
  w.height = options.geometryGiven ? options.windowHeight : settings.windowHeight;
  w.fullscreen = options.displayModeGiven ? options.fullscreen : settings.fullscreen;
  w.centered = options.geometryGiven || settings.windowCentered;
  w.x = settings.windowX;
  w.y = settings.windowY;
  w.vsync = settings.vsync;
  return w;
}

// The settings the devices take, and the controller mappings beyond SDL's own database: the
// game's, then the player's (SDL reads SDL_GAMECONTROLLERCONFIG by itself).
void ApplySettings(const Devices& devices, const Settings& s) {
  ApplyToDevices(s, devices.window, devices.input);
  TakeFullscreenKey(devices.window);
  InputModule* in = devices.input;
  if (!in || !in->SdlVideoRunning()) return;
  for (const std::string& file :
       {Resources::AssetDir() + "/controllers/gamecontrollerdb.txt",
        (std::filesystem::path(Prefs::Store().path()).parent_path() / "gamecontrollerdb.txt").string()})
    if (std::filesystem::exists(file)) {
      std::string err;
      if (in->AddControllerMappingsFromFile(file, &err) < 0) Log(LogLevel::Warning, err);
    }
}

// At a clean exit: the window's size, place and mode for the next launch, unless this launch
// was told them on the command line (or is a screenshot run).
void RememberWindow(const AppOptions& options, Settings& s) {
  RenderModule* rm = RenderModule::Get();
  if (!rm || !options.screenshot.empty()) return;
  // The settings hold the window's mode (F11 and the settings window change it there); a mode
  // the command line gave this launch is not the player's choice, and the saved one stays.
  if (options.displayModeGiven) {
    const std::string key = std::string(Settings::kPrefix) + "display.fullscreen";
    Settings saved;
    if (Prefs::Store().HasKey(key)) saved.Set("display.fullscreen", Prefs::Store().GetString(key), nullptr);
    s.fullscreen = saved.fullscreen;
  }
  if (!options.geometryGiven) {
    int x = 0, y = 0, w = 0, h = 0;
    rm->WindowGeometry(&x, &y, &w, &h);
    if (w >= 64 && h >= 64) {
      s.windowWidth = w;
      s.windowHeight = h;
      s.windowCentered = false;
      s.windowX = x;
      s.windowY = y;
    }
  }
  s.Write(Prefs::Store());
}

}  // namespace vx
