// The player record's load and its end-of-run save, each including its durable commit
// (WAL, synchronous=FULL), on a store in a fresh folder on the build machine's disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/save_store.h"
#include "game/record/PlayerData.h"

using volarix::PlayerData;

namespace {

struct RecordOnDisk {
  std::filesystem::path dir;
  vx::Engine engine;
  PlayerData* pd;
  RecordOnDisk() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    vx::Prefs::SetDataDirectory(dir.string());
    pd = PlayerData::GetInstance();
    // A player with some history, so every key exists.
    for (int i = 0; i < 8; ++i) Run(100.0f + i);
  }
  ~RecordOnDisk() {
    PlayerData::DestroyInstanceForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Run(float distance) {
    pd->resetDataOnFlyStart();
    pd->curPlaneType = PlayerData::Plane_3;
    pd->curDistanceCounter = distance;
    pd->curScore.coins = 20;
    pd->curScore.bonus = 2;
    pd->updateScores();
  }
};

void BM_LoadScores(benchmark::State& state) {
  RecordOnDisk r;
  for (auto _ : state) r.pd->loadScores();
  state.counters["launches"] = r.pd->gameLaunches;
}
BENCHMARK(BM_LoadScores)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UpdateScores(benchmark::State& state) {
  RecordOnDisk r;
  float d = 0;
  for (auto _ : state) r.Run(d += 1.0f);
}
BENCHMARK(BM_UpdateScores)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The store alone: 40 values in one durable commit.
void BM_Commit40(benchmark::State& state) {
  RecordOnDisk r;
  vx::SaveStore& s = vx::Prefs::Store();
  int n = 0;
  for (auto _ : state) {
    for (int k = 0; k < 40; ++k) s.SetInt("Bench" + std::to_string(k), n);
    s.Commit();
    ++n;
  }
}
BENCHMARK(BM_Commit40)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
