// The developer overlay's pass once per drawn frame: over the whole game scene in flight with
// the frame-rate counter hidden (what every desktop frame pays) and shown (F3), and over the
// model viewer with its sixteen buttons.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/overlay.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"

namespace {

// Builds a whole game world on an empty save folder and steps it to a steady state before a
// benchmark measures it. The folder name is fixed, and the constructor deletes what is there, so
// two of these must not be alive at once.
struct Game {
  std::string dir;
  std::unique_ptr<vx::Engine> engine;
  vx::OverlaySystem* overlay = nullptr;
  explicit Game(const volarix::WorldOptions& options) {
    dir = (std::filesystem::temp_directory_path() / "vx-bench-overlay").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vx::Prefs::SetDataDirectory(dir);
    vx::EngineConfig cfg;
    cfg.dataDir = dir;
    engine = std::make_unique<vx::Engine>(cfg);
    volarix::BuildWorld(*engine, options);
    engine->RunFrames(300);  // in flight, or the viewer settled
    overlay = vx::OverlaySystem::Find();
  }
  ~Game() {
    // The engine goes first, while the record and the store still exist; the store is closed
    // before its folder is deleted.
    engine.reset();
    volarix::PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    vx::Resources::Clear();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
    std::filesystem::remove_all(dir);
  }
};

// Times only the overlay's list building: no engine frame runs inside the loop, so the game does
// not advance between passes. The list is declared outside the loop and handed to every pass.
void Pass(benchmark::State& state, Game& g) {
  vx::UIDrawList list;
  uint64_t allocs = 0;
  for (auto _ : state) {
    uint64_t a = vxbench::AllocationCount();
    g.overlay->BuildDrawList(list);
    allocs += vxbench::AllocationCount() - a;
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  // The total is divided by the iterations: 30 allocations over 10 passes report 3.
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_OverlayPassInFlight(benchmark::State& state) {
  volarix::WorldOptions options;
  options.start = volarix::GameStart::Fly;
  Game g(options);
  if (state.range(0)) {
    vx::GameObject* fps = nullptr;
    g.engine->ForEachRoot([&](vx::GameObject* r) {
      // Takes the first child by position, so the order of children under this root matters.
      if (r->name() == "DevOverlays") fps = r->transform()->GetChild(0)->gameObject();
    });
    if (!fps) {
      state.SkipWithError("the game scene has no DevOverlays/FPSPrint");
      return;
    }
    fps->SetActive(true);
    g.engine->RunFrames(40);
  }
  Pass(state, g);
}
// Gives two runs, counterShown:0 after 300 frames and counterShown:1 after 340.
BENCHMARK(BM_OverlayPassInFlight)->Arg(0)->Arg(1)->ArgName("counterShown");

void BM_OverlayPassModelViewer(benchmark::State& state) {
  volarix::WorldOptions options;
  options.start = volarix::GameStart::Scene;
  options.scene = volarix::kModelViewerScene;
  Game g(options);
  Pass(state, g);
}
BENCHMARK(BM_OverlayPassModelViewer);

}  // namespace

BENCHMARK_MAIN();
