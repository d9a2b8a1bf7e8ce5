// One assembly of the devices; the engine runs them in slot order.
#include "engine/world/world.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics.h"
#include "engine/store/save_store.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui_system.h"

namespace vx {

namespace {

bool Fail(Devices& d, std::string error) {
  d.ok = false;
  d.error = std::move(error);
  return false;
}

// The window, when asked for and none is up yet; the UI is drawn over the cameras each frame,
// the developer overlay over the UI.
bool OpenWindow(Engine& engine, const DeviceOptions& options, Devices& d, bool* opened) {
  d.window = engine.GetModule<RenderModule>();
  if (d.window || !options.window) return true;
  *opened = true;
  std::string err;
  std::unique_ptr<RenderModule> window = RenderModule::Create(*options.window, &err);
  if (!window) return Fail(d, "cannot open a window: " + err);
  d.window = window.get();
  d.window->SetUISource([](UIDrawList& list) {
    if (UISystem* ui = UISystem::Find()) ui->BuildDrawList(list);
  });
  d.window->SetOverlaySource([](UIDrawList& list) {
    if (OverlaySystem* o = OverlaySystem::Find()) o->BuildDrawList(list);
  });
  engine.AddModule(std::move(window));
  return true;
}

bool StartInputFiles(const DeviceOptions& options, Devices& d) {
  std::string err;
  if (!options.replayInput.empty() && !d.input->LoadScript(options.replayInput, &err))
    return Fail(d, "cannot replay '" + options.replayInput + "': " + err);
  if (!options.recordInput.empty()) {
    // Better to say so now than to lose a long session's recording at exit.
    std::FILE* f = std::fopen(options.recordInput.c_str(), "a");
    if (!f) return Fail(d, "cannot record the input to '" + options.recordInput + "': " + std::strerror(errno));
    std::fclose(f);
    d.input->StartRecording();
  }
  return true;
}

}  // namespace

Devices InstallDevices(Engine& engine, const DeviceOptions& options) {
  Devices d;
  bool newWindow = false;
  // The sound device sets up (its library, the device, a context: 10-40 ms) on a worker while
  // the window and its GL driver set up here; InstallAudio below takes what it opened. (The
  // future's end waits for the worker when the window fails.)
  std::future<OpenedAudioDevice> sound;
  if (options.window && !engine.GetModule<AudioSystem>() && AudioWantsDevice(engine, options.audio))
    sound = std::async(std::launch::async, OpenAudioDevice);
  if (!OpenWindow(engine, options, d, &newWindow)) return d;
  // The window's event pump hands its events to input by itself (input is a platform event sink).
  d.input = InstallInput(engine);
  d.physics = InstallPhysics(engine);
  InstallAnimation();
  render::Install();
  d.store = engine.GetModule<StoreModule>();
  if (!d.store) {
    auto store = std::make_unique<StoreModule>();
    d.store = store.get();
    engine.AddModule(std::move(store));
  }
  d.audio = sound.valid() ? InstallAudio(engine, options.audio, sound.get()) : InstallAudio(engine, options.audio);
  d.ui = InstallUI(engine);
  d.overlay = InstallOverlay(engine);
  StartInputFiles(options, d);
  return d;
}

}  // namespace vx
