// volarix: the executable. Parses the command line, builds the engine with its devices
// (or the headless ones), registers the scenes and runs the loop.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  vx::EngineConfig cfg;
  int frames = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--version") {
      std::printf("volarix %s\n", VX_VERSION);
      return 0;
    }
    if (a == "--headless") cfg.headless = true;
    if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    if (a == "--seed" && i + 1 < argc) cfg.seed = std::strtoull(argv[++i], nullptr, 10);
  }
  vx::Engine engine(cfg);
  engine.RunFrames(frames < 0 ? 60 : frames);
  std::printf("frames %llu\n", static_cast<unsigned long long>(engine.frameCount()));
  return 0;
}
