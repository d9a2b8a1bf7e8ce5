// The one assembly of a game world: the devices (engine/world), then the game on top of them.
// The app, the benchmarks and the test fixtures all build their world through BuildWorld.
//
//   vx::Engine engine(cfg);
//   volarix::WorldOptions options;
//   options.start = volarix::GameStart::Fly;      // the app: Splash, or Fly with --fly
//   volarix::World world = volarix::BuildWorld(engine, options);
//   if (!world.ok) ... world.error
//   engine.RunFrames(...);
#pragma once
#include <string>
#include <vector>

#include "engine/world/world.h"

namespace vx {
class Engine;
}

namespace volarix {

class Pilot;

// The scene names.
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kGameScene = "Orlek_Start_Fly";
// Developer scene: the test character, its clip buttons and an orbit camera.
inline constexpr const char* kModelViewerScene = "ModelViewer";
// Every scene the game registers, the splash first.
const std::vector<std::string>& SceneNames();

enum class GameStart {
  None,    // no scene of the game's: the caller builds its own (tests, benchmarks)
  Splash,  // the game's scenes, from the splash: a program start
  Fly,     // the same, starting a run as soon as the game scene is up, past the splash's wait
  Scene,   // the scene WorldOptions::scene: one of SceneNames() (the game's scenes registered
           // beside it), else only assets/scenes/<scene>.json (test scenes: "PromoTest")
};

struct WorldOptions {
  vx::DeviceOptions devices;
  GameStart start = GameStart::None;
  // The model viewer shows this template (a resource-store path) instead of its character.
  std::string model;
  // The test pilot flies every run, starting with the next frame.
  bool pilot = false;
  // With GameStart::Scene: the scene's name.
  std::string scene;
  // The promotion feed's whole address (--promo-feed); empty: the settings file's.
  std::string promoFeed;
};

struct World {
  bool ok = true;
  std::string error;  // when not ok: what failed, for a person
  vx::Devices devices;
  Pilot* pilot = nullptr;
};

// Installs the devices the engine lacks, then (unless GameStart::None) registers the game's
// two scenes and the developer scene and loads the splash (or the scene asked for), and
// attaches the pilot when asked. So a world built with
// GameStart::None can be started later by calling it again with a start. Nothing of the game
// starts when the devices fail.
World BuildWorld(vx::Engine& engine, const WorldOptions& options = {});

}  // namespace volarix
