// The SDL window and its GL context.
#include "engine/render/render_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/driver_preload.h"
#include "engine/sdl/sdl_library.h"

namespace vx {

namespace {

// Whether the window can be shown before the GL driver is set up. SDL creates an OpenGL window
// only after loading the driver and making a throw-away context with it (tens of milliseconds
// of Mesa's set-up with the software renderer), since the window needs the driver's visual. On
// X11 with GLX the game's window is created plain instead, mapped at once, and the surface GL
// draws on is put inside it once the driver is ready. Elsewhere (the offscreen and Wayland
// drivers, EGL chosen by hand, GLES, a hidden window) SDL's own way is kept.
bool MapsBeforeGL(const WindowOptions& o) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "x11" && !o.gles && !o.hidden &&
         !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
}

}  // namespace

bool RenderWindow::Open(const WindowOptions& o, std::string* err) {
  // SDL itself first (the worker loads it, then waits: see driver_preload.h), then the driver's
  // files, once the window is shown or needs them.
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
  gles = o.gles;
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
  if (MapsBeforeGL(o)) {
    if (OpenMappedFirst(o, x, y, flags, &why)) return true;
    Log(LogLevel::Warning, "Window: GL could not be brought to the open window (" + why + "); opening it again");
  }
  return OpenWithGL(o, x, y, flags, err);
}

bool RenderWindow::OpenWithGL(const WindowOptions& o, int x, int y, Uint32 flags, std::string* err) {
  WaitForWindowLibraries();
  window = glWindow = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
  if (!window) {
    *err = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  if (!fullscreen) SDL_GetWindowPosition(window, &windowedX, &windowedY);
  context = SDL_GL_CreateContext(window);
  if (!context) {
    *err = std::string("OpenGL context: ") + SDL_GetError();
    Drop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  return true;
}

bool RenderWindow::OpenMappedFirst(const WindowOptions& o, int x, int y, Uint32 flags, std::string* why) {
  // Without SDL_WINDOW_OPENGL, SDL creates the window with the screen's own visual at once; it
  // is shown black until the first frame, and the driver's files load on the worker from then.
  window = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, (flags & ~SDL_WINDOW_OPENGL) | SDL_WINDOW_HIDDEN);
  if (!window) {
    *why = std::string("SDL window: ") + SDL_GetError();
    return false;
  }
  sdl::X11Window outer;
  if (sdl::X11WindowOf(window, &outer)) sdl::BlackenX11Window(outer);
  SDL_ShowWindow(window);
  LoadDriverFiles();
  if (!fullscreen) SDL_GetWindowPosition(window, &windowedX, &windowedY);
  SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  // Now the driver: SDL sets it up for a hidden window of the driver's own visual, which is
  // never shown on the desktop, only inside the player's window.
  WaitForWindowLibraries();
  // On the outer window's display: X cannot move a window to another screen.
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  glWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED_DISPLAY(display), SDL_WINDOWPOS_UNDEFINED_DISPLAY(display),
                              drawW, drawH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  bool ok = glWindow != nullptr;
  if (!ok) *why = std::string("SDL window: ") + SDL_GetError();
  if (ok && !(sdl::X11WindowOf(window, &outer) && sdl::X11WindowOf(glWindow, &surface_))) {
    *why = "not an X11 window";
    ok = false;
  }
  ok = ok && sdl::EmbedX11Window(surface_, outer.window, drawW, drawH, why);
  if (ok) {
    context = SDL_GL_CreateContext(glWindow);
    if (!context) *why = std::string("OpenGL context: ") + SDL_GetError();
    ok = context != nullptr;
  }
  if (!ok) {
    Drop();
    return false;
  }
  SDL_GL_MakeCurrent(glWindow, context);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  return true;
}

void RenderWindow::Drop() {
  if (context) SDL_GL_DeleteContext(context);
  // The surface first: destroying the outer window takes its X window along.
  if (glWindow && glWindow != window) SDL_DestroyWindow(glWindow);
  if (window) SDL_DestroyWindow(window);
  window = glWindow = nullptr;
  context = nullptr;
  surface_ = {};
}

void RenderWindow::Close() {
  if (!window) return;
  Drop();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void RenderWindow::MakeCurrent() { SDL_GL_MakeCurrent(glWindow, context); }
void RenderWindow::Swap() { SDL_GL_SwapWindow(glWindow); }
void RenderWindow::SetFullscreen(bool on) {
  if (on && !fullscreen) RememberWindowed();
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
}
void RenderWindow::RememberWindowed() {
  if (!window || fullscreen) return;
  SDL_GetWindowSize(window, &windowedW, &windowedH);
  SDL_GetWindowPosition(window, &windowedX, &windowedY);
}
void RenderWindow::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }
bool RenderWindow::VSync() const { return SDL_GL_GetSwapInterval() != 0; }
void RenderWindow::UpdateDrawableSize() {
  SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  if (glWindow != window) sdl::ResizeX11Window(surface_, drawW, drawH);
}
float RenderWindow::PixelRatio() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return w > 0 ? static_cast<float>(drawW) / w : 1.0f;
}

}  // namespace vx
