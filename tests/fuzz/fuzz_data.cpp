// Fuzzes the data-file reader: any bytes as a template, with the shipped templates there to be
// referred to. Every outcome is a tree or one load error; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "game/GameBoot.h"

namespace {

struct World {
  vx::Engine engine;
  World() {
    vx::Resources::SetAssetDir(VX_ASSET_DIR);
    volarix::BuildWorld(engine);  // the devices and every class; no scene
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;  // lives for the whole run, like the game's engine
  (void)world;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::unique_ptr<vx::GameObject> tree = vx::LoadTreeText(text, "fuzz.json", &error);
  if (!tree && error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // an error must name the file
  return 0;
}
