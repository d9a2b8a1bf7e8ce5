// Internal to the render module: SDL and the GL driver's files, loaded on a worker thread while
// the rest of start-up runs, so that opening the window does not wait for them.
//
//   vx::render::PreloadWindowLibraries();  // render.h: a run that will open a window, early
//   ...
//   sdl::Load(&why);                       // RenderWindow::Open: SDL (waits for the worker's)
//   SDL_InitSubSystem(SDL_INIT_VIDEO);     // while the worker loads the driver
//   WaitForWindowLibraries();              // before SDL_CreateWindow loads the driver itself
//
// Mesa's driver (one file for every GPU and for software rendering, with LLVM behind it) is most
// of the cost of a window: tens of milliseconds of loading and relocation, which SDL would only
// start inside SDL_CreateWindow. The files loaded here stay in the process, so SDL finds them
// there. Whatever cannot be found is skipped: the window opens the usual way.
#pragma once

namespace vx {

// Starts the worker once per process (later calls do nothing).
void StartWindowLibraries();
// Returns once the worker is done (at once when it never started).
void WaitForWindowLibraries();

}  // namespace vx
