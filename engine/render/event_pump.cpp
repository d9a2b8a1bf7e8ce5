// The platform's event pump.
#include "engine/render/event_pump.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/core/platform_event.h"
#include "engine/render/render_window.h"

namespace vx {

void EventPump::Pump(RenderWindow& win) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      if (Engine::Exists()) Engine::Get().Quit();
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED: win.RememberWindowed(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          win.RememberWindowed();
          win.UpdateDrawableSize();
          if (Engine::Exists()) Engine::Get().SetScreenSize(win.drawW, win.drawH);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Leaving the window is the desktop's "app goes to the background" (unless the
          // player asked focus loss not to pause; SDL lets go of the keys either way).
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !pauseOnFocusLoss) break;
          if (!focusLost_ && Engine::Exists()) {
            focusLost_ = true;
            Engine::Get().SetApplicationPaused(true);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (focusLost_ && Engine::Exists()) {
            focusLost_ = false;
            Engine::Get().SetApplicationPaused(false);
          }
          break;
        default: break;
      }
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      if (fullscreenKey)
        fullscreenKey();
      else
        win.SetFullscreen(!win.fullscreen);
    }
    // Then every module that reads platform events (input) sees it, in the order added.
    if (Engine::Exists()) {
      PlatformEvent pe{&e};
      Engine::Get().ForEachModule<PlatformEventSink>([&](PlatformEventSink& sink) { sink.OnPlatformEvent(pe); });
    }
  }
}

}  // namespace vx
