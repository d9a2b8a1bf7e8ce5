// Boot: puts the game into a fresh engine. Installs the audio, UI and overlay modules when the
// app has not (install input before calling this, so the UI sees each frame's pointer),
// registers the game's two scenes and the developer scene, and loads the splash (or the scene
// asked for).
//
//   vx::Engine engine(cfg);
//   volarix::Boot(engine, {.fly = wantFly});
//   engine.RunFrames(...);
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vx {
class Engine;
class InputModule;
class RenderModule;
}

namespace volarix {

struct BootOptions {
  // Start a run as soon as the game scene is up, skipping the splash's wait and the menus.
  bool fly = false;
  // Open this scene (one of SceneNames()) instead of the splash; empty: the splash.
  std::string scene = {};
  // The model viewer shows this template (a resource-store path) instead of its character.
  std::string model = {};
};

// The scene names.
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kGameScene = "Orlek_Start_Fly";
// Developer scene: the test character, its clip buttons and an orbit camera.
inline constexpr const char* kModelViewerScene = "ModelViewer";
// Every scene Boot registers, the splash first.
const std::vector<std::string>& SceneNames();

void Boot(vx::Engine& engine, const BootOptions& options);

// The devices under the game, added in the order of the frame's phases (each hook of every
// module runs in the order they were added): the window first, when there is one, so its
// event pump fills the input queue before input applies it and it draws the UI; then input,
// physics, clips named by path, the rendering data (also headless) and the save store, which
// commits when the app goes to the background and at a clean exit. Returns the input module.
vx::InputModule* InstallDevices(vx::Engine& engine, std::unique_ptr<vx::RenderModule> window = nullptr);

}  // namespace volarix
