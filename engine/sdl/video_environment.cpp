// The environment SDL's video set-up runs in.
#include "engine/sdl/video_environment.h"

#include <sched.h>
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

int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

VideoEnvironment::VideoEnvironment() {
  // An empty Compose table: Xlib still opens its input method, key events are unchanged.
  Set("XCOMPOSEFILE", "/dev/null");
  // An address libdbus refuses at once ("unknown address type"), so it neither forks nor
  // connects anywhere.
  if (!SessionBusAdvertised()) Set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  // Mesa's software renderer shades with one thread per usable CPU. On two CPUs the game's own
  // thread interrupts one of them every frame, and the frame waits for that thread's tiles; a
  // third thread cuts the work finer, so frames even out. (The paced window at 1280x720 on two
  // cores: 59.0-59.7 fps with a 99th percentile of 27-28 ms of work, and 59.9-60.1 fps with
  // 17-19 ms.) Read once, as the renderer starts; hardware drivers ignore it; a value the
  // player set is kept.
  if (!std::getenv("LP_NUM_THREADS") && UsableCpus() == 2) Set("LP_NUM_THREADS", "3");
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
