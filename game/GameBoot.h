// Boot: puts the game into a fresh engine. Installs the audio and UI modules when the app has
// not (install input before calling this, so the UI sees each frame's pointer), registers
// the two scenes and loads the splash.
//
//   vx::Engine engine(cfg);
//   volarix::Boot(engine, {.fly = wantFly});
//   engine.RunFrames(...);
#pragma once

namespace vx {
class Engine;
}

namespace volarix {

struct BootOptions {
  // Start a run as soon as the game scene is up, skipping the splash's wait and the menus.
  bool fly = false;
};

// The scene names.
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kGameScene = "Orlek_Start_Fly";

void Boot(vx::Engine& engine, const BootOptions& options);

}  // namespace volarix
