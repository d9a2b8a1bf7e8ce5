// The GL surface put inside the game's window on a real X display (run under Xvfb): a child
// that takes no events and is not found as a window of its own, resized with its parent; and an
// X error on the way reported as text, never the end of the process.
#include "engine/sdl/x11_child_window.h"

// gtest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <stdlib.h>

namespace {

class X11ChildWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Once for the program: Xvfb starts over when its last client leaves, and a connection
    // made meanwhile fails.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    outer = SDL_CreateWindow("outer", 10, 10, 320, 200, SDL_WINDOW_RESIZABLE);
    surface = SDL_CreateWindow("", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(outer && surface) << SDL_GetError();
    ASSERT_TRUE(vx::sdl::X11WindowOf(outer, &outerX));
    ASSERT_TRUE(vx::sdl::X11WindowOf(surface, &surfaceX));
    display = static_cast<Display*>(surfaceX.display);
  }
  void TearDown() override {
    if (surface) SDL_DestroyWindow(surface);
    if (outer) SDL_DestroyWindow(outer);
  }
  Window ParentOf(Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(display, w, &root, &parent, &children, &n);
    if (children) XFree(children);
    return parent;
  }

  SDL_Window* outer = nullptr;
  SDL_Window* surface = nullptr;
  vx::sdl::X11Window outerX, surfaceX;
  Display* display = nullptr;
};

TEST_F(X11ChildWindow, SurfaceBecomesAnEventlessChildThatFollowsResizes) {
  std::string why;
  ASSERT_TRUE(vx::sdl::EmbedX11Window(surfaceX, outerX.window, 320, 200, &why)) << why;
  EXPECT_EQ(ParentOf(surfaceX.window), outerX.window);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display, surfaceX.window, &a));
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  // Keys and the pointer go on to the outer window, which SDL reads.
  EXPECT_EQ(a.your_event_mask, NoEventMask);
  // Nothing finds it as a window of the game's process.
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, surfaceX.window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, AnyPropertyType,
                     &type, &format, &items, &after, &data);
  if (data) XFree(data);
  EXPECT_EQ(type, static_cast<Atom>(None));

  vx::sdl::ResizeX11Window(surfaceX, 500, 280);
  XSync(display, False);
  ASSERT_TRUE(XGetWindowAttributes(display, surfaceX.window, &a));
  EXPECT_EQ(a.width, 500);
  EXPECT_EQ(a.height, 280);
}

TEST_F(X11ChildWindow, AnXErrorIsReportedAndTheProcessGoesOn) {
  // Xlib's own handler, which prints the error and ends the process.
  XSetErrorHandler(nullptr);
  const XErrorHandler xlibDefault = XSetErrorHandler(nullptr);
  const Window gone = surfaceX.window;
  SDL_DestroyWindow(surface);
  surface = nullptr;
  // Hidden, as the game's surface is (SDL waits for a shown window's unmap when it goes, and
  // this one's events are switched off).
  SDL_Window* spare = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  vx::sdl::X11Window spareX;
  ASSERT_TRUE(vx::sdl::X11WindowOf(spare, &spareX));
  struct Case {
    const char* what;
    vx::sdl::X11Window child;
    Window parent;
    const char* error;
  } cases[] = {
      {"a child that no longer exists", {display, gone}, outerX.window, "BadWindow"},
      {"a parent that no longer exists", spareX, gone, "BadWindow"},
      {"a window put inside itself", spareX, spareX.window, "BadMatch"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(vx::sdl::EmbedX11Window(c.child, c.parent, 100, 100, &why)) << c.what;
    EXPECT_NE(why.find(c.error), std::string::npos) << c.what << ": " << why;
    vx::sdl::ResizeX11Window(c.child, 50, 50);  // ignored, not fatal
  }
  // Whoever handled errors before gets them again, and SDL's connection still works.
  EXPECT_EQ(XSetErrorHandler(nullptr), xlibDefault);
  SDL_Window* again = SDL_CreateWindow("again", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  EXPECT_NE(again, nullptr) << SDL_GetError();
  if (again) SDL_DestroyWindow(again);
  SDL_DestroyWindow(spare);
}

}  // namespace
