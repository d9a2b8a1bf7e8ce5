// Particle simulation: emission, bursts, shapes, motion, colour and size over life.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/render/registry.h"

namespace vx {

using render_detail::Live;

ParticleSystem::~ParticleSystem() { Live().particles.Remove(this); }

void ParticleSystem::Awake() {
  // Own sequence per system: effects never shift the game's shared random numbers. It is
  // seeded from what is the same in two runs with the same seed (the run's seed, the frame,
  // the object's name and place), never from process-wide ids.
  uint64_t seed = Engine::Exists() ? Engine::Get().config().seed : 1;
  uint64_t frame = Engine::Exists() ? Engine::Get().frameCount() : 0;
  uint64_t h = 1469598103934665603ull;
  for (char ch : gameObject()->name()) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  Vec3 p = transform()->position();
  for (float f : {p.x, p.y, p.z})
    h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 16)))) * 1099511628211ull;
  rng_ = (seed * 0x9E3779B97F4A7C15ull) ^ (frame * 0xBF58476D1CE4E5B9ull) ^ h;
  if (rng_ == 0) rng_ = 1;
  if (!material) material = AssetStore::Get().Load<Material>("mat/particle_additive");
}

void ParticleSystem::OnEnable() {
  Live().particles.Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Live().particles.Remove(this); }

void ParticleSystem::Update() {
  // A run that draws nothing only needs the systems whose end does something to their object.
  if (stopAction == ParticleStopAction::None && Engine::SkipsDrawingOnlyWork()) return;
  Simulate(Time::deltaTime());
}

void ParticleSystem::ResetForReuse() {
  Live().particles.Remove(this);
  Rewind(false);  // the buffer stays, so the next copy's Play reserves nothing
  // A copy kept before it ever played (Engine's spare copies) gets its room here, with the rest.
  particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 512)));
  rng_ = 0;
  // Copied from the template again on reuse; a kept copy should not hold assets alive.
  material.reset();
  mesh.reset();
}

float ParticleSystem::Random01() {
  // xorshift64*
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  uint64_t r = rng_ * 2685821657736338717ull;
  return static_cast<float>((r >> 40) & 0xFFFFFF) / 16777216.0f;
}

void ParticleSystem::Rewind(bool play) {
  particles_.clear();  // keeps its storage
  time_ = 0;
  delayLeft_ = startDelay > 0 ? startDelay : 0;  // NaN too: no delay
  cycleTime_ = 0;
  cycleDone_ = false;
  emitAccumulator_ = 0;
  nextBurst_ = 0;
  playing_ = play;
  stopped_ = stopActionDone_ = false;
}

void ParticleSystem::Play() {
  Rewind(true);
  // Room for the whole effect now, so the frames that emit never grow the buffer.
  particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 512)));
}

void ParticleSystem::Stop() { stopped_ = true; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (flash && reducedMotion) return;
  // Never more turns than there is room: a burst of two billion is a full buffer.
  int room = maxParticles - static_cast<int>(particles_.size());
  for (int i = 0; i < std::min(count, room); ++i) SpawnOne();
}

bool ParticleSystem::isFinished() const {
  if (!particles_.empty()) return false;
  if (!playing_) return true;
  if (stopped_) return true;
  return !looping && time_ >= startDelay + duration;
}

void ParticleSystem::SpawnOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  auto unitSphere = [this] {
    for (int i = 0; i < 16; ++i) {
      Vec3 v(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
      float l2 = glm::dot(v, v);
      if (l2 > 1e-6f && l2 <= 1) return v;
    }
    return Vec3(0, 0, 1);
  };
  Vec3 pos(0), dir(0, 0, 1);
  switch (shape) {
    case ParticleShape::Point: dir = glm::normalize(unitSphere()); break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      Vec3 v = unitSphere();
      if (shape == ParticleShape::Hemisphere) v.z = std::fabs(v.z);
      dir = glm::normalize(v);
      pos = emitFromSurface ? dir * shapeRadius : v * shapeRadius;
      break;
    }
    case ParticleShape::Cone: {
      float a = Random01() * 2 * math::kPi, r = std::sqrt(Random01());
      pos = Vec3(std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0);
      // Directions fan out with the distance from the axis, as from a cone's apex.
      float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
      dir = glm::normalize(Vec3(std::cos(a) * r * spread, std::sin(a) * r * spread, 1));
      break;
    }
    case ParticleShape::Box:
      pos = Vec3((Random01() - 0.5f) * shapeBox.x, (Random01() - 0.5f) * shapeBox.y, (Random01() - 0.5f) * shapeBox.z);
      dir = Vec3(0, 0, 1);
      break;
    case ParticleShape::Ring: {
      float a = Random01() * 2 * math::kPi;
      Vec3 radial(std::cos(a), std::sin(a), 0);
      float r = emitFromSurface ? shapeRadius : shapeRadius * (0.85f + 0.15f * Random01());
      pos = radial * r;
      dir = radial;
      break;
    }
  }
  Particle p;
  float speed = Range(startSpeed);
  // With nothing drawn, where a particle goes does not matter; the random numbers it takes do.
  if (simulationSpace == ParticleSpace::World && gameObject() && !Engine::SkipsDrawingOnlyWork()) {
    p.position = transform()->TransformPoint(pos);
    p.velocity = transform()->TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  float pick = Random01();
  Color c = Lerp(startColor, startColor2, pick);
  p.color = c.vec();
  p.size = Range(startSize);
  p.rotation = Range(startRotation);
  p.angularVelocity = Range(angularVelocity);
  p.age = 0;
  p.lifetime = std::max(1e-3f, Range(startLifetime));
  p.axis = glm::normalize(unitSphere());
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
  // Age and move what lives. A run that draws nothing only ages them: when the last one dies
  // is all that can change the game (the stop action).
  if (Engine::SkipsDrawingOnlyWork()) {
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) continue;
      if (w != i) particles_[w] = p;
      ++w;
    }
    particles_.resize(w);
  } else {
    AgeAndMove(dt);
  }
  Emission(dt);
}

void ParticleSystem::AgeAndMove(float dt) {
  Vec3 gravity(0, -9.81f * gravityModifier, 0);
  // No gravity is no gravity in any frame: only a real pull needs turning into local axes.
  if (gravityModifier != 0 && simulationSpace == ParticleSpace::Local && gameObject())
    gravity = transform()->InverseTransformDirection(gravity);
  float keep = std::max(0.0f, 1.0f - drag * dt);
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += (p.velocity + constantVelocity) * dt;
    p.rotation += p.angularVelocity * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);
}

void ParticleSystem::Emission(float dt) {
  if (playing_ && !stopped_) {
    time_ += dt;
    float left = dt;
    if (delayLeft_ > 0) {
      float d = std::min(left, delayLeft_);
      delayLeft_ -= d;
      left -= d;
    }
    // Cycles are counted whole and none is shorter than kMinCycle, so the walk ends: each turn
    // either uses up the rest of the step or finishes a cycle. A step longer than
    // kMaxCyclesPerStep cycles keeps only its last ones (what came before has died anyway).
    constexpr float kMinCycle = 1e-3f;
    constexpr float kMaxCyclesPerStep = 1000;
    const float cycle = duration >= kMinCycle ? duration : kMinCycle;  // NaN too
    if (looping && left > cycle * kMaxCyclesPerStep) left = cycle * kMaxCyclesPerStep;
    while (left > 0 && !cycleDone_) {
      float room = std::max(cycle - cycleTime_, 0.0f);
      bool ends = left >= room;
      float local0 = cycleTime_, local1 = ends ? cycle : cycleTime_ + left;
      float step = ends ? room : left;
      for (const ParticleBurst& b : bursts)
        if (b.time >= local0 && b.time < local1) Emit(b.count);
      // Bounded, so the count below is always a valid int (a rate of 1e30 fills the buffer).
      float acc = emitAccumulator_ + rateOverTime * step;
      emitAccumulator_ = acc == acc ? std::clamp(acc, -1e6f, 1e6f) : 0.0f;
      // A hair of slack so that 60 steps of 1/60 s at 10 per second make exactly 10.
      int n = static_cast<int>(emitAccumulator_ + 1e-4f);
      if (n > 0) {
        Emit(n);
        emitAccumulator_ -= n;
      }
      if (ends) {
        left -= room;
        cycleTime_ = 0;
        cycleDone_ = !looping;
      } else {
        cycleTime_ = local1;
        left = 0;
      }
    }
    if (!looping && (cycleDone_ || time_ >= startDelay + duration)) stopped_ = true;
  }
  if (playing_ && stopped_ && particles_.empty()) {
    playing_ = false;
    if (!stopActionDone_ && gameObject()) {
      stopActionDone_ = true;
      if (stopAction == ParticleStopAction::Disable)
        gameObject()->SetActive(false);
      else if (stopAction == ParticleStopAction::Destroy)
        Destroy(gameObject());
    }
  }
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return glm::mix(p.color, endColor.vec(), t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
}

VX_REGISTER(ParticleSystem)

}  // namespace vx
