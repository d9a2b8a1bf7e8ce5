// The devices under a world, assembled in one place: the app, the benchmarks and the test
// fixtures all install them through InstallDevices (the game puts its scenes on top with
// volarix::BuildWorld, game/GameBoot.h). The engine orders the modules by their slot.
//
//   vx::Engine engine(cfg);
//   vx::DeviceOptions d;
//   d.window = vx::WindowOptions{};          // leave empty for no window (headless)
//   vx::Devices dev = vx::InstallDevices(engine, d);
//   if (!dev.ok) std::fprintf(stderr, "%s\n", dev.error.c_str());
#pragma once
#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/render/render.h"

namespace vx {

class Engine;
class InputModule;
class PhysicsModule;
class StoreModule;
class OverlaySystem;
class UISystem;

struct DeviceOptions {
  // A window to open and draw into; none: no window (the rendering data is still there).
  std::optional<WindowOptions> window;
  // Auto: the sound device unless the engine is headless.
  AudioMode audio = AudioMode::Auto;
  // An input script to play from the first frame on, as --replay-input reads it.
  std::string replayInput;
  // Record the session's input; the file must be writable now (InputModule::SaveRecording
  // writes it at the end).
  std::string recordInput;
};

struct Devices {
  bool ok = true;
  std::string error;  // when not ok: what failed, for a person ("cannot replay 'x': ...")
  RenderModule* window = nullptr;
  InputModule* input = nullptr;
  PhysicsModule* physics = nullptr;
  StoreModule* store = nullptr;
  AudioSystem* audio = nullptr;
  UISystem* ui = nullptr;
  OverlaySystem* overlay = nullptr;
};

// Installs every device the engine lacks: the window (when asked), input, physics, clips
// named by path, the rendering data, the save store (commits when the app goes to the
// background and at a clean exit), audio, the UI, which the window draws over the cameras, and
// the immediate-mode overlay, drawn over the UI.
// A device already there is kept, so calling it again adds nothing. Not ok when the window
// cannot be opened or an input file cannot be used; the devices installed so far stay.
Devices InstallDevices(Engine& engine, const DeviceOptions& options = {});

}  // namespace vx
