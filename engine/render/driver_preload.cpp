// SDL and the GL driver's files, loaded ahead of the window on a worker thread.
#include "engine/render/driver_preload.h"

#include <dlfcn.h>
#include <limits.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/render.h"
#include "engine/sdl/sdl_library.h"

namespace vx {

namespace {

// Opens `path` for good (never closed: SDL and Mesa open the same files, and dropping our hold
// would unload them between two windows). Returns the handle or nullptr.
void* Keep(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

// Mesa's driver folder: LIBGL_DRIVERS_PATH's first entry when set, else dri/ beside the
// library that loads the drivers.
std::string DriverFolder(void* vendorLibrary) {
  if (const char* env = std::getenv("LIBGL_DRIVERS_PATH"); env && *env) {
    std::string s(env);
    return s.substr(0, s.find(':'));
  }
  char origin[PATH_MAX] = {}, real[PATH_MAX] = {};
  if (!vendorLibrary || dlinfo(vendorLibrary, RTLD_DI_ORIGIN, origin) != 0) return {};
  // Mesa names the folder by its real path (/usr/lib/..., not /lib/...); so does this.
  return std::string(realpath(origin, real) ? real : origin) + "/dri";
}

void LoadWindowLibraries() {
  // SDL first: the main thread's window needs it before anything else.
  sdl::Load(nullptr);
  // The vendor libraries SDL reaches through the GL and EGL front ends (X11 uses GLX; the
  // offscreen and Wayland drivers EGL), then the driver they load.
  void* glx = Keep("libGLX_mesa.so.0");
  void* egl = Keep("libEGL_mesa.so.0");
  Keep("libGL.so.1");
  std::string folder = DriverFolder(glx ? glx : egl);
  // Debian's Mesa ships one driver file under every driver's name; the software one is
  // there on every machine.
  if (!folder.empty()) Keep((folder + "/swrast_dri.so").c_str());
}

// The worker's state; lives as long as the process (the worker is detached, so an exit before
// any window opens never waits for it).
struct Preload {
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool started = false, done = false;
};

Preload& ThePreload() {
  static Preload* p = new Preload;
  return *p;
}

}  // namespace

void StartWindowLibraries() {
  Preload& p = ThePreload();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.started) return;
    p.started = true;
  }
  std::thread([&p] {
    LoadWindowLibraries();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.done = true;
    p.doneChanged.notify_all();
  }).detach();
}

void WaitForWindowLibraries() {
  Preload& p = ThePreload();
  std::unique_lock<std::mutex> lock(p.mutex);
  p.doneChanged.wait(lock, [&p] { return !p.started || p.done; });
}

void render::PreloadWindowLibraries() { StartWindowLibraries(); }

}  // namespace vx
