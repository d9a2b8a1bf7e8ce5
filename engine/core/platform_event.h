// Events from the operating system's event pump, passed from the window to the modules that
// read devices, without either side knowing the other.
//
// The window module pumps the platform's events once per frame (phase 1) and hands every one
// to each engine module that is a PlatformEventSink, in the order the modules were added. The
// event itself stays opaque here: only the engine's platform back ends (the *_sdl.cpp files)
// look inside, so no platform type reaches a header the game includes.
#pragma once

namespace vx {

struct PlatformEvent {
  // The platform's own event record (an SDL_Event on the desktop), valid during the call.
  const void* native = nullptr;
};

class PlatformEventSink {
 public:
  virtual void OnPlatformEvent(const PlatformEvent& e) = 0;

 protected:
  ~PlatformEventSink() = default;
};

}  // namespace vx
