// The SDL window and its GL context.
#include "engine/render/render_window.h"

#include <SDL2/SDL.h>

#include "engine/render/driver_preload.h"
#include "engine/sdl/sdl_library.h"

namespace vx {

// On failure, writes the reason through `err`, which must not be null, and leaves `window` and
// `context` null. SDL's video subsystem is shut down again if it had been started.
bool RenderWindow::Open(const WindowOptions& o, std::string* err) {
  // SDL itself first (the worker loads it, then waits: see driver_preload.h), then the driver's
  // files, once SDL's video set-up is done.
  StartWindowLibraries();
  // However this ends, the environment the worker's start set for SDL is put back.
  struct EnvironmentBack {
    ~EnvironmentBack() { RestoreWindowEnvironment(); }
  } environmentBack;
  std::string why;
  if (!sdl::Load(&why)) {
    *err = "SDL video: " + why;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *err = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  LoadDriverFiles();
  gles = o.gles;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both. They ask for GLES 3.0 or core 3.3, the two dialects the shaders are written for.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A remembered place on a display that is no longer there (or moved) opens centred instead.
  bool centered = o.centered;
  if (!centered) {
    bool onADisplay = false;
    const SDL_Rect want{o.x, o.y, o.width, o.height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect d, overlap;
      // At least 64 by 64 units must show on one display. On a single 1920-wide display at 0, a
      // 1280-wide window at x = -1250 overlaps by only 30, so it opens centred.
      if (SDL_GetDisplayBounds(i, &d) == 0 && SDL_IntersectRect(&want, &d, &overlap) && overlap.w >= 64 &&
          overlap.h >= 64)
        onADisplay = true;
    }
    centered = !onADisplay;
  }
  const int x = centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : o.x;
  const int y = centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : o.y;
  fullscreen = o.fullscreen;
  windowedW = o.width;
  windowedH = o.height;
  WaitForWindowLibraries();
  window = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
  if (!window) {
    *err = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  // Read back because a centred window's position is known only once it exists.
  if (!fullscreen) SDL_GetWindowPosition(window, &windowedX, &windowedY);
  context = SDL_GL_CreateContext(window);
  if (!context) {
    *err = std::string("OpenGL context: ") + SDL_GetError();
    // The window goes before the subsystem that owns it shuts down.
    Drop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  return true;
}

void RenderWindow::Drop() {
  // The context goes first, while its window still exists. Nulling both pointers makes a second
  // call harmless and `open()` false.
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  context = nullptr;
}

void RenderWindow::Close() {
  // SDL counts subsystem starts, so a repeated Close must not quit more often than Open started.
  if (!window) return;
  Drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void RenderWindow::MakeCurrent() { SDL_GL_MakeCurrent(window, context); }
void RenderWindow::Swap() { SDL_GL_SwapWindow(window); }
void RenderWindow::SetFullscreen(bool on) {
  // Taken before the switch, since afterwards SDL would report the fullscreen geometry. The flag
  // changes only if SDL succeeds.
  if (on && !fullscreen) RememberWindowed();
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
}
void RenderWindow::RememberWindowed() {
  if (!window || fullscreen) return;
  SDL_GetWindowSize(window, &windowedW, &windowedH);
  SDL_GetWindowPosition(window, &windowedX, &windowedY);
}
void RenderWindow::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }
// Adaptive sync (-1) also counts as on.
bool RenderWindow::VSync() const { return SDL_GL_GetSwapInterval() != 0; }
void RenderWindow::UpdateDrawableSize() { SDL_GL_GetDrawableSize(window, &drawW, &drawH); }
float RenderWindow::PixelRatio() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // A 1280-wide window with 2560 drawable pixels gives 2. `drawW` is the cached size, so after a
  // resize UpdateDrawableSize must run first.
  return w > 0 ? static_cast<float>(drawW) / w : 1.0f;
}

}  // namespace vx
