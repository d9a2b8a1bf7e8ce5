// SDL's X windows, one inside the other, through the Xlib SDL has loaded.
#include "engine/sdl/x11_child_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace vx::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The few Xlib calls used here, from the library SDL's X11 driver loaded (nothing links Xlib:
// a run without a window never loads it).
struct Xlib {
  decltype(&XSetErrorHandler) SetErrorHandler = nullptr;
  decltype(&XSync) Sync = nullptr;
  decltype(&XSelectInput) SelectInput = nullptr;
  decltype(&XReparentWindow) ReparentWindow = nullptr;
  decltype(&XResizeWindow) ResizeWindow = nullptr;
  decltype(&XSetWindowBackground) SetWindowBackground = nullptr;
  decltype(&XMapWindow) MapWindow = nullptr;
  decltype(&XGetErrorText) GetErrorText = nullptr;
  decltype(&XInternAtom) InternAtom = nullptr;
  decltype(&XDeleteProperty) DeleteProperty = nullptr;
  bool ok = false;
};

const Xlib& TheXlib() {
  static const Xlib x = [] {
    Xlib l;
    void* h = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!h) return l;
    auto get = [h](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
    };
    get(l.SetErrorHandler, "XSetErrorHandler");
    get(l.Sync, "XSync");
    get(l.SelectInput, "XSelectInput");
    get(l.ReparentWindow, "XReparentWindow");
    get(l.ResizeWindow, "XResizeWindow");
    get(l.SetWindowBackground, "XSetWindowBackground");
    get(l.MapWindow, "XMapWindow");
    get(l.GetErrorText, "XGetErrorText");
    get(l.InternAtom, "XInternAtom");
    get(l.DeleteProperty, "XDeleteProperty");
    l.ok = l.SetErrorHandler && l.Sync && l.SelectInput && l.ReparentWindow && l.ResizeWindow && l.MapWindow &&
           l.SetWindowBackground && l.GetErrorText && l.InternAtom && l.DeleteProperty;
    return l;
  }();
  return x;
}

// The first X error while a Catcher is alive (only the main thread talks to SDL's display).
XErrorEvent g_error;
bool g_failed = false;

int Remember(Display*, XErrorEvent* e) {
  if (!g_failed) g_error = *e;
  g_failed = true;
  return 0;
}

// Catches the X errors of the requests made while it lives: the requests already sent are
// flushed out first, so their errors go to whoever was catching them before.
class Catcher {
 public:
  Catcher(const Xlib& x, Display* d) : x_(x), d_(d) {
    x_.Sync(d_, False);
    g_failed = false;
    previous_ = x_.SetErrorHandler(Remember);
  }
  ~Catcher() {
    x_.Sync(d_, False);
    x_.SetErrorHandler(previous_);
  }
  // Waits for the server's answer to everything sent; false (and what failed) on an error.
  bool Check(std::string* why) {
    x_.Sync(d_, False);
    if (!g_failed) return true;
    char text[256] = {};
    x_.GetErrorText(d_, g_error.error_code, text, sizeof text);
    if (why) *why = std::string("X error ") + text + " (request " + std::to_string(g_error.request_code) + ")";
    return false;
  }

 private:
  const Xlib& x_;
  Display* d_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

}  // namespace

bool X11WindowOf(SDL_Window* window, X11Window* out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  out->display = info.info.x11.display;
  out->window = info.info.x11.window;
  return true;
}

bool EmbedX11Window(const X11Window& child, unsigned long parent, int w, int h, std::string* why) {
  const Xlib& x = TheXlib();
  if (!x.ok) {
    if (why) *why = "Xlib is not loaded";
    return false;
  }
  auto* d = static_cast<Display*>(child.display);
  Catcher catcher(x, d);
  // No events of its own: they go on to the parent, which SDL reads, with the same coordinates
  // (the child covers it from its corner).
  x.SelectInput(d, child.window, NoEventMask);
  // Tools that look for the game's window by its process (a recorder, xdotool) find the one
  // the player sees, not this one too.
  x.DeleteProperty(d, child.window, x.InternAtom(d, "_NET_WM_PID", False));
  x.ReparentWindow(d, child.window, parent, 0, 0);
  x.ResizeWindow(d, child.window, static_cast<unsigned>(w > 0 ? w : 1), static_cast<unsigned>(h > 0 ? h : 1));
  x.MapWindow(d, child.window);
  return catcher.Check(why);
}

void BlackenX11Window(const X11Window& window) {
  const Xlib& x = TheXlib();
  if (!x.ok || !window.display) return;
  auto* d = static_cast<Display*>(window.display);
  Catcher catcher(x, d);
  // Pixel 0 is black in the true-colour visuals SDL gives a plain window.
  x.SetWindowBackground(d, window.window, 0);
  catcher.Check(nullptr);
}

void ResizeX11Window(const X11Window& child, int w, int h) {
  const Xlib& x = TheXlib();
  if (!x.ok || !child.display) return;
  auto* d = static_cast<Display*>(child.display);
  Catcher catcher(x, d);
  x.ResizeWindow(d, child.window, static_cast<unsigned>(w > 0 ? w : 1), static_cast<unsigned>(h > 0 ? h : 1));
  catcher.Check(nullptr);
}

#else  // SDL built without X11

bool X11WindowOf(SDL_Window*, X11Window*) { return false; }
bool EmbedX11Window(const X11Window&, unsigned long, int, int, std::string* why) {
  if (why) *why = "SDL has no X11 support";
  return false;
}
void BlackenX11Window(const X11Window&) {}
void ResizeX11Window(const X11Window&, int, int) {}

#endif

}  // namespace vx::sdl
