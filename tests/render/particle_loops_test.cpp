// Particle emission driven by hostile or awkward data ends every step: looping durations that
// are not whole in binary, durations of zero, steps of any length, rates and bursts of any size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"

namespace {

struct ParticleLoops : ::testing::Test {
  std::unique_ptr<vx::Engine> engine = std::make_unique<vx::Engine>();
  void SetUp() override { vx::render::Install(); }
  // A looping system that emits only one particle at the start of each cycle.
  vx::ParticleSystem* CycleCounter(float duration) {
    vx::GameObject* go = vx::GameObject::Create("Fx");
    go->SetActive(false);
    auto* ps = go->AddComponent<vx::ParticleSystem>();
    ps->looping = true;
    ps->duration = duration;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->startLifetime = {1000, 1000};
    ps->maxParticles = 100000;
    ps->Play();
    return ps;
  }
};

TEST_F(ParticleLoops, LoopingDurationsCountWholeCyclesAtEveryFrameLength) {
  for (float duration : {0.3f, 0.7f, 1.3f, 0.1f, 1.0f / 3}) {
    for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.3f}) {
      SCOPED_TRACE("duration " + std::to_string(duration) + ", step " + std::to_string(dt));
      auto* ps = CycleCounter(duration);
      const int steps = 2000;
      for (int i = 0; i < steps; ++i) ps->Simulate(dt);
      double cycles = steps * static_cast<double>(dt) / duration;
      EXPECT_NEAR(ps->particleCount(), std::ceil(cycles), 1.0) << "one burst per cycle started";
    }
  }
}

TEST_F(ParticleLoops, DegenerateDataStillEndsEachStep) {
  // No duration at all: cycles have a floor of a millisecond.
  auto* zero = CycleCounter(0);
  zero->Simulate(0.5f);
  EXPECT_NEAR(zero->particleCount(), 500, 1);
  // A step of eleven days: only the last thousand cycles are walked.
  auto* longStep = CycleCounter(0.3f);
  longStep->Simulate(1e6f);
  EXPECT_NEAR(longStep->particleCount(), 1000, 1);
  // Steps that are not a time at all change nothing.
  auto* odd = CycleCounter(0.3f);
  for (float dt : {-1.0f, std::nanf(""), INFINITY}) odd->Simulate(dt);
  EXPECT_EQ(odd->particleCount(), 0);
  // Rates and bursts beyond the buffer fill it and no more.
  auto* flood = CycleCounter(0.3f);
  flood->maxParticles = 300;
  flood->rateOverTime = 1e30f;
  flood->bursts = {{0, 2000000000}, {0.1f, 2000000000}};
  for (int i = 0; i < 120; ++i) flood->Simulate(1.0f / 60);
  EXPECT_EQ(flood->particleCount(), 300);
}

}  // namespace
