// One X window of SDL's shown inside another: the game's window is mapped the moment it is
// created, before the GL driver loads, and the surface GL draws on (a window SDL creates hidden
// with the driver's visual) is put inside it once the driver is up.
//
//   sdl::X11Window top, surface;
//   sdl::X11WindowOf(window, &top);                 // SDL's window, mapped, no GL
//   sdl::X11WindowOf(glWindow, &surface);           // hidden, created with SDL_WINDOW_OPENGL
//   sdl::EmbedX11Window(surface, top.window, w, h, &why);
//   ...
//   sdl::ResizeX11Window(surface, w, h);            // the outer window's size changed
//
// The surface takes no events of its own: keys, the pointer, focus and the close button all
// reach SDL through the outer window, as if the surface were not there. Every X error on the
// way is caught (Xlib's default handler would end the process) and returned as text.
#pragma once
#include <string>

struct SDL_Window;

namespace vx::sdl {

struct X11Window {
  void* display = nullptr;   // Display*
  unsigned long window = 0;  // Window
};

// The X display and window of an SDL window; false when SDL does not run on X11.
bool X11WindowOf(SDL_Window* window, X11Window* out);

// Makes `child` a child of `parent` at (0, 0), w x h, selecting no events on it, and maps it.
// False with why on any X error; the child may then be half moved (destroy it).
bool EmbedX11Window(const X11Window& child, unsigned long parent, int w, int h, std::string* why);

// Gives a window a black background, so that where nothing is drawn yet (before the first
// frame, a part a resize adds) the X server shows black, not what was on the screen before.
void BlackenX11Window(const X11Window& window);

// Resizes an embedded window (after its parent's size changed); X errors are ignored, as a
// window that is going away may already be gone.
void ResizeX11Window(const X11Window& child, int w, int h);

}  // namespace vx::sdl
