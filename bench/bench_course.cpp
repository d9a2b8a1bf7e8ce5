// A ten-minute headless flight of plane 1 with the test pilot (36,000 frames at the fixed
// step): simulated frames per second, the worst frame, heap allocations per frame outside
// the frames that place a course piece, and resident memory at minute 1 and minute 10.
// Allocations are also split by cause: the frames that make any scene object at all (a piece,
// and also a pickup's one-shot effect, a one-shot sound, a piece's trigger added at its start)
// against the frames that make none, which should allocate nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
#include "game/course/ObjectCreator.h"
#include "game/pilot/Pilot.h"
#include "game/record/PlayerData.h"

namespace {

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_PilotFlightTenMinutes(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vx-bench-course";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (auto _ : state) {
    vx::Prefs::SetDataDirectory(dir.string());
    vx::EngineConfig cfg;
    cfg.seed = 11;
    double seconds = 0, worst = 0;
    uint64_t allocsOutside = 0, framesOutside = 0;
    uint64_t allocsSteady = 0, framesSteady = 0, framesCreating = 0;
    long rss1 = 0, rss10 = 0;
    int runs = 0;
    {
      vx::Engine engine(cfg);
      volarix::PlayerData* pd = volarix::PlayerData::GetInstance();
      pd->updateShowTutorial(1);
      pd->curPlaneType = volarix::PlayerData::Plane_1;
      volarix::WorldOptions options;
      options.start = volarix::GameStart::Fly;
      options.pilot = true;
      volarix::Pilot* pilot = volarix::BuildWorld(engine, options).pilot;
      pilot->onRunEnd = [&](const volarix::Pilot::RunResult&) { ++runs; };
      engine.RunFrames(120);  // boot and the first placements
      volarix::ObjectCreator* oc = nullptr;
      const vx::GameObject* lastPiece = nullptr;
      size_t lastHills = 0, lastBonus = 0;
      for (int f = 0; f < 36000; ++f) {
        if (!oc)
          if (auto* gm = vx::GameObject::FindWithTag("GameManager")) oc = gm->GetComponent<volarix::ObjectCreator>();
        uint64_t a0 = vxbench::AllocationCount();
        const uint64_t objects0 = vx::Object::CreatedCount();
        auto t0 = std::chrono::steady_clock::now();
        engine.RunFrame();
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        uint64_t made = vxbench::AllocationCount() - a0;
        seconds += dt;
        worst = std::max(worst, dt);
        bool placed = false;
        if (oc) {
          const vx::GameObject* back = oc->obstacleQueue().empty() ? nullptr : oc->obstacleQueue().back().get();
          placed = back != lastPiece || oc->sideMountainQueue().size() != lastHills ||
                   oc->bonusCoinsQueue().size() != lastBonus;
          lastPiece = back;
          lastHills = oc->sideMountainQueue().size();
          lastBonus = oc->bonusCoinsQueue().size();
        }
        if (!placed) {
          allocsOutside += made;
          ++framesOutside;
        }
        if (vx::Object::CreatedCount() == objects0) {
          allocsSteady += made;
          ++framesSteady;
        } else {
          ++framesCreating;
        }
        if (f == 3600 - 1) rss1 = ResidentKiB();
        if (f == 36000 - 1) rss10 = ResidentKiB();
      }
    }
    volarix::PlayerData::DestroyInstanceForTests();
    vx::Resources::Clear();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
    state.SetIterationTime(seconds);
    state.counters["frames_per_s"] = 36000 / seconds;
    state.counters["worst_frame_ms"] = worst * 1000;
    state.counters["allocs_per_frame"] = framesOutside ? double(allocsOutside) / framesOutside : 0;
    state.counters["allocs_per_frame_making_nothing"] = framesSteady ? double(allocsSteady) / framesSteady : 0;
    state.counters["frames_making_objects"] = framesCreating;
    state.counters["rss_min1_KiB"] = rss1;
    state.counters["rss_min10_KiB"] = rss10;
    state.counters["runs_ended"] = runs;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PilotFlightTenMinutes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
