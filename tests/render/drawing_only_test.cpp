// A run that never draws (EngineConfig::drawsFrames off, `volarix --headless`) skips what only
// changes the picture, and nothing else: an effect that ends its object still ends it in the
// same frame, with the same count of particles on the way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"

namespace {

struct Trace {
  std::vector<int> counts;  // the particles of the ending system, frame by frame
  int endedAt = -1;         // the frame its object was gone after
  int loopingCount = 0;     // the looping system's particles after the run
};

Trace Fly(bool drawsFrames) {
  vx::EngineConfig cfg;
  cfg.drawsFrames = drawsFrames;
  cfg.seed = 11;
  vx::Engine engine(cfg);
  vx::render::Install();
  auto make = [](const char* name, vx::ParticleStopAction action, bool looping) {
    vx::GameObject* go = vx::GameObject::Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<vx::ParticleSystem>();
    ps->looping = looping;
    ps->duration = 0.5f;
    ps->rateOverTime = 40;
    ps->bursts = {{0, 12}};
    ps->startLifetime = {0.2f, 0.9f};
    ps->shape = vx::ParticleShape::Sphere;
    ps->simulationSpace = vx::ParticleSpace::World;
    ps->gravityModifier = 1;
    ps->stopAction = action;
    go->transform()->SetPosition(vx::Vec3(3, 4, 5));
    go->SetActive(true);
    return go;
  };
  vx::GameObject* ending = make("Burst", vx::ParticleStopAction::Destroy, false);
  vx::GameObject* glow = make("Glow", vx::ParticleStopAction::None, true);
  vx::Ref<vx::GameObject> watch = ending;
  auto* burst = ending->GetComponent<vx::ParticleSystem>();
  Trace t;
  for (int frame = 0; frame < 180 && t.endedAt < 0; ++frame) {
    engine.RunFrame();
    if (!watch)
      t.endedAt = frame;
    else
      t.counts.push_back(burst->particleCount());
  }
  t.loopingCount = glow->GetComponent<vx::ParticleSystem>()->particleCount();
  return t;
}

TEST(DrawingOnlyWork, ARunThatNeverDrawsEndsEffectsInTheSameFrameAndSkipsTheRest) {
  const Trace drawn = Fly(true);
  const Trace undrawn = Fly(false);
  ASSERT_GT(drawn.endedAt, 30) << "the burst lives past its half second of emission";
  EXPECT_EQ(undrawn.endedAt, drawn.endedAt);
  EXPECT_EQ(undrawn.counts, drawn.counts);
  EXPECT_GT(drawn.loopingCount, 0);
  EXPECT_EQ(undrawn.loopingCount, 0) << "a looping glow that ends nothing is not simulated";
}

}  // namespace
