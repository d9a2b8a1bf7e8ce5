// What SDL's video set-up would spend time on that this game never uses, switched off for the
// set-up alone.
//
//   sdl::VideoEnvironment env;            // before any thread that reads the environment starts
//   SDL_InitSubSystem(SDL_INIT_VIDEO);    // ... the window opens ...
//   env.Restore();                        // once no other thread runs (or at destruction)
//
// - The input method: SDL opens one, and Xlib's local one reads the locale's whole Compose table
//   (thousands of lines for a UTF-8 locale) to compose text. The game reads keys (the rebinding
//   window included) by key code and takes no text, so the table it reads is an empty one.
// - D-Bus: with no session bus to be found (no DBUS_SESSION_BUS_ADDRESS, no $XDG_RUNTIME_DIR/bus
//   socket), libdbus would fork a helper to start one for us. SDL only wants it for screen-saver
//   inhibition and input methods, and inhibits the X screen saver directly without it, so it is
//   told there is none. A desktop with a session bus is left as it is.
//
// - The software renderer's threads: on a two-CPU machine one more than the CPUs (see the .cpp).
//
// Restore() puts every changed variable back as it was, so nothing started later (a browser
// opened from the menus) inherits them.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vx::sdl {

class VideoEnvironment {
 public:
  VideoEnvironment();
  ~VideoEnvironment() { Restore(); }
  VideoEnvironment(const VideoEnvironment&) = delete;
  VideoEnvironment& operator=(const VideoEnvironment&) = delete;

  void Restore();

 private:
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  void Set(const char* name, const char* value);
  std::vector<Saved> saved;
};

// Whether a session bus can be reached without starting one: DBUS_SESSION_BUS_ADDRESS set, or
// a socket at $XDG_RUNTIME_DIR/bus.
bool SessionBusAdvertised();

// How many CPUs this process may run on (its affinity), 0 when that cannot be read.
int UsableCpus();

}  // namespace vx::sdl
