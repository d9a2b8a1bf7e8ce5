// SDL and the GL driver's files, loaded ahead of the window on a worker thread.
#include "engine/render/driver_preload.h"

#include <dlfcn.h>
#include <limits.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/render/render.h"
#include "engine/sdl/sdl_library.h"
#include "engine/sdl/video_environment.h"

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

void HoldDriverFiles();

void LoadWindowLibraries() {
  // SDL first: the main thread's window needs it before anything else.
  if (!sdl::Load(nullptr)) return;  // no window will open
  HoldDriverFiles();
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
  bool driverFilesGo = false;  // see LoadDriverFiles
  std::condition_variable driverFilesGoChanged;
  // Set before the worker starts (nothing else reads or writes the environment then), undone
  // once it is done and the window is open.
  std::optional<sdl::VideoEnvironment> environment;
};

Preload& ThePreload() {
  static Preload* p = new Preload;
  return *p;
}

void HoldDriverFiles() {
  Preload& p = ThePreload();
  std::unique_lock<std::mutex> lock(p.mutex);
  p.driverFilesGoChanged.wait(lock, [&p] { return p.driverFilesGo; });
}

}  // namespace

void StartWindowLibraries() {
  Preload& p = ThePreload();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.started) return;
    p.started = true;
    p.environment.emplace();
  }
  std::thread([&p] {
    LoadWindowLibraries();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.done = true;
    p.doneChanged.notify_all();
  }).detach();
}

void LoadDriverFiles() {
  Preload& p = ThePreload();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.driverFilesGo = true;
  p.driverFilesGoChanged.notify_all();
}

void WaitForWindowLibraries() {
  LoadDriverFiles();
  Preload& p = ThePreload();
  std::unique_lock<std::mutex> lock(p.mutex);
  p.doneChanged.wait(lock, [&p] { return !p.started || p.done; });
}

void RestoreWindowEnvironment() {
  WaitForWindowLibraries();
  Preload& p = ThePreload();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.environment.reset();
}

void render::PreloadWindowLibraries() { StartWindowLibraries(); }

}  // namespace vx
