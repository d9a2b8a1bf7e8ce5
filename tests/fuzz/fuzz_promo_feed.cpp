// Fuzzes the promotion feed's unwrapping and parsing, on the stored path and the network path
// (the first byte chooses), with the game's own AppInfo in place as in a real run.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "game/host/AppInfo.h"
#include "game/promo/GamePromotion.h"

namespace {
struct World {
  std::unique_ptr<vx::Engine> engine;
  World() {
    std::string dir = (std::filesystem::temp_directory_path() / ("vx-fuzz-promo-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    vx::EngineConfig cfg;
    cfg.dataDir = dir;
    engine = std::make_unique<vx::Engine>(cfg);
    vx::Prefs::SetDataDirectory(dir);
    auto go = std::make_unique<vx::GameObject>("AppInfo");
    go->AddComponent<volarix::AppInfo>()->BUNDLE_ID = "com.orlek.volarix";
    engine->scenes().active().AddRoot(std::move(go));
    volarix::GamePromotion::Log_Enabled = true;  // the log forms are code too
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  const bool fromWeb = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  volarix::GamePromotion::ResetRunState();
  std::string failure;
  auto list = volarix::GamePromotion::parseForAppPromotion(text, fromWeb, &failure);
  if (list) {
    for (const auto& p : *list)
      if (p.getPackageName() == "com.orlek.volarix") __builtin_trap();  // the own game is never offered
  }
  vx::LogBuffer::Get().Clear();
  return 0;
}
