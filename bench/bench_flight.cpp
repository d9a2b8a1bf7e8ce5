// The plane controller in flight: its frame step alone, and a whole engine frame with the
// plane's trigger volumes and a course of four obstacle pieces.
//
//   bench_flight --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// BM_FlightStep: ToonPlane's per-frame step on the phone profile (tilt steering against both
//   side limits, so both bounding-box tests run), with its log lines; "allocs" per step must
//   stay 0.
// BM_FlyingFrame: Engine::RunFrame with physics, input, animation and the course generator
//   keeping four pieces ahead of the plane. The plane flies under the autopilot power, so the
//   obstacles it meets do not end the run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "alloc_counter.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "game/GameBoot.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/screens/GameSceneManager.h"

namespace {

using volarix::PlayerData;
using volarix::ToonPlane;

const char* kScene = R"({
 "roots": [
  {"name": "GameSceneManager", "tag": "GameSceneManager",
   "components": [{"type": "GameSceneManager", "sceneFly": "#fly", "sceneMainScreen": "#main"}]},
  {"name": "Host", "components": [{"type": "PluginManager"}]},
  {"name": "MainScreenRoot", "id": "main", "active": false},
  {"name": "FlyRoot", "id": "fly", "active": false, "children": [
   {"template": "Sounds/SoundManager"},
   {"template": "UI/PauseUI"},
   {"name": "GameManager", "tag": "GameManager",
    "components": [{"type": "ObjectCreator", "mTestSet": [
      "@4_Obstacles/p_obstacle_00_lone_island", "@4_Obstacles/p_obstacle_06_crates",
      "@4_Obstacles/p_obstacle_10_boulders", "@4_Obstacles/p_obstacle_16_arch_lane"]}]},
   {"name": "Swipe", "components": [{"type": "SwipeDetector"}]},
   {"name": "PlayerParent", "tag": "PlayerParent",
    "components": [
     {"type": "ToonPlane", "m_BulletPrefab": "@fly/bullet", "m_BulletOrgin": "#muzzle",
      "mHitCoinEffect": "@fx/coin_pickup", "m_PlaneCrashExpolsionEffect": "@fx/explosion"},
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
    "children": [
     {"template": "planes/plane_1"}, {"template": "planes/plane_2"}, {"template": "planes/plane_3"},
     {"template": "planes/plane_4"}, {"template": "planes/plane_5"},
     {"name": "Muzzle", "id": "muzzle", "position": [0, 0, 0.4]}]}
  ]}
 ]})";

struct World {
  std::string dir;
  std::unique_ptr<vx::Engine> engine;
  ToonPlane* plane = nullptr;
  PlayerData* pd = nullptr;

  explicit World(vx::DeviceProfile profile) {
    dir = (std::filesystem::temp_directory_path() / "vx-bench-flight").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vx::Prefs::SetDataDirectory(dir);
    vx::EngineConfig cfg;
    cfg.headless = true;
    cfg.profile = profile;
    engine = std::make_unique<vx::Engine>(cfg);
    volarix::WorldOptions options;
    options.devices.audio = vx::AudioMode::Silent;
    volarix::BuildWorld(*engine, options);
    pd = PlayerData::GetInstance();
    pd->updateShowTutorial(1);
    vx::LoadSceneJson(nlohmann::json::parse(kScene), "bench-flight", engine->scenes().active());
    engine->RunFrame();
    volarix::GameSceneManager::Instance->StartGameFly();
    plane = ToonPlane::Find();
    // Protected for good (the autopilot ends only with its path, and none plays here).
    pd->PowerActivated(PlayerData::Power_AutoPilot);
    engine->RunFrames(5);
  }
  ~World() {
    engine.reset();
    PlayerData::DestroyInstanceForTests();
    vx::Resources::Clear();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
    std::filesystem::remove_all(dir);
  }
};

void BM_FlightStep(benchmark::State& state) {
  World w(vx::DeviceProfile::Phone);
  if (!w.plane) {
    state.SkipWithError("the plane did not start");
    return;
  }
  // Side limits around the flight line, so both containment tests run and miss.
  auto limit = [](float x) {
    vx::GameObject* go = vx::GameObject::Create("Limit");
    go->transform()->SetPosition({x, 0, 0});
    auto* box = go->AddComponent<vx::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 200, 100000};
    return box;
  };
  w.plane->m_LeftLimit = limit(-60);
  w.plane->m_RightLimit = limit(60);
  vx::InputModule::Get()->script().SetTilt(0.05f);
  w.engine->RunFrames(2);
  vx::Transform* t = w.plane->m_Player->transform();
  const uint64_t before = vxbench::AllocationCount();
  int n = 0;
  for (auto _ : state) {
    w.plane->Update();
    if (++n == 600) {  // keep the plane near the origin; the model's state is unchanged
      n = 0;
      t->SetPosition({0, 0, 0});
    }
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(vxbench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlightStep)->Unit(benchmark::kMicrosecond);

void BM_FlyingFrame(benchmark::State& state) {
  World w(vx::DeviceProfile::Desktop);
  if (!w.plane) {
    state.SkipWithError("the plane did not start");
    return;
  }
  w.engine->RunFrames(120);  // the course has its four pieces
  const uint64_t before = vxbench::AllocationCount();
  uint64_t framesWithAllocs = 0;
  for (auto _ : state) {
    const uint64_t a = vxbench::AllocationCount();
    w.engine->RunFrame();
    framesWithAllocs += vxbench::AllocationCount() != a;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(vxbench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  // Allocations come in bursts: the frames in which the generator places a new piece.
  state.counters["allocFrames"] =
      benchmark::Counter(static_cast<double>(framesWithAllocs), benchmark::Counter::kAvgIterations);
  state.counters["dead"] = w.pd->isPlayerDead ? 1 : 0;
}
BENCHMARK(BM_FlyingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
