// The soak: the test pilot flies headless, run after run, for millions of frames (the whole
// game as `volarix --headless --pilot` builds it), and the resident memory is sampled as it
// goes. Memory must level off: growth after the first minute stays under 1 MiB.
//
//   bench_soak                        3,000,000 frames (about two minutes)
//   VX_SOAK_FRAMES=300000 bench_soak  a shorter flight
//
// Counters: rss_1min_KiB (resident set after the first minute of wall time), rss_end_KiB,
// growth_KiB (end minus first minute), rss_max_KiB, frames. The sanitizer form of the soak is
// bench/soak_sanitizers.sh.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"

namespace {

// Resident set in KiB, from the kernel's own count.
long ResidentKiB() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void BM_PilotSoak(benchmark::State& state) {
  long long frames = 3000000;
  if (const char* n = std::getenv("VX_SOAK_FRAMES")) frames = std::max(1LL, std::atoll(n));
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("vx-soak-" + std::to_string(::getpid()));
  fs::remove_all(data);
  for (auto _ : state) {
    // The pilot prints a line per finished run: hundreds over a soak.
    std::fflush(stdout);
    int savedOut = ::dup(1);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::close(devnull);

    long rss1min = -1, rssMax = 0;
    {
      vx::EngineConfig cfg;
      cfg.headless = true;
      cfg.seed = 1;
      cfg.dataDir = data.string();
      vx::Engine engine(cfg);
      volarix::WorldOptions world;
      world.start = volarix::GameStart::Fly;
      world.pilot = true;
      // With no world, no frames: the error is reported below.
      if (!volarix::BuildWorld(engine, world).ok) frames = 0;
      auto start = std::chrono::steady_clock::now();
      for (long long f = 0; f < frames; ++f) {
        engine.RunFrame();
        if (f % 10000 == 0) {
          long rss = ResidentKiB();
          rssMax = std::max(rssMax, rss);
          if (rss1min < 0 && std::chrono::steady_clock::now() - start >= std::chrono::minutes(1)) rss1min = rss;
        }
      }
      long rssEnd = ResidentKiB();
      rssMax = std::max(rssMax, rssEnd);
      if (rss1min < 0) rss1min = rssEnd;  // a flight shorter than a minute
      state.counters["rss_1min_KiB"] = static_cast<double>(rss1min);
      state.counters["rss_end_KiB"] = static_cast<double>(rssEnd);
      state.counters["growth_KiB"] = static_cast<double>(rssEnd - rss1min);
      state.counters["rss_max_KiB"] = static_cast<double>(rssMax);
      state.counters["frames"] = static_cast<double>(frames);
    }
    vx::Prefs::Close();
    std::fflush(stdout);
    ::dup2(savedOut, 1);
    ::close(savedOut);
    if (frames == 0) state.SkipWithError("the world did not build");
  }
  fs::remove_all(data);
}
BENCHMARK(BM_PilotSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
