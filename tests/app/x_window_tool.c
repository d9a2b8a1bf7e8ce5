/* What a window manager and a player's tools see of a window, and the close button pressed the
 * way a window manager presses it.
 *
 *   x_window_tool show WINDOW    prints "window WxH+X+Y" (X, Y on the screen), then one line
 *                                "child WxH+X+Y viewable|unmapped" per child window
 *   x_window_tool close WINDOW   sends WM_DELETE_WINDOW (exit 3 when the window does not take
 *                                part in that protocol)
 *   x_window_tool wm             exit 0 when a window manager runs on the display (it has set
 *                                _NET_SUPPORTING_WM_CHECK on the root window), 1 if not
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int show(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  int x = 0, y = 0;
  Window dummy;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &dummy);
  printf("window %dx%d+%d+%d\n", a.width, a.height, x, y);
  Window root, parent, *children = NULL;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 1;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes c;
    if (!XGetWindowAttributes(d, children[i], &c)) continue;
    printf("child %dx%d+%d+%d %s\n", c.width, c.height, c.x, c.y, c.map_state == IsViewable ? "viewable" : "unmapped");
  }
  if (children) XFree(children);
  return 0;
}

static int close_window(Display* d, Window w) {
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Atom* list = NULL;
  int n = 0, takesPart = 0;
  if (XGetWMProtocols(d, w, &list, &n)) {
    for (int i = 0; i < n; ++i) takesPart |= list[i] == del;
    XFree(list);
  }
  if (!takesPart) {
    fprintf(stderr, "x_window_tool: window 0x%lx does not take WM_DELETE_WINDOW\n", w);
    return 3;
  }
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)del;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  return 0;
}

static int window_manager_runs(Display* d) {
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  int runs = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                                &data) == Success &&
             type == XA_WINDOW && n == 1;
  if (data) XFree(data);
  return runs ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "wm") == 0) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    int rc = window_manager_runs(d);
    XCloseDisplay(d);
    return rc;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: x_window_tool show|close WINDOW, or x_window_tool wm\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_window_tool: no X display\n");
    return 1;
  }
  Window w = (Window)strtoul(argv[2], NULL, 0);
  int rc = strcmp(argv[1], "close") == 0 ? close_window(d, w) : strcmp(argv[1], "show") == 0 ? show(d, w) : 2;
  XCloseDisplay(d);
  return rc;
}
