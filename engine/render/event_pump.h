// Internal to the render module: the platform's event pump, run at the start of each frame.
// Window events are handled here (resize, focus loss -> Engine::SetApplicationPaused, F11
// fullscreen, close -> Engine::Quit); then every event goes to each engine module that is a
// PlatformEventSink, which is how the input module gets keys and the pointer.
#pragma once
#include <functional>

namespace vx {

class RenderWindow;

class EventPump {
 public:
  void Pump(RenderWindow& win);
  bool pauseOnFocusLoss = true;
  // What F11 does instead of switching the window itself (RenderModule::SetFullscreenKey).
  std::function<void()> fullscreenKey;

 private:
  bool focusLost_ = false;
};

}  // namespace vx
