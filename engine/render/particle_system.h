// ParticleSystem: simple CPU particles for pickups, power effects, explosions and impacts.
//
//   { "type": "ParticleSystem", "duration": 0.6, "looping": false,
//     "startLifetime": [0.4, 0.8], "startSpeed": [2, 5], "startSize": [0.1, 0.25],
//     "startColor": "#ffd640", "endColor": "#ff800000", "bursts": [{"time": 0, "count": 30}],
//     "shape": 1, "shapeRadius": 0.2, "material": "mat/particle_additive" }
//
// Simulation runs in Update from game time, so it is deterministic in headless runs and
// works with no window; each system draws from its own seeded random numbers and never
// touches the game's shared generator. Ranges are [min, max] pairs.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vmath.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace vx {

enum class ParticleShape { Point = 0, Sphere = 1, Hemisphere = 2, Cone = 3, Box = 4, Ring = 5 };
enum class ParticleSpace { Local = 0, World = 1 };
// What happens when a non-looping system has finished and its last particle died.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleRenderMode { Billboard = 0, Stretched = 1, Mesh = 2 };

struct ParticleBurst {
  VX_RECORD(ParticleBurst);
  VX_FIELD(float, time, 0);
  VX_FIELD(int, count, 10);
};

struct Particle {
  Vec3 position;  // in the simulation space
  Vec3 velocity;
  Vec4 color;  // start colour (the current one blends towards endColor)
  float size;
  float rotation;  // degrees about the view axis (Mesh mode: about the velocity)
  float angularVelocity;
  float age;
  float lifetime;
  Vec3 axis;  // Mesh mode tumble axis
};

class ParticleSystem : public Component {
  VX_CLASS(ParticleSystem, Component)
 public:
  // --- main
  VX_FIELD(float, duration, 1.0f);
  VX_FIELD(bool, looping, true);
  VX_FIELD(bool, playOnAwake, true);
  VX_FIELD(float, startDelay, 0);
  VX_FIELD(Vec2, startLifetime, 1, 1);
  VX_FIELD(Vec2, startSpeed, 5, 5);
  VX_FIELD(Vec2, startSize, 1, 1);
  VX_FIELD(Vec2, startRotation, 0, 0);
  VX_FIELD(Vec2, angularVelocity, 0, 0);  // degrees per second
  VX_FIELD(Color, startColor, Color::White());
  VX_FIELD(Color, startColor2, Color::White());  // each particle picks between startColor and this
  VX_FIELD(Color, endColor, Color(1, 1, 1, 0));  // colour at the end of a particle's life
  VX_FIELD(Vec2, sizeOverLifetime, 1, 1);        // size multiplier at birth and at death
  VX_FIELD(float, gravityModifier, 0);           // times (0, -9.81, 0)
  VX_FIELD(float, drag, 0);                      // fraction of speed lost per second
  VX_FIELD(Vec3, constantVelocity, 0, 0, 0);     // added every frame (world units per second)
  VX_FIELD(ParticleSpace, simulationSpace, ParticleSpace::Local);
  VX_FIELD(int, maxParticles, 200);
  VX_FIELD(ParticleStopAction, stopAction, ParticleStopAction::None);
  // --- emission
  VX_FIELD(float, rateOverTime, 10);  // particles per second while playing
  VX_FIELD(std::vector<ParticleBurst>, bursts);
  // --- shape (emission points and directions; axis is the object's +z for Cone)
  VX_FIELD(ParticleShape, shape, ParticleShape::Cone);
  VX_FIELD(float, shapeRadius, 0.5f);
  VX_FIELD(float, shapeAngle, 25);  // cone half-angle, degrees
  VX_FIELD(Vec3, shapeBox, 1, 1, 1);
  VX_FIELD(bool, emitFromSurface, false);  // Sphere/Ring: on the surface instead of inside
  // --- rendering
  VX_FIELD(ParticleRenderMode, renderMode, ParticleRenderMode::Billboard);
  VX_FIELD(float, lengthScale, 2.0f);             // Stretched: length per unit of speed
  // A bright burst that lights up much of the screen (an explosion's flash, a pick-up's ring):
  // emits nothing while ParticleSystem::reducedMotion is on.
  VX_FIELD(bool, flash, false);
  VX_FIELD(std::shared_ptr<Material>, material);  // default "mat/particle_additive"
  VX_FIELD(std::shared_ptr<Mesh>, mesh);          // Mesh mode

  void Play();
  void Stop();  // stops emitting; living particles fade out
  void Clear();
  void Emit(int count);
  // The player's reduced-motion setting: flashes stay dark.
  static inline bool reducedMotion = false;
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && !stopped_; }
  // True once a non-looping system has finished and every particle died (or it was stopped).
  bool isFinished() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle now, from its age.
  Vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // Steps the simulation (Update calls it with the frame time).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;
  void Update() override;
  void ResetForReuse() override;


 private:
  float Random01();
  float Range(const Vec2& r) { return r.x + (r.y - r.x) * Random01(); }
  void SpawnOne();
  // Simulate's parts: the living particles' step, then emission and the end of the effect.
  void AgeAndMove(float dt);
  void Emission(float dt);
  // Back to the start, with no particles; playing or not.
  void Rewind(bool play);

  std::vector<Particle> particles_;
  float time_ = 0;
  float delayLeft_ = 0;     // of startDelay, before the first cycle
  float cycleTime_ = 0;     // into the current emission cycle
  bool cycleDone_ = false;  // a non-looping system's one cycle has ended
  float emitAccumulator_ = 0;
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool stopped_ = false;
  bool stopActionDone_ = false;
  uint64_t rng_ = 0;
};

}  // namespace vx
