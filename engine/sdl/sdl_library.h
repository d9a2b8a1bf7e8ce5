// SDL, loaded when a run first needs it: the window, the controllers, the clipboard. The
// executable does not link SDL, so `volarix --version` and headless runs never load it (or
// the X11, Wayland and sound server libraries it brings).
//
// Engine code calls SDL as usual (SDL_InitSubSystem, SDL_CreateWindow, ...): this module
// defines each SDL function the engine uses, and the first call loads the library. When SDL
// cannot be loaded, SDL_InitSubSystem fails and SDL_GetError says why, so every caller's own
// error path reports it ("SDL video: SDL could not be loaded (...)"); SDL_WasInit reports
// nothing running without loading anything. A new SDL function the engine calls gets its line
// in sdl_library.cpp (the link fails until it has one).
#pragma once
#include <string>

namespace vx::sdl {

// The library's file name, as the dynamic loader looks for it.
inline constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// Loads SDL once; false (and why) when it cannot be loaded. Later calls give the same answer.
bool Load(std::string* error);
// Whether SDL is in the process (tests: a headless run never loads it).
bool Loaded();

}  // namespace vx::sdl
