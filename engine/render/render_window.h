// Internal to the render module: the SDL window and its OpenGL (or GLES) context.
#pragma once
#include <string>

#include "engine/render/render.h"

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
  // Re-reads the drawable size after a resize.
  void UpdateDrawableSize();
  // Drawable pixels per window coordinate.
  float PixelRatio() const;

  SDL_Window* window = nullptr;
  void* context = nullptr;  // SDL_GLContext
  bool gles = false;
  bool fullscreen = false;
  int drawW = 0, drawH = 0;
};

}  // namespace vx
