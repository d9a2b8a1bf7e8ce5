// The engine core under load: one frame of a scene of 2,000 active objects with three
// components each (targets: median under 100 us, no heap allocation in a steady frame, with
// logging on), and Instantiate of a 50-object template.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"

namespace {

using vx::Vec3;

// Three small behaviours of the kind the game has: a spinner, a mover that bounces between
// limits, and a late-frame pulse on a timer.
class BenchSpin : public vx::Component {
  VX_CLASS(BenchSpin, vx::Component)
 public:
  VX_FIELD(float, speed, 90);
  void Update() override { transform()->Rotate(Vec3(0, speed * vx::Time::deltaTime(), 0)); }
};
VX_REGISTER(BenchSpin)

class BenchMove : public vx::Component {
  VX_CLASS(BenchMove, vx::Component)
 public:
  VX_FIELD(Vec3, velocity, 0, 1, 0);
  VX_FIELD(float, limit, 2);
  VX_FIELD(vx::Ref<vx::GameObject>, watch);
  void Update() override {
    vx::Transform* t = transform();
    Vec3 p = t->localPosition() + velocity * vx::Time::deltaTime();
    if (p.y > limit || p.y < -limit) velocity = -velocity;
    t->SetLocalPosition(p);
  }
};
VX_REGISTER(BenchMove)

class BenchPulse : public vx::Component {
  VX_CLASS(BenchPulse, vx::Component)
 public:
  static inline bool readWorld = false;  // the variant that also reads every world pose
  VX_FIELD(float, period, 0.5f);
  float timer = 0;
  int beats = 0;
  void LateUpdate() override {
    timer += vx::Time::deltaTime();
    if (timer >= period) {
      timer -= period;
      ++beats;
    }
    // As the renderer does for every drawn object (or game logic for what it tests), so the
    // next frame's moves have world matrices to invalidate.
    if (readWorld && vx::math::SqrMagnitude(transform()->position()) > 1e8f) ++beats;
  }
  void Beat() { ++beats; }
  static void Describe(vx::ClassBuilder<BenchPulse>& c) { c.Method("Beat", &BenchPulse::Beat); }
};
VX_REGISTER(BenchPulse)

// The game writes several log lines every frame.
class BenchLogger : public vx::Component {
  VX_CLASS(BenchLogger, vx::Component)
 public:
  void Update() override {
    vx::Log("startCameraAnimation");
    vx::Logf("distance %d", static_cast<int>(vx::Engine::Get().frameCount()));
    vx::Logf("xPos cant pass the Left Limit : %f", 10.0);
  }
};
VX_REGISTER(BenchLogger)

vx::Task Waiter(BenchPulse* p) {
  for (;;) {
    co_await vx::NextFrame();
    ++p->beats;
  }
}

// 200 roots with 9 children each: 2,000 objects, 6,000 components, plus the frame's regular
// work: repeating delayed calls, tasks waiting each frame and a delayed destruction pending.
struct Scene2000 {
  std::unique_ptr<vx::Engine> engine;
  std::FILE* sink = nullptr;

  Scene2000() {
    engine = std::make_unique<vx::Engine>();
    vx::Random& r = engine->random();
    for (int i = 0; i < 200; ++i) {
      vx::GameObject* root = vx::GameObject::Create("root");
      root->transform()->SetPosition(Vec3(r.Range(-50.0f, 50.0f), 0, r.Range(0.0f, 500.0f)));
      for (int k = 0; k < 10; ++k) {
        vx::GameObject* go = k == 0 ? root : vx::GameObject::Create("part", root->transform());
        go->AddComponent<BenchSpin>()->speed = r.Range(10.0f, 90.0f);
        auto* m = go->AddComponent<BenchMove>();
        m->velocity = Vec3(0, r.Range(0.5f, 2.0f), 0);
        m->watch = root;
        auto* p = go->AddComponent<BenchPulse>();
        if (k == 1) p->InvokeRepeating("Beat", 0.0f, 0.1f);
        if (k == 2) p->StartCoroutine(Waiter(p));
      }
    }
    vx::GameObject::Create("logger")->AddComponent<BenchLogger>();
    vx::Destroy(vx::GameObject::Create("doomed"), 1e6f);
    // Logging on, echoed to a file as with --log.
    sink = std::fopen("/dev/null", "w");
    vx::LogBuffer::Get().SetEcho(sink);
    engine->RunFrames(10);  // starts done, lists settled
  }
  ~Scene2000() {
    vx::LogBuffer::Get().SetEcho(nullptr);
    engine.reset();
    if (sink) std::fclose(sink);
  }
};

void BM_Frame2000Objects(benchmark::State& state) {
  BenchPulse::readWorld = state.range(0) != 0;
  Scene2000 scene;
  uint64_t before = vxbench::AllocationCount();
  for (auto _ : state) scene.engine->RunFrame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(vxbench::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(vx::Engine::LiveObjectCount());
}
// Arg 0: the three components alone (the target). Arg 1: each object's world pose is also
// read once a frame, the work a renderer adds (figure only).
BENCHMARK(BM_Frame2000Objects)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

// A course-piece-like template: a root, 7 groups of 7 leaves (50 objects), components with
// references inside the tree and out of it.
vx::GameObject* BuildTemplate(vx::GameObject* outside) {
  auto root = std::make_unique<vx::GameObject>("p_piece");
  root->SetTag("MyPrefab_ParentSet");
  root->AddComponent<BenchPulse>();
  for (int g = 0; g < 7; ++g) {
    auto group = std::make_unique<vx::GameObject>("group");
    group->AddComponent<BenchSpin>();
    vx::GameObject* groupRaw = group.get();
    for (int l = 0; l < 7; ++l) {
      auto leaf = std::make_unique<vx::GameObject>("leaf");
      leaf->transform()->SetLocalPosition(Vec3(static_cast<float>(l), 0, static_cast<float>(g)));
      auto* m = leaf->AddComponent<BenchMove>();
      m->watch = (l % 2) ? groupRaw : outside;
      vx::AttachDetachedChild(groupRaw, std::move(leaf));
    }
    vx::AttachDetachedChild(root.get(), std::move(group));
  }
  return vx::Resources::Put("bench/p_piece", std::move(root));
}

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
  vx::Engine engine;
  vx::GameObject* outside = vx::GameObject::Create("outside");
  vx::GameObject* tpl = BuildTemplate(outside);
  for (auto _ : state) {
    vx::GameObject* copy = vx::Instantiate(tpl, Vec3(0, 0, 100), vx::math::Identity());
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    engine.DestroyNow(copy);
    state.ResumeTiming();
  }
  state.counters["objects_per_copy"] = 50;
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
