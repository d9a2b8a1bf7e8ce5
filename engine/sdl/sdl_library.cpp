// Every SDL function the engine calls, each forwarding to the library loaded on first use.
//
// Sections: loading | functions that work without the library | forwarded functions.
#include "engine/sdl/sdl_library.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/core/shared_library.h"

namespace vx::sdl {

namespace {

// Defines SDL's own functions under their own names, so engine code calls SDL as usual while the
// real library is opened at run time. Load opens it once and keeps the outcome; Resolve turns a
// name into a typed pointer, which each wrapper stores in a function-local static on its first
// call. Four wrappers check the library's state first and can answer without it; the others go
// straight to Resolve, which ends the process if the library or the function can't be found.
struct Library {
  // Guards the one attempt to open the library and the error text it leaves.
  std::mutex mutex;
  bool tried = false;
  std::string error;
  SharedLibrary lib{kLibrary};
  // Atomic because Loaded reads it without taking the mutex.
  std::atomic<bool> loaded{false};
};

// Lives as long as the process: SDL's own threads and exit handlers may still run at exit.
Library& TheLibrary() {
  // Initialisation of a local static is thread-safe, so threads racing here still share one
  // Library.
  static Library* l = new Library;
  return *l;
}

}  // namespace

// Returns whether SDL is available, opening it on the first call. `error` may be null, and is
// written only on failure.
bool Load(std::string* error) {
  Library& l = TheLibrary();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (!l.tried) {
    // Set before opening, so a failure is final: later calls return the same result and text
    // without trying again.
    l.tried = true;
    std::string why;
    if (l.lib.Open(&why))
      l.loaded = true;
    else
      l.error = "SDL could not be loaded (" + why + ")";
  }
  if (!l.loaded && error) *error = l.error;
  return l.loaded;
}

// Never triggers loading: before the first Load it is simply false.
bool Loaded() { return TheLibrary().loaded; }

namespace {

// The address of `name` in SDL. Reaching a function other than those below without SDL is a
// broken installation (the package depends on SDL): say so and stop.
void* Address(const char* name) {
  std::string why;
  // Null for either of two reasons, the library didn't open or it lacks this name; both calls are
  // given `why` for the message below.
  void* p = Load(&why) ? TheLibrary().lib.Address(name, &why) : nullptr;
  if (!p) {
    std::fprintf(stderr, "volarix: %s\n", why.c_str());
    std::abort();
  }
  return p;
}

// Fn must match the real function's signature, as the cast checks nothing. Callers pass decltype
// of the SDL header's declaration, which keeps the two in step.
template <typename Fn>
Fn Resolve(const char* name) {
  return reinterpret_cast<Fn>(Address(name));
}

}  // namespace

}  // namespace vx::sdl

// ---------------------------------------------------------------------------------------------
// What callers ask before (or instead of) starting SDL: answered without loading it, or loading
// it and failing the way SDL itself fails.

extern "C" {

// Without the library no subsystem can be running, so 0 is the true answer and asking doesn't load
// SDL.
Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
  if (!vx::sdl::Loaded()) return 0;
  // Must stay below the check: the static is initialised when control first reaches it, and
  // resolving without the library would abort.
  static const auto fn = vx::sdl::Resolve<decltype(&SDL_WasInit)>("SDL_WasInit");
  return fn(flags);
}

// Loads SDL if nothing has yet. On failure it returns -1, SDL's own error value, so callers handle
// it like any failed start and can read the reason from SDL_GetError.
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  if (!vx::sdl::Load(nullptr)) return -1;
  static const auto fn = vx::sdl::Resolve<decltype(&SDL_InitSubSystem)>("SDL_InitSubSystem");
  return fn(flags);
}

const char* SDLCALL SDL_GetError(void) {
  // Static so that the returned pointer stays valid after the call. This function also tries to
  // load SDL if nothing has, and returns the load error when that fails.
  static std::string error;
  if (!vx::sdl::Load(&error)) return error.c_str();
  static const auto fn = vx::sdl::Resolve<decltype(&SDL_GetError)>("SDL_GetError");
  return fn();
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
  // Nothing was started if SDL was never loaded, so a shutdown path can call this without loading
  // it.
  if (!vx::sdl::Loaded()) return;
  static const auto fn = vx::sdl::Resolve<decltype(&SDL_QuitSubSystem)>("SDL_QuitSubSystem");
  fn(flags);
}

// ---------------------------------------------------------------------------------------------
// The rest: reached only once SDL runs.

#define VX_SDL_FORWARD(name, ...)                                  \
  static const auto fn = vx::sdl::Resolve<decltype(&name)>(#name); \
  return fn(__VA_ARGS__)

// The macro expands to two statements, a static pointer and a return, so it has to be the whole
// body of a function. The static belongs to that function: the name is looked up on the first
// call, and later calls go through the stored pointer.
SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  VX_SDL_FORWARD(SDL_CreateWindow, title, x, y, w, h, flags);
}
// Returning the result of a void call is legal in a void function, which lets one macro serve both
// kinds.
void SDLCALL SDL_DestroyWindow(SDL_Window* window) { VX_SDL_FORWARD(SDL_DestroyWindow, window); }
SDL_Window* SDLCALL SDL_GetWindowFromID(Uint32 id) { VX_SDL_FORWARD(SDL_GetWindowFromID, id); }
void SDLCALL SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
  VX_SDL_FORWARD(SDL_GetWindowPosition, window, x, y);
}
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) { VX_SDL_FORWARD(SDL_GetWindowSize, window, w, h); }
int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  VX_SDL_FORWARD(SDL_SetWindowFullscreen, window, flags);
}
// With only a name given, __VA_ARGS__ is empty and the call becomes fn().
int SDLCALL SDL_GetNumVideoDisplays(void) { VX_SDL_FORWARD(SDL_GetNumVideoDisplays); }
int SDLCALL SDL_GetDisplayBounds(int displayIndex, SDL_Rect* rect) {
  VX_SDL_FORWARD(SDL_GetDisplayBounds, displayIndex, rect);
}
// Plain geometry, yet it is forwarded as well, so it needs the library like its neighbours.
SDL_bool SDLCALL SDL_IntersectRect(const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* result) {
  VX_SDL_FORWARD(SDL_IntersectRect, a, b, result);
}
int SDLCALL SDL_PollEvent(SDL_Event* event) { VX_SDL_FORWARD(SDL_PollEvent, event); }
int SDLCALL SDL_SetClipboardText(const char* text) { VX_SDL_FORWARD(SDL_SetClipboardText, text); }

SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window) { VX_SDL_FORWARD(SDL_GL_CreateContext, window); }
void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context) { VX_SDL_FORWARD(SDL_GL_DeleteContext, context); }
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
  VX_SDL_FORWARD(SDL_GL_GetDrawableSize, window, w, h);
}
int SDLCALL SDL_GL_GetSwapInterval(void) { VX_SDL_FORWARD(SDL_GL_GetSwapInterval); }
int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
  VX_SDL_FORWARD(SDL_GL_MakeCurrent, window, context);
}
int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value) { VX_SDL_FORWARD(SDL_GL_SetAttribute, attr, value); }
int SDLCALL SDL_GL_SetSwapInterval(int interval) { VX_SDL_FORWARD(SDL_GL_SetSwapInterval, interval); }
void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) { VX_SDL_FORWARD(SDL_GL_SwapWindow, window); }

// SDL reads from `mem` in place, so the buffer must outlive the returned SDL_RWops.
SDL_RWops* SDLCALL SDL_RWFromConstMem(const void* mem, int size) { VX_SDL_FORWARD(SDL_RWFromConstMem, mem, size); }
SDL_RWops* SDLCALL SDL_RWFromFile(const char* file, const char* mode) { VX_SDL_FORWARD(SDL_RWFromFile, file, mode); }

int SDLCALL SDL_NumJoysticks(void) { VX_SDL_FORWARD(SDL_NumJoysticks); }
// Converts a device index, which can shift as devices come and go, to the instance ID that stays
// with a connected device. SDL_GameControllerOpen takes the former,
// SDL_GameControllerFromInstanceID the latter.
SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index) {
  VX_SDL_FORWARD(SDL_JoystickGetDeviceInstanceID, device_index);
}
SDL_bool SDLCALL SDL_IsGameController(int joystick_index) { VX_SDL_FORWARD(SDL_IsGameController, joystick_index); }
// A nonzero `freerw` makes SDL close `rw`, so the caller mustn't use it afterwards.
int SDLCALL SDL_GameControllerAddMappingsFromRW(SDL_RWops* rw, int freerw) {
  VX_SDL_FORWARD(SDL_GameControllerAddMappingsFromRW, rw, freerw);
}
SDL_GameController* SDLCALL SDL_GameControllerOpen(int joystick_index) {
  VX_SDL_FORWARD(SDL_GameControllerOpen, joystick_index);
}
void SDLCALL SDL_GameControllerClose(SDL_GameController* c) { VX_SDL_FORWARD(SDL_GameControllerClose, c); }
SDL_GameController* SDLCALL SDL_GameControllerFromInstanceID(SDL_JoystickID joyid) {
  VX_SDL_FORWARD(SDL_GameControllerFromInstanceID, joyid);
}
Sint16 SDLCALL SDL_GameControllerGetAxis(SDL_GameController* c, SDL_GameControllerAxis axis) {
  VX_SDL_FORWARD(SDL_GameControllerGetAxis, c, axis);
}
const char* SDLCALL SDL_GameControllerName(SDL_GameController* c) { VX_SDL_FORWARD(SDL_GameControllerName, c); }
int SDLCALL SDL_GameControllerRumble(SDL_GameController* c, Uint16 low, Uint16 high, Uint32 duration_ms) {
  VX_SDL_FORWARD(SDL_GameControllerRumble, c, low, high, duration_ms);
}

int SDLCALL SDL_NumSensors(void) { VX_SDL_FORWARD(SDL_NumSensors); }
SDL_Sensor* SDLCALL SDL_SensorOpen(int device_index) { VX_SDL_FORWARD(SDL_SensorOpen, device_index); }
void SDLCALL SDL_SensorClose(SDL_Sensor* sensor) { VX_SDL_FORWARD(SDL_SensorClose, sensor); }
SDL_Sensor* SDLCALL SDL_SensorFromInstanceID(SDL_SensorID id) { VX_SDL_FORWARD(SDL_SensorFromInstanceID, id); }
// Sensors follow the same split as joysticks: open by device index, look up an open one by
// instance ID.
SDL_SensorID SDLCALL SDL_SensorGetDeviceInstanceID(int device_index) {
  VX_SDL_FORWARD(SDL_SensorGetDeviceInstanceID, device_index);
}
SDL_SensorType SDLCALL SDL_SensorGetDeviceType(int device_index) {
  VX_SDL_FORWARD(SDL_SensorGetDeviceType, device_index);
}
SDL_SensorType SDLCALL SDL_SensorGetType(SDL_Sensor* sensor) { VX_SDL_FORWARD(SDL_SensorGetType, sensor); }

#undef VX_SDL_FORWARD

}  // extern "C"
