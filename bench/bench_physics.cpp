// Physics step with a course of standing trigger volumes and the plane flying through it:
// a kinematic body with three trigger volumes (body, magnet, animation trigger).
//
//   bench_physics --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// BM_StepThroughCourse/N/D: one physics step (push moved transforms, step, find and report
// enters) with N volumes and D dynamic bodies (debris tumbling in the air). The cost should
// grow far more slowly than N.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/world/world.h"

namespace {

using namespace vx;

class EnterCounter : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider*) override { ++enters; }
};

void BM_StepThroughCourse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EngineConfig cfg;
  Engine engine(cfg);
  PhysicsModule* physics = InstallDevices(engine).physics;

  // Volumes in lanes either side of the flight line and along it, like coins and obstacle
  // parts: 8 across, one row every 4 units of z.
  const float rowSpacing = 4.0f;
  const int perRow = 8;
  const int rows = n / perRow;
  const float courseLength = static_cast<float>(rows) * rowSpacing;
  for (int i = 0; i < n; ++i) {
    GameObject* v = GameObject::Create("volume");
    float x = static_cast<float>(i % perRow) * 6.0f - 21.0f;
    const int row = i / perRow;
    float z = static_cast<float>(row) * rowSpacing;
    v->transform()->SetPosition(Vec3(x, (i % 3) * 4.0f, z));
    auto* box = v->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(2, 2, 1);
  }

  GameObject* plane = GameObject::Create("plane");
  auto* rb = plane->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  auto* counter = plane->AddComponent<EnterCounter>();
  auto* bodyBox = plane->AddComponent<BoxCollider>();
  bodyBox->isTrigger = true;
  bodyBox->size = Vec3(8, 1, 3);  // wide enough to take the two middle lanes
  GameObject* magnet = GameObject::Create("magnet", plane->transform());
  auto* m = magnet->AddComponent<SphereCollider>();
  m->isTrigger = true;
  m->radius = 6;
  GameObject* anim = GameObject::Create("anim", plane->transform());
  auto* a = anim->AddComponent<BoxCollider>();
  a->isTrigger = true;
  a->size = Vec3(4, 4, 10);
  a->center = Vec3(0, 0, 20);

  for (int i = 0; i < static_cast<int>(state.range(1)); ++i) {
    GameObject* d = GameObject::Create("debris");
    d->transform()->SetPosition(Vec3(static_cast<float>(i) * 3.0f, 40, 0));
    d->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* body = d->AddComponent<Rigidbody>();
    body->useGravity = false;  // tumbling in place for the whole run
    body->SetAngularVelocity(Vec3(1, 2, 0));
  }

  const float dt = 1.0f / 60.0f;
  const float speed = 110.0f;  // units per second, the plane's starting speed
  physics->PhysicsStep(dt);    // everything joins the world
  float z = 0;
  for (auto _ : state) {
    z += speed * dt;
    if (z > courseLength) z = 0;
    plane->transform()->SetPosition(Vec3(0, 0, z));
    physics->PhysicsStep(dt);
  }
  state.counters["enters/step"] =
      benchmark::Counter(static_cast<double>(counter->enters), benchmark::Counter::kAvgIterations);
  state.counters["touching"] = physics->stats().touchingPairs;
}
BENCHMARK(BM_StepThroughCourse)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Args({2000, 8})
    ->Args({8000, 8})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
