// The physics module: colliders, bodies and contact reports on Bullet.
//
//   vx::PhysicsModule* physics = vx::InstallPhysics(engine);   // once per engine
//   vx::Physics::SetGravity({0, -9.81f, 0});
//
// Each physics step (frame phase 2):
//   1. colliders and bodies enabled since the last step join the world; transforms moved by
//      scripts are pushed into it;
//   2. the world steps by the frame's delta time; dynamic bodies are written back;
//   3. pairs that started touching in this step are reported once: OnTriggerEnter(other) when
//      either side is a trigger, OnCollisionEnter(other) for solid contacts that involve a
//      dynamic body. Pairs that stop touching report OnTriggerExit(other) (triggers only).
// A pair is only ever formed when at least one side belongs to a Rigidbody. Disabling or
// destroying a collider takes it out of the world at once: it reports nothing further, and
// its pairs start afresh when it comes back.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/vmath.h"

namespace vx {

class Collider;
class Rigidbody;

struct PhysicsStats {
  int colliders = 0;  // in the world
  int bodies = 0;
  int touchingPairs = 0;   // after the last step
  int reportedEnters = 0;  // during the last step
};

class PhysicsModule : public EngineModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;

  // The module of the live engine, or nullptr when physics is not installed.
  static PhysicsModule* Get();

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  ModuleSlot slot() const override { return ModuleSlot::Physics; }
  void PhysicsStep(float dt) override;
  const PhysicsStats& stats() const { return stats_; }

  // --- used by Collider and Rigidbody
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  // The body a collider in the world moves with (null when it stands alone or is not in).
  Rigidbody* ColliderBody(const Collider* c) const;
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  // Live view of a body's simulated state, for the Rigidbody accessors.
  bool BodyVelocity(const Rigidbody* b, Vec3* linear, Vec3* angular) const;
  void SetBodyVelocity(Rigidbody* b, const Vec3* linear, const Vec3* angular);
  bool BodySleeping(const Rigidbody* b) const;
  void SetBodySleeping(Rigidbody* b, bool sleeping);
  void TeleportBody(Rigidbody* b);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  PhysicsStats stats_;
};

// Registers the physics classes and adds the module to the engine (once; later calls return
// the module already there).
PhysicsModule* InstallPhysics(Engine& engine);
// Registers the physics classes only (data loading without a simulation).
void RegisterPhysicsClasses();

namespace Physics {
// The world's gravity; (0, −9.81, 0) when physics is not installed.
Vec3 gravity();
void SetGravity(const Vec3& g);
}  // namespace Physics

}  // namespace vx
