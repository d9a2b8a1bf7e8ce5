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
  bool VSync() const;
  // Re-reads the drawable size after a resize.
  void UpdateDrawableSize();
  // Drawable pixels per window coordinate.
  float PixelRatio() const;
  // Notes the size and position of the window while it is not fullscreen.
  void RememberWindowed();

  SDL_Window* window = nullptr;
  void* context = nullptr;  // SDL_GLContext
  bool gles = false;
  bool fullscreen = false;
  int drawW = 0, drawH = 0;
  // The last windowed geometry, in screen coordinates.
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;

 private:
  void Drop();
};

}  // namespace vx
