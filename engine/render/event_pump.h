// Internal to the render module: the platform's event pump, run at the start of each frame.
// Window events are handled here (resize, focus loss -> Engine::SetApplicationPaused, F11
// fullscreen, close -> Engine::Quit); then every event goes to each engine module that is a
// PlatformEventSink, which is how the input module gets keys and the pointer.
#pragma once

namespace vx {

class RenderWindow;

class EventPump {
 public:
  void Pump(RenderWindow& win);
  bool pauseOnFocusLoss = true;

 private:
  bool focusLost_ = false;
};

}  // namespace vx
