// Internal to the render module: SDL and the GL driver's files, loaded on a worker thread while
// the rest of start-up runs, so that opening the window does not wait for them.
//
//   vx::render::PreloadWindowLibraries();  // render.h: a run that will open a window, early
//   ...
//   sdl::Load(&why);                       // RenderWindow::Open: SDL (waits for the worker's)
//   SDL_InitSubSystem(SDL_INIT_VIDEO);     // the worker holds the driver's files back meanwhile
//   LoadDriverFiles();                     // SDL's video is up: the worker loads them now
//   WaitForWindowLibraries();              // before SDL_CreateWindow loads the driver itself
//   RestoreWindowEnvironment();            // the window is open
//
// Mesa's driver (one file for every GPU and for software rendering, with LLVM behind it) is most
// of the cost of a window: tens of milliseconds of loading and relocation, which SDL would only
// start inside SDL_CreateWindow. The files loaded here stay in the process, so SDL finds them
// there. Whatever cannot be found is skipped: the window opens the usual way.
//
// The driver's files wait until SDL's video set-up is done: loading them maps and relocates
// hundreds of megabytes, and SDL's video set-up run beside it took three to four times as long
// (6-10 ms alone, 22-37 ms beside it), so the driver was ready no sooner.
#pragma once

namespace vx {

// Starts the worker once per process (later calls do nothing).
void StartWindowLibraries();
// Lets the worker go on from SDL to the driver's files (once SDL's video is up; waiting for the
// worker does it too).
void LoadDriverFiles();
// Returns once the worker is done (at once when it never started).
void WaitForWindowLibraries();
// Waits for the worker, then undoes what StartWindowLibraries set in the environment for SDL's
// video set-up (sdl::VideoEnvironment). Called once the window is open, or has failed to.
void RestoreWindowEnvironment();

}  // namespace vx
