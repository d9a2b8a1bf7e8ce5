// The player record's load and its end-of-run save, each including its durable commits
// (WAL, synchronous=FULL), on a store in a fresh folder on the build machine's disk.
// One call per repetition, many repetitions: the median is the median of single calls,
// which a disk's occasional slow sync does not drag up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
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
    volarix::BuildWorld(engine);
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

constexpr int kReps = 101;
RecordOnDisk* g_record = nullptr;  // one engine, record and store for every benchmark (see main)

void BM_LoadScores(benchmark::State& state) {
  for (auto _ : state) g_record->pd->loadScores();
}
BENCHMARK(BM_LoadScores)->UseRealTime()->Iterations(1)->Repetitions(kReps)->ReportAggregatesOnly(true);

void BM_UpdateScores(benchmark::State& state) {
  static float d = 0;
  for (auto _ : state) g_record->Run(d += 1.0f);
}
BENCHMARK(BM_UpdateScores)->UseRealTime()->Iterations(1)->Repetitions(kReps)->ReportAggregatesOnly(true);

// The store alone: 40 values in one durable commit.
void BM_Commit40(benchmark::State& state) {
  vx::SaveStore& s = vx::Prefs::Store();
  static int n = 0;
  for (auto _ : state) {
    for (int k = 0; k < 40; ++k) s.SetInt("Bench" + std::to_string(k), n);
    s.Commit();
    ++n;
  }
}
BENCHMARK(BM_Commit40)->UseRealTime()->Iterations(1)->Repetitions(kReps)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_record = new RecordOnDisk();
  benchmark::RunSpecifiedBenchmarks();
  delete g_record;
  benchmark::Shutdown();
  return 0;
}
