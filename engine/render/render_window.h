// Internal to the render module: the SDL window and its OpenGL (or GLES) context.
#pragma once
#include <SDL2/SDL_stdinc.h>

#include <string>

#include "engine/render/render.h"
#include "engine/sdl/x11_child_window.h"

struct SDL_Window;

namespace vx {

class RenderWindow {
 public:
  // Opens the window, creates the context and makes it current; false with *err.
  bool Open(const WindowOptions& o, std::string* err);
  // Deletes the context and the window (nothing when not open).
  void Close();
  bool open() const { return window != nullptr; }
  void MakeCurrent();
  void Swap();
  void SetFullscreen(bool on);
  void SetVSync(bool on);
  bool VSync() const;
  // Re-reads the drawable size after a resize.
  void UpdateDrawableSize();
  // Drawable pixels per window coordinate.
  float PixelRatio() const;
  // Notes the size and position of the window while it is not fullscreen.
  void RememberWindowed();

  // The window the player sees: events, size, place, fullscreen and title are its.
  SDL_Window* window = nullptr;
  // Where GL draws: the window itself, or on X11 a surface inside it (see Open).
  SDL_Window* glWindow = nullptr;
  void* context = nullptr;  // SDL_GLContext
  bool gles = false;
  bool fullscreen = false;
  int drawW = 0, drawH = 0;
  // The last windowed geometry, in screen coordinates.
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;

 private:
  // The window mapped at once, then GL brought to it; false (all undone) when that fails.
  bool OpenMappedFirst(const WindowOptions& o, int x, int y, Uint32 flags, std::string* why);
  // The window created with GL, the way SDL does it: the driver set up, then the window mapped.
  bool OpenWithGL(const WindowOptions& o, int x, int y, Uint32 flags, std::string* err);
  void Drop();
  sdl::X11Window surface_;  // glWindow's X window while it is embedded
};

}  // namespace vx
