// Internal to the render module: loads the GL driver's files on a worker thread while SDL sets
// up its video, so that opening the window does not wait for them.
//
//   DriverPreload preload;        // starts loading
//   SDL_InitSubSystem(SDL_INIT_VIDEO);
//   preload.Wait();               // before SDL_CreateWindow loads the driver itself
//
// Mesa's driver (one file for every GPU and for software rendering, with LLVM behind it) is most
// of the cost of a window: tens of milliseconds of loading and relocation, which SDL would only
// start inside SDL_CreateWindow. The files loaded here stay in the process, so SDL finds them
// there. Whatever cannot be found is skipped: the window opens the usual way.
#pragma once
#include <thread>

namespace vx {

class DriverPreload {
 public:
  DriverPreload();
  ~DriverPreload() { Wait(); }
  DriverPreload(const DriverPreload&) = delete;
  DriverPreload& operator=(const DriverPreload&) = delete;
  void Wait();

 private:
  std::thread worker_;
};

}  // namespace vx
