// The physics world on Bullet.
//
// Colliders without a body are plain collision objects in the "static" group, which is only
// ever paired with the "body" group: static volumes never meet each other in the broadphase,
// so thousands of them cost almost nothing while they stand still. A body's solid colliders
// form one compound shape of a btRigidBody; its trigger colliders are separate collision
// objects that follow their transforms. Enters are found by walking the dispatcher's contact
// manifolds after the step (points at distance <= 0) and diffing with the previous step.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace vx {

namespace {

constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupBody = 1 << 7;
// userIndex2 of a collision object says what it is.
constexpr int kKindCollider = 1;
constexpr int kKindBody = 2;

btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
Vec3 Vx(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion Bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat Vx(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

Vec3 AbsScale(const Transform* t) {
  Vec3 s = t->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The collider's shape in world units (scale applied) and its world pose.
std::unique_ptr<btCollisionShape> MakeShape(const Collider* c, const Vec3& scale) {
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
    Vec3 h = glm::abs(box->size) * scale * 0.5f;
    h = glm::max(h, Vec3(1e-4f));
    auto s = std::make_unique<btBoxShape>(Bt(h));
    float minH = std::min(h.x, std::min(h.y, h.z));
    s->setMargin(std::min(0.04f, minH * 0.2f));
    return s;
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
    float r = std::fabs(sphere->radius) * std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
  }
  return std::make_unique<btSphereShape>(1e-4f);
}

btTransform ColliderPose(const Collider* c) {
  const Transform* t = c->transform();
  btTransform x;
  x.setOrigin(Bt(t->TransformPoint(c->center)));
  x.setRotation(Bt(t->rotation()));
  return x;
}

btTransform ObjectPose(const Transform* t) {
  btTransform x;
  x.setOrigin(Bt(t->position()));
  x.setRotation(Bt(t->rotation()));
  return x;
}

// Steps a solid contact may drop out for before it counts as ended: a body resting on
// another loses its contact points now and then for a step.
constexpr int kSolidGrace = 10;

struct PairKey {
  uint64_t a, b;  // instance ids, a < b
  int slotA, slotB;
  int missed = 0;  // steps without contact (solid pairs within their grace)
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

// The dynamics world, taught to leave standing volumes alone: Bullet's own per-step passes
// walk every collision object, which would make thousands of still volumes cost per step.
// Standing volumes refresh their boxes only when they move (PushTransforms), and with no
// dynamic body there is nothing to solve, so islands and the solver are skipped.
class VxWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::vector<btRigidBody*> moving;  // every body in the world, kinematic or dynamic
  int dynamicCount = 0;

  void updateAabbs() override {
    for (btRigidBody* b : moving)
      if (b->isActive()) updateSingleAabb(b);
  }
  void saveKinematicState(btScalar timeStep) override {
    for (btRigidBody* b : moving)
      if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING) b->saveKinematicState(timeStep);
  }
  void calculateSimulationIslands() override {
    if (dynamicCount > 0) btDiscreteDynamicsWorld::calculateSimulationIslands();
  }
  void solveConstraints(btContactSolverInfo& info) override {
    if (dynamicCount > 0) btDiscreteDynamicsWorld::solveConstraints(info);
  }
  void updateActivationState(btScalar timeStep) override {
    if (dynamicCount > 0) btDiscreteDynamicsWorld::updateActivationState(timeStep);
  }

  // Volumes of their own (standing ones, and triggers riding a body) live in the broadphase
  // only, not in the world's object list: the island and solver passes walk that list every
  // step, which would otherwise cost per volume whenever a dynamic body exists. Pairs,
  // contact manifolds and box updates all work from the broadphase.
  void AddVolume(btCollisionObject* o, int group, int mask) {
    btTransform t = o->getWorldTransform();
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(t, mn, mx);
    o->setBroadphaseHandle(
        getBroadphase()->createProxy(mn, mx, o->getCollisionShape()->getShapeType(), o, group, mask, getDispatcher()));
  }
  void RemoveVolume(btCollisionObject* o) {
    if (btBroadphaseProxy* bp = o->getBroadphaseHandle()) {
      getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bp, getDispatcher());
      getBroadphase()->destroyProxy(bp, getDispatcher());
      o->setBroadphaseHandle(nullptr);
    }
  }
};

}  // namespace

struct PhysicsModule::Impl {
  struct ColliderEntry {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object; empty while part of a compound
    int body = -1;                              // body slot, -1 without a body
    int child = -1;                             // index in the body's compound
    uint32_t version = 0;                       // transform version last pushed
    Vec3 scale{1, 1, 1};
    bool pending = false;
    bool used = false;
    int watch = -1;  // index in `watched`, -1 when not watched
  };
  // Colliders with their own collision object, packed for the per-step move check.
  struct Watch {
    const Transform* transform;
    uint32_t version;
    int slot;
  };
  std::vector<Watch> watched;

  void StartWatching(int slot) {
    ColliderEntry& e = colliders[static_cast<size_t>(slot)];
    e.watch = static_cast<int>(watched.size());
    watched.push_back(Watch{e.transform, e.version, slot});
  }
  void StopWatching(ColliderEntry& e) {
    if (e.watch < 0) return;
    size_t i = static_cast<size_t>(e.watch);
    watched[i] = watched.back();
    colliders[static_cast<size_t>(watched[i].slot)].watch = static_cast<int>(i);
    watched.pop_back();
    e.watch = -1;
  }

  struct BodyEntry {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // for bodies without solid colliders
    std::vector<int> solids;                     // collider slots, compound order
    uint32_t version = 0;
    bool inWorld = false;
    bool pending = false;
    bool dirty = false;  // compound to rebuild
    bool used = false;
    // values last applied, to notice field changes
    float mass = -1;
    bool kinematic = false, gravity = true, freeze = false, hasSolids = false;
  };

  // Pairs of collision objects that belong to the same body never meet.
  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
      auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
      int b0 = o0->getUserIndex3(), b1 = o1->getUserIndex3();
      return b0 < 0 || b0 != b1;
    }
  };

  // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (about 4 MiB,
  // written through at start). A flight has a few dozen pairs at its busiest (the seeded pilot
  // runs peak at 27), so pools of a few hundred keep every step allocation-free; past them
  // Bullet takes further manifolds from the heap, with the same results.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }

  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  VxWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;

  std::vector<ColliderEntry> colliders;
  std::vector<int> freeColliders;
  std::vector<BodyEntry> bodies;
  std::vector<int> freeBodies;
  std::vector<int> pendingColliders;
  std::vector<int> joining;  // scratch for pendingColliders and pendingBodies while they are worked off
  std::vector<int> pendingBodies;
  int liveColliders = 0, liveBodies = 0;

  std::vector<PairKey> touching, current, carried;
  struct Report {
    Ref<Collider> a, b;
    bool trigger;
    bool enter;
  };
  std::vector<Report> reports;
  bool stepping = false;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    // The pair lists swap every step; room for a busy scene up front keeps steps allocation-free.
    touching.reserve(256);
    current.reserve(256);
    carried.reserve(64);
    reports.reserve(64);
    freeColliders.reserve(256);
    freeBodies.reserve(64);
  }

  ~Impl() {
    for (auto& e : colliders)
      if (e.object) world.RemoveVolume(e.object.get());
    for (auto& b : bodies)
      if (b.body) RemoveBodyFromWorld(b);
  }

  // --- colliders

  int NewColliderSlot() {
    if (!freeColliders.empty()) {
      int s = freeColliders.back();
      freeColliders.pop_back();
      return s;
    }
    colliders.emplace_back();
    return static_cast<int>(colliders.size()) - 1;
  }

  void AttachCollider(int slot) {
    ColliderEntry& e = colliders[static_cast<size_t>(slot)];
    e.pending = false;
    Collider* c = e.collider;
    Rigidbody* rb = c->attachedRigidbody();
    int bodySlot = rb ? rb->slot_ : -1;
    if (bodySlot >= 0 && bodies[static_cast<size_t>(bodySlot)].pending) AttachBody(bodySlot);
    e.body = bodySlot;
    e.scale = AbsScale(c->transform());
    e.version = c->transform()->version();
    e.shape = MakeShape(c, e.scale);
    if (bodySlot >= 0 && !c->isTrigger) {
      // Solid part of a body: joins the body's compound.
      bodies[static_cast<size_t>(bodySlot)].solids.push_back(slot);
      RebuildBody(bodySlot);
      return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setWorldTransform(ColliderPose(c));
    obj->setUserIndex(slot);
    obj->setUserIndex2(kKindCollider);
    obj->setUserIndex3(bodySlot);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    if (bodySlot >= 0) {
      obj->setActivationState(DISABLE_DEACTIVATION);
      world.AddVolume(obj.get(), kGroupBody, kGroupStatic | kGroupBody);
    } else {
      // Standing volumes sleep, so the world only refreshes their boxes when they move.
      obj->setActivationState(ISLAND_SLEEPING);
      world.AddVolume(obj.get(), kGroupStatic, kGroupBody);
    }
    e.object = std::move(obj);
    StartWatching(slot);
  }

  // Takes a collider out of the world (it stays registered when `keepSlot`, to attach again).
  void DetachCollider(int slot) {
    ColliderEntry& e = colliders[static_cast<size_t>(slot)];
    if (e.object) {
      world.RemoveVolume(e.object.get());
      e.object.reset();
      StopWatching(e);
    } else if (e.body >= 0) {
      BodyEntry& b = bodies[static_cast<size_t>(e.body)];
      auto it = std::find(b.solids.begin(), b.solids.end(), slot);
      if (it != b.solids.end()) {
        b.solids.erase(it);
        RebuildBody(e.body);
      }
    }
    e.shape.reset();
    e.body = -1;
    e.child = -1;
    ForgetPairs(e.id);
  }

  void ForgetPairs(uint64_t id) {
    touching.erase(
        std::remove_if(touching.begin(), touching.end(), [id](const PairKey& k) { return k.a == id || k.b == id; }),
        touching.end());
  }

  // --- bodies

  void AttachBody(int slot) {
    BodyEntry& b = bodies[static_cast<size_t>(slot)];
    b.pending = false;
    Rigidbody* rb = b.rb;
    b.compound = std::make_unique<btCompoundShape>(true, 4);
    b.placeholder = std::make_unique<btSphereShape>(1e-3f);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.placeholder.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(kKindBody);
    b.body->setUserIndex3(slot);
    b.body->setWorldTransform(ObjectPose(rb->transform()));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->setSleepingThresholds(0.05f, 0.05f);
    b.version = rb->transform()->version();
    // Colliders below that joined the world on their own before this body existed now
    // belong to it.
    std::vector<Collider*> below;
    rb->gameObject()->GetComponentsInChildren(below);
    for (Collider* c : below) {
      if (c->proxy_ < 0) continue;
      ColliderEntry& e = colliders[static_cast<size_t>(c->proxy_)];
      if (e.pending || e.body == slot) continue;
      if (c->attachedRigidbody() != rb) continue;
      DetachCollider(c->proxy_);
      e.pending = true;
      pendingColliders.push_back(c->proxy_);
    }
    ApplyBodyFields(slot, true);
    if (rb->velocitySet_) b.body->setLinearVelocity(Bt(rb->velocity_));
    if (rb->angularVelocitySet_) b.body->setAngularVelocity(Bt(rb->angularVelocity_));
    rb->velocitySet_ = rb->angularVelocitySet_ = false;
  }

  // Rebuilds the compound of a body's solid colliders and refreshes its mass properties.
  void RebuildBody(int slot) {
    BodyEntry& b = bodies[static_cast<size_t>(slot)];
    if (!b.body) return;
    RemoveBodyFromWorld(b);
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()) + 1);
    btTransform bodyPose = ObjectPose(b.rb->transform());
    btTransform inv = bodyPose.inverse();
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderEntry& e = colliders[static_cast<size_t>(b.solids[i])];
      e.child = static_cast<int>(i);
      b.compound->addChildShape(inv * ColliderPose(e.collider), e.shape.get());
    }
    b.hasSolids = !b.solids.empty();
    b.body->setCollisionShape(b.hasSolids ? static_cast<btCollisionShape*>(b.compound.get()) : b.placeholder.get());
    ApplyBodyFields(slot, true);
    AddBodyToWorld(slot);
  }

  void RemoveBodyFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    std::erase(world.moving, b.body.get());
    if (!b.kinematic) --world.dynamicCount;
    b.inWorld = false;
  }

  void AddBodyToWorld(int slot) {
    BodyEntry& b = bodies[static_cast<size_t>(slot)];
    RemoveBodyFromWorld(b);
    // A body without solid colliders only carries its triggers: it touches nothing itself.
    int mask = b.hasSolids ? (kGroupStatic | kGroupBody) : 0;
    world.addRigidBody(b.body.get(), kGroupBody, mask);
    world.moving.push_back(b.body.get());
    if (!b.kinematic) ++world.dynamicCount;
    b.inWorld = true;
  }

  // Copies the Rigidbody's fields onto the Bullet body when they changed (or `force`).
  void ApplyBodyFields(int slot, bool force) {
    BodyEntry& b = bodies[static_cast<size_t>(slot)];
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    bool changed = force || rb->mass != b.mass || rb->isKinematic != b.kinematic || rb->useGravity != b.gravity ||
                   rb->freezeRotation != b.freeze;
    if (!changed) return;
    bool kinematicChanged = rb->isKinematic != b.kinematic;
    bool reAdd = kinematicChanged && b.inWorld;  // the world sorts bodies by kind when added
    if (reAdd) RemoveBodyFromWorld(b);
    b.mass = rb->mass;
    b.kinematic = rb->isKinematic;
    b.gravity = rb->useGravity;
    b.freeze = rb->freezeRotation;
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
      body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setMassProps(0, btVector3(0, 0, 0));
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setCollisionFlags(flags);
      float m = std::max(rb->mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      if (b.hasSolids)
        b.compound->calculateLocalInertia(m, inertia);
      else
        inertia = btVector3(m, m, m) * 0.4f * 0.25f;  // a ball of radius 0.5
      body->setMassProps(m, inertia);
      if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
      body->activate(true);
    }
    body->updateInertiaTensor();
    body->setAngularFactor(b.freeze ? 0.0f : 1.0f);
    body->setDamping(0, 0);  // drag is applied by hand: Bullet's damping caps at 1 per second
    int bflags = body->getFlags();
    if (b.gravity) {
      body->setFlags(bflags & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(world.getGravity());
    } else {
      body->setFlags(bflags | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    if (reAdd) AddBodyToWorld(slot);
  }

  void DetachBody(int slot) {
    BodyEntry& b = bodies[static_cast<size_t>(slot)];
    // Its colliders stay live and go back to standing on their own at the next step.
    std::vector<int> members = b.solids;
    for (size_t i = 0; i < colliders.size(); ++i)
      if (colliders[i].used && !colliders[i].pending && colliders[i].body == slot && colliders[i].object)
        members.push_back(static_cast<int>(i));
    b.solids.clear();
    if (b.body) RemoveBodyFromWorld(b);
    for (int s : members) {
      ColliderEntry& e = colliders[static_cast<size_t>(s)];
      if (e.object) {
        world.RemoveVolume(e.object.get());
        e.object.reset();
        StopWatching(e);
      }
      e.shape.reset();
      e.body = -1;
      e.child = -1;
      ForgetPairs(e.id);
      e.pending = true;
      pendingColliders.push_back(s);
    }
    b.body.reset();
    b.compound.reset();
    b.placeholder.reset();
  }

  // --- the step

  void ResolvePending() {
    // The lists swap with kept scratch storage (joining may queue more), so a collider joining
    // allocates nothing once the lists have grown.
    if (!pendingBodies.empty()) {
      std::vector<int>& list = joining;
      list.swap(pendingBodies);
      for (int s : list)
        if (bodies[static_cast<size_t>(s)].used && bodies[static_cast<size_t>(s)].pending) AttachBody(s);
      list.clear();
    }
    while (!pendingColliders.empty()) {
      std::vector<int>& list = joining;
      list.swap(pendingColliders);
      for (int s : list)
        if (colliders[static_cast<size_t>(s)].used && colliders[static_cast<size_t>(s)].pending) AttachCollider(s);
      list.clear();
    }
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i].used && bodies[i].body && !bodies[i].inWorld) AddBodyToWorld(static_cast<int>(i));
  }

  void PushTransforms(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyEntry& b = bodies[i];
      if (!b.used || !b.body) continue;
      Rigidbody* rb = b.rb;
      ApplyBodyFields(static_cast<int>(i), false);
      btRigidBody* body = b.body.get();
      uint32_t v = rb->transform()->version();
      if (v != b.version) {
        b.version = v;
        btTransform pose = ObjectPose(rb->transform());
        body->setWorldTransform(pose);
        if (!b.kinematic) {
          // Moved by a script: a teleport.
          body->setInterpolationWorldTransform(pose);
          body->activate(true);
        }
        world.updateSingleAabb(body);
      }
      if (b.kinematic) {
        rb->force_ = rb->impulse_ = rb->torque_ = rb->torqueImpulse_ = Vec3(0);
        continue;
      }
      bool push =
          rb->force_ != Vec3(0) || rb->impulse_ != Vec3(0) || rb->torque_ != Vec3(0) || rb->torqueImpulse_ != Vec3(0);
      if (push) {
        body->activate(true);
        body->applyCentralForce(Bt(rb->force_));
        body->applyCentralImpulse(Bt(rb->impulse_));
        body->applyTorque(Bt(rb->torque_));
        body->applyTorqueImpulse(Bt(rb->torqueImpulse_));
        rb->force_ = rb->impulse_ = rb->torque_ = rb->torqueImpulse_ = Vec3(0);
      }
      if (rb->drag > 0) body->setLinearVelocity(body->getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag * dt));
      if (rb->angularDrag > 0)
        body->setAngularVelocity(body->getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag * dt));
    }
    // Every volume with its own collision object is checked each step; the check is one
    // read of its transform, fetched ahead so the walk runs at memory speed.
    const size_t n = watched.size();
    constexpr size_t kAhead = 32;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) {
        const char* t = reinterpret_cast<const char*>(watched[i + kAhead].transform);
        __builtin_prefetch(t + sizeof(Transform) - 8);  // the version sits at the end
      }
      Watch& w = watched[i];
      uint32_t v = w.transform->version();
      if (v == w.version) continue;
      w.version = v;
      ColliderEntry& e = colliders[static_cast<size_t>(w.slot)];
      const Transform* t = w.transform;
      e.version = v;
      Vec3 s = AbsScale(t);
      if (s != e.scale) {
        e.scale = s;
        e.shape = MakeShape(e.collider, s);
        e.object->setCollisionShape(e.shape.get());
      }
      e.object->setWorldTransform(ColliderPose(e.collider));
      world.updateSingleAabb(e.object.get());
    }
  }

  void WriteBack() {
    for (auto& b : bodies) {
      if (!b.used || !b.body || b.kinematic || !b.body->isActive()) continue;
      const btTransform& x = b.body->getWorldTransform();
      Transform* t = b.rb->transform();
      t->SetPositionAndRotation(Vx(x.getOrigin()), Vx(x.getRotation()));
      b.version = t->version();
    }
  }

  // The collider behind one side of a manifold point.
  Collider* Resolve(const btCollisionObject* o, int childIndex, int* slot) {
    if (o->getUserIndex2() == kKindCollider) {
      *slot = o->getUserIndex();
      return colliders[static_cast<size_t>(*slot)].collider;
    }
    if (o->getUserIndex2() != kKindBody) return nullptr;
    const BodyEntry& b = bodies[static_cast<size_t>(o->getUserIndex())];
    if (b.solids.empty()) return nullptr;
    size_t i =
        childIndex >= 0 && static_cast<size_t>(childIndex) < b.solids.size() ? static_cast<size_t>(childIndex) : 0;
    *slot = b.solids[i];
    return colliders[static_cast<size_t>(*slot)].collider;
  }

  void CollectTouching() {
    current.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int np = m->getNumContacts();
      for (int p = 0; p < np; ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        // A pair starts touching at distance <= 0; once touching it stays so while its
        // manifold keeps points, so a resting contact that hovers around 0 does not flicker.
        bool penetrating = pt.getDistance() <= 0;
        int sa = -1, sb = -1;
        Collider* a = Resolve(m->getBody0(), pt.m_index0, &sa);
        Collider* b = Resolve(m->getBody1(), pt.m_index1, &sb);
        if (!a || !b || a == b) continue;
        uint64_t ia = colliders[static_cast<size_t>(sa)].id, ib = colliders[static_cast<size_t>(sb)].id;
        if (ia > ib) {
          std::swap(ia, ib);
          std::swap(sa, sb);
        }
        PairKey key{ia, ib, sa, sb, 0};
        if (!penetrating && !std::binary_search(touching.begin(), touching.end(), key)) continue;
        current.push_back(key);
      }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
  }

  bool IsDynamicSide(int slot) const {
    int b = colliders[static_cast<size_t>(slot)].body;
    return b >= 0 && !bodies[static_cast<size_t>(b)].kinematic;
  }

  void DiffAndQueue() {
    reports.clear();
    carried.clear();
    // Enters: in current, not in touching. Exits: the other way round (triggers only).
    size_t i = 0, j = 0;
    auto queue = [&](const PairKey& k, bool enter) {
      Collider* a = colliders[static_cast<size_t>(k.slotA)].collider;
      Collider* b = colliders[static_cast<size_t>(k.slotB)].collider;
      bool trigger = a->isTrigger || b->isTrigger;
      if (!enter && !trigger && k.missed < kSolidGrace) {
        PairKey kept = k;
        ++kept.missed;
        carried.push_back(kept);
        return;
      }
      if (!trigger && (!enter || (!IsDynamicSide(k.slotA) && !IsDynamicSide(k.slotB)))) return;
      reports.push_back(Report{Ref<Collider>(a), Ref<Collider>(b), trigger, enter});
    };
    while (i < current.size() || j < touching.size()) {
      if (j == touching.size() || (i < current.size() && current[i] < touching[j])) {
        queue(current[i++], true);
      } else if (i == current.size() || touching[j] < current[i]) {
        // Both sides are still in the world: one that left it took its pairs along.
        queue(touching[j++], false);
      } else {
        ++i;
        ++j;
      }
    }
    if (!carried.empty()) {
      current.insert(current.end(), carried.begin(), carried.end());
      std::sort(current.begin(), current.end());
    }
    touching.swap(current);
  }

  // The components to tell, held by reference so a callback may destroy any of them. The
  // lists are kept between contacts (one per nesting level: a callback may step the world).
  std::vector<std::vector<Ref<Component>>> targetLists;
  int targetDepth = 0;

  struct Targets {
    Impl& impl;
    size_t depth;  // an index, not a pointer: a nested level may grow targetLists
    Targets(Impl& i, GameObject* go) : impl(i), depth(static_cast<size_t>(i.targetDepth++)) {
      if (impl.targetLists.size() <= depth) impl.targetLists.emplace_back().reserve(16);
      std::vector<Ref<Component>>& l = impl.targetLists[depth];
      l.clear();
      for (auto& c : go->components()) l.emplace_back(c.get());
    }
    ~Targets() {
      impl.targetLists[depth].clear();
      --impl.targetDepth;
    }
    size_t size() const { return impl.targetLists[depth].size(); }
    Component* operator[](size_t k) const { return impl.targetLists[depth][k].get(); }
    Targets(const Targets&) = delete;
    Targets& operator=(const Targets&) = delete;
  };

  void Deliver(Collider* self, Collider* other, const Report& r) {
    Targets targets(*this, self->gameObject());
    for (size_t i = 0; i < targets.size(); ++i) {
      Component* t = targets[i];
      if (!t || !self->inWorld() || !other->inWorld()) return;
      if (r.trigger) {
        if (r.enter)
          t->OnTriggerEnter(other);
        else
          t->OnTriggerExit(other);
      } else {
        t->OnCollisionEnter(other);
      }
    }
  }

  int Dispatch() {
    int enters = 0;
    for (auto& r : reports) {
      if (!r.a || !r.b) continue;
      if (r.enter && (!r.a->inWorld() || !r.b->inWorld())) continue;
      if (r.enter) ++enters;
      if (r.enter) {
        Deliver(r.a.get(), r.b.get(), r);
        if (r.a && r.b) Deliver(r.b.get(), r.a.get(), r);
      } else {
        // An exit still tells a side that is in the world about one that just left it.
        if (r.a->inWorld()) DeliverExit(r.a.get(), r.b.get());
        if (r.a && r.b && r.b->inWorld()) DeliverExit(r.b.get(), r.a.get());
      }
    }
    reports.clear();
    return enters;
  }

  void DeliverExit(Collider* self, Collider* other) {
    Targets targets(*this, self->gameObject());
    for (size_t i = 0; i < targets.size(); ++i)
      if (Component* t = targets[i]; t && self->inWorld()) t->OnTriggerExit(other);
  }
};

// ---------------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(Bt(gravity_)); }

PhysicsModule::~PhysicsModule() {
  for (auto& e : impl_->colliders)
    if (e.used && e.collider) e.collider->proxy_ = -1;
  for (auto& b : impl_->bodies)
    if (b.used && b.rb) b.rb->slot_ = -1;
}

PhysicsModule* PhysicsModule::Get() {
  if (!Engine::Exists()) return nullptr;
  return Engine::Get().GetModule<PhysicsModule>();
}

void PhysicsModule::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(Bt(g));  // bodies with useGravity off keep their zero gravity
}

void PhysicsModule::AddCollider(Collider* c) {
  if (c->proxy_ >= 0) return;
  int s = impl_->NewColliderSlot();
  auto& e = impl_->colliders[static_cast<size_t>(s)];
  e = Impl::ColliderEntry{};
  e.collider = c;
  e.transform = c->transform();
  e.id = c->instanceId();
  e.used = true;
  e.pending = true;
  c->proxy_ = s;
  impl_->pendingColliders.push_back(s);
  ++impl_->liveColliders;
}

void PhysicsModule::RemoveCollider(Collider* c) {
  int s = c->proxy_;
  if (s < 0) return;
  impl_->DetachCollider(s);
  auto& e = impl_->colliders[static_cast<size_t>(s)];
  e = Impl::ColliderEntry{};
  impl_->freeColliders.push_back(s);
  c->proxy_ = -1;
  --impl_->liveColliders;
}

Rigidbody* PhysicsModule::ColliderBody(const Collider* c) const {
  const int s = c->proxy_;
  if (s < 0) return nullptr;
  const Impl::ColliderEntry& e = impl_->colliders[static_cast<size_t>(s)];
  // Still waiting to join: it takes whatever body it is under when it does.
  if (e.pending) return c->attachedRigidbody();
  return e.body >= 0 ? impl_->bodies[static_cast<size_t>(e.body)].rb : nullptr;
}

void PhysicsModule::AddBody(Rigidbody* b) {
  if (b->slot_ >= 0) return;
  int s;
  if (!impl_->freeBodies.empty()) {
    s = impl_->freeBodies.back();
    impl_->freeBodies.pop_back();
  } else {
    impl_->bodies.emplace_back();
    s = static_cast<int>(impl_->bodies.size()) - 1;
  }
  auto& e = impl_->bodies[static_cast<size_t>(s)];
  e = Impl::BodyEntry{};
  e.rb = b;
  e.used = true;
  e.pending = true;
  b->slot_ = s;
  impl_->pendingBodies.push_back(s);
  ++impl_->liveBodies;
}

void PhysicsModule::RemoveBody(Rigidbody* b) {
  int s = b->slot_;
  if (s < 0) return;
  auto& e = impl_->bodies[static_cast<size_t>(s)];
  if (e.body) {
    b->velocity_ = Vx(e.body->getLinearVelocity());
    b->angularVelocity_ = Vx(e.body->getAngularVelocity());
  }
  impl_->DetachBody(s);
  e = Impl::BodyEntry{};
  impl_->freeBodies.push_back(s);
  b->slot_ = -1;
  --impl_->liveBodies;
}

bool PhysicsModule::BodyVelocity(const Rigidbody* b, Vec3* linear, Vec3* angular) const {
  if (b->slot_ < 0) return false;
  const auto& e = impl_->bodies[static_cast<size_t>(b->slot_)];
  if (!e.body) return false;
  if (linear) *linear = Vx(e.body->getLinearVelocity());
  if (angular) *angular = Vx(e.body->getAngularVelocity());
  return true;
}

void PhysicsModule::SetBodyVelocity(Rigidbody* b, const Vec3* linear, const Vec3* angular) {
  if (b->slot_ < 0) return;
  auto& e = impl_->bodies[static_cast<size_t>(b->slot_)];
  if (!e.body) return;  // applied when the body joins
  if (linear) e.body->setLinearVelocity(Bt(*linear));
  if (angular) e.body->setAngularVelocity(Bt(*angular));
  if (linear) b->velocitySet_ = false;
  if (angular) b->angularVelocitySet_ = false;
  if (!e.kinematic) e.body->activate(true);
}

bool PhysicsModule::BodySleeping(const Rigidbody* b) const {
  if (b->slot_ < 0) return false;
  const auto& e = impl_->bodies[static_cast<size_t>(b->slot_)];
  return e.body && e.body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsModule::SetBodySleeping(Rigidbody* b, bool sleeping) {
  if (b->slot_ < 0) return;
  auto& e = impl_->bodies[static_cast<size_t>(b->slot_)];
  if (!e.body || e.kinematic) return;
  if (sleeping) {
    e.body->setLinearVelocity(btVector3(0, 0, 0));
    e.body->setAngularVelocity(btVector3(0, 0, 0));
    e.body->forceActivationState(ISLAND_SLEEPING);
  } else {
    e.body->activate(true);
  }
}

void PhysicsModule::TeleportBody(Rigidbody* b) {
  if (b->slot_ < 0) return;
  impl_->bodies[static_cast<size_t>(b->slot_)].version = b->transform()->version() - 1;
}

void PhysicsModule::PhysicsStep(float dt) {
  Impl& m = *impl_;
  m.ResolvePending();
  m.PushTransforms(dt);
  if (dt > 1e-6f)
    m.world.stepSimulation(dt, 0);
  else
    m.world.performDiscreteCollisionDetection();  // paused: nothing moves, contacts still count
  m.WriteBack();
  m.CollectTouching();
  m.DiffAndQueue();
  stats_.colliders = m.liveColliders;
  stats_.bodies = m.liveBodies;
  stats_.touchingPairs = static_cast<int>(m.touching.size());
  stats_.reportedEnters = m.Dispatch();
}

// ---------------------------------------------------------------------------------------------

void RegisterPhysicsClasses() {
  Collider::StaticClass();
  BoxCollider::StaticClass();
  SphereCollider::StaticClass();
  Rigidbody::StaticClass();
}

PhysicsModule* InstallPhysics(Engine& engine) {
  RegisterPhysicsClasses();
  if (auto* m = engine.GetModule<PhysicsModule>()) return m;
  auto m = std::make_unique<PhysicsModule>();
  PhysicsModule* raw = m.get();
  engine.AddModule(std::move(m));
  // Colliders and bodies that were live before physics came in join now.
  for (Component* c : FindComponentsOfClass(Collider::StaticClass(), false))
    if (c->isActiveAndEnabled()) raw->AddCollider(static_cast<Collider*>(c));
  for (Component* c : FindComponentsOfClass(Rigidbody::StaticClass(), false))
    if (c->isActiveAndEnabled()) raw->AddBody(static_cast<Rigidbody*>(c));
  return raw;
}

namespace Physics {
Vec3 gravity() {
  PhysicsModule* m = PhysicsModule::Get();
  return m ? m->gravity() : Vec3(0, -9.81f, 0);
}
void SetGravity(const Vec3& g) {
  if (PhysicsModule* m = PhysicsModule::Get()) m->SetGravity(g);
}
}  // namespace Physics

}  // namespace vx
