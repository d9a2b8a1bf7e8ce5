// The environment SDL's video set-up runs in.
#include "engine/sdl/video_environment.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vx::sdl {

bool SessionBusAdvertised() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

VideoEnvironment::VideoEnvironment() {
  // An empty Compose table: Xlib still opens its input method, key events are unchanged.
  Set("XCOMPOSEFILE", "/dev/null");
  // An address libdbus refuses at once ("unknown address type"), so it neither forks nor
  // connects anywhere.
  if (!SessionBusAdvertised()) Set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

void VideoEnvironment::Set(const char* name, const char* value) {
  const char* old = std::getenv(name);
  saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
  setenv(name, value, 1);
}

void VideoEnvironment::Restore() {
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (it->value)
      setenv(it->name.c_str(), it->value->c_str(), 1);
    else
      unsetenv(it->name.c_str());
  }
  saved.clear();
}

}  // namespace vx::sdl
