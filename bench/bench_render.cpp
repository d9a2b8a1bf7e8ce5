// Frames of a seeded flight drawn for real at 1280 x 720: the whole engine frame (game,
// physics, course, particles, UI) plus the renderer and the buffer swap.
//
//   SDL_VIDEODRIVER=offscreen bench_render                       # no X server
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_render           # a real window under Xvfb
//
// BM_FlightFrame: one iteration is one frame of the game scene flying its course, waited for
//   until the GPU has finished it (Mesa's software GL returns from its calls long before the
//   pixels are drawn; without the wait the median shows only the command submission and one
//   long stall per run hides the rest). Reports the median, mean and 99th-percentile frame
//   time ("median_ms", "mean_ms", "p99_ms"), the heap allocations of a frame (median and
//   mean, "allocs_median", "allocs_mean", and the share of frames that allocate at all) and the
//   draw calls, triangles and particles per frame. "cpu_ms" is the CPU time of the whole process
//   (every driver thread) per frame: the work a frame takes, which a busy machine disturbs
//   less than the wall-clock figures. The plane flies under the autopilot power,
//   so the obstacles it meets do not end the run, and vsync is off so the swap does not wait.
//
//   taskset -c 0,1 env SDL_VIDEODRIVER=offscreen bench_render   # the two-core figure
//   VX_BENCH_SCREENSHOT=after.png bench_render   # also saves the frame after the last one timed
//                                                # (the same frame of the same flight every run)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/RecordStartup.h"

namespace {

using volarix::PlayerData;

void BM_FlightFrame(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "vx-bench-render").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  vx::Prefs::SetDataDirectory(dir);
  vx::EngineConfig cfg;
  cfg.headless = true;  // the fixed step keeps the flight the same run after run
  cfg.seed = 7;
  cfg.dataDir = dir;
  {
    vx::Engine engine(cfg);
    vx::WindowOptions w;
    w.width = 1280;
    w.height = 720;
    w.vsync = false;
    volarix::WorldOptions options;
    options.devices.window = w;
    volarix::World world = volarix::BuildWorld(engine, options);
    if (!world.ok) {
      state.SkipWithError(("no window: " + world.error).c_str());
      return;
    }
    vx::RenderModule* rm = world.devices.window;
    volarix::CreatePlayerRecordAndLaunchCounter();
    options.start = volarix::GameStart::Fly;
    volarix::BuildWorld(engine, options);  // the game on these devices
    // Into the run, past the intro path, then protected for good.
    PlayerData* pd = PlayerData::GetInstance();
    for (int i = 0; i < 1200 && !(pd->mStartFly); ++i) engine.RunFrame();
    pd->PowerActivated(PlayerData::Power_AutoPilot);
    engine.RunFrames(60);
    rm->Finish();

    std::vector<double> ms;
    std::vector<uint64_t> allocs;
    ms.reserve(4096);
    allocs.reserve(4096);
    double draws = 0, tris = 0, particles = 0;
    auto processCpuMs = [] {
      timespec t{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
      uint64_t a0 = vxbench::AllocationCount();
      auto t0 = std::chrono::steady_clock::now();
      engine.RunFrame();
      rm->Finish();
      auto t1 = std::chrono::steady_clock::now();
      allocs.push_back(vxbench::AllocationCount() - a0);
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      draws += rm->stats().drawCalls;
      tris += rm->stats().triangles;
      particles += rm->stats().particles;
    }
    double n = static_cast<double>(ms.size());
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / n;
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / n;
    state.counters["allocs_mean"] = static_cast<double>(std::accumulate(allocs.begin(), allocs.end(), uint64_t{0})) / n;
    state.counters["alloc_frames"] =
        static_cast<double>(std::count_if(allocs.begin(), allocs.end(), [](uint64_t a) { return a > 0; })) / n;
    std::sort(allocs.begin(), allocs.end());
    state.counters["allocs_median"] = static_cast<double>(allocs[allocs.size() / 2]);
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(n * 0.99))];
    state.counters["draw_calls"] = draws / n;
    state.counters["triangles"] = tris / n;
    state.counters["particles"] = particles / n;
    state.counters["still_flying"] = pd->isPlayerDead ? 0 : 1;
    if (const char* shot = std::getenv("VX_BENCH_SCREENSHOT")) {
      rm->RequestCapture(shot);
      engine.RunFrame();
    }
    state.SetLabel(rm->rendererName());
  }
  volarix::PlayerData::DestroyInstanceForTests();
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlightFrame)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
