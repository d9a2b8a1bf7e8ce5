#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace vx;

// Records every physics report its object receives, as "kind:otherName".
class ContactLog : public Component {
  VX_CLASS(ContactLog, Component)
 public:
  // Reports are kept in the order they arrive, as text, so a log can still be compared after the
  // other object has been deactivated or destroyed.
  std::vector<std::string> seen;
  // When set, entering this object's trigger deactivates the other side's object.
  bool deactivateOther = false;
  void OnTriggerEnter(Collider* other) override {
    seen.push_back("trigger:" + other->gameObject()->name());
    // The report is recorded before the other object is switched off, so this side's log shows it
    // either way.
    if (deactivateOther) other->gameObject()->SetActive(false);
  }
  void OnTriggerExit(Collider* other) override { seen.push_back("exit:" + other->gameObject()->name()); }
  void OnCollisionEnter(Collider* other) override { seen.push_back("collision:" + other->gameObject()->name()); }
  // Entries must match in full: "trigger:coin1" does not count "trigger:coin10".
  int Count(const std::string& s) const { return static_cast<int>(std::count(seen.begin(), seen.end(), s)); }
};
VX_REGISTER(ContactLog)

struct PhysicsFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  PhysicsModule* physics = nullptr;
  void SetUp() override {
    EngineConfig cfg;
    engine = std::make_unique<Engine>(cfg);
    // Physics is installed before a test creates its first object. The pointer is for use while
    // the engine lives, which ends in TearDown.
    physics = InstallPhysics(*engine);
  }
  void TearDown() override { engine.reset(); }

  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<BoxCollider>();
    // Size and trigger flag are set before the next frame runs. A size changed after the collider
    // has entered the world needs Refresh(), as the resizing test below shows.
    c->size = size;
    c->isTrigger = trigger;
    go->AddComponent<ContactLog>();
    return go;
  }
  // A moving volume like the plane's: a kinematic body carrying a trigger box.
  GameObject* Plane(Vec3 pos) {
    GameObject* go = Box("plane", pos, Vec3(1), true);
    auto* rb = go->AddComponent<Rigidbody>();
    // Being kinematic, the body goes where the test puts its transform. It still counts as a body,
    // which a trigger pair needs in order to be reported.
    rb->isKinematic = true;
    rb->useGravity = false;
    return go;
  }
  static ContactLog* Log(GameObject* go) { return go->GetComponent<ContactLog>(); }
};

TEST_F(PhysicsFixture, TriggerEnterIsReportedOnceToBothSidesAndExitWhenLeaving) {
  GameObject* coin = Box("coin", Vec3(0, 0, 10), Vec3(1), true);
  GameObject* plane = Plane(Vec3(0, 0, 0));
  // Forty moves of 0.5 take the plane from z = 0 to z = 20. Two unit boxes overlap while the plane
  // is between z = 9 and z = 11, so it both enters and leaves.
  for (int i = 0; i < 40; ++i) {
    plane->transform()->Translate(Vec3(0, 0, 0.5f), Space::World);  // passes through z = 10
    engine->RunFrame();
  }
  EXPECT_EQ(Log(plane)->Count("trigger:coin"), 1);
  EXPECT_EQ(Log(coin)->Count("trigger:plane"), 1);
  EXPECT_EQ(Log(plane)->Count("exit:coin"), 1);
  EXPECT_EQ(Log(coin)->Count("exit:plane"), 1);
  // One enter and one exit make two entries; a third would be a repeated or unexpected report.
  EXPECT_EQ(Log(plane)->seen.size(), 2u);
}

// The contact pools are sized for a flight's few dozen pairs; a crowd beyond them (600 coins
// inside the plane's box at once) must still report every enter and exit exactly once.
TEST_F(PhysicsFixture, MorePairsThanThePoolsHoldAreAllReported) {
  constexpr int kCoins = 600;
  std::vector<GameObject*> coins;
  // The coins form a grid 30 wide and 20 high, x from -4.5 to 4.2 and y from -3.0 to 2.7, all at z
  // = 10. The plane's 12 x 8 face covers them all, so the 600 pairs begin in the same step. Spaced
  // 0.3 apart and 0.2 wide, the coins do not touch each other.
  for (int i = 0; i < kCoins; ++i)
    coins.push_back(Box("coin" + std::to_string(i),
                        Vec3(static_cast<float>(i % 30) * 0.3f - 4.5f, static_cast<float>(i / 30) * 0.3f - 3.0f, 10),
                        Vec3(0.2f), true));
  GameObject* plane = Box("plane", Vec3(0), Vec3(12, 8, 1), true);
  auto* rb = plane->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  // The plane is 1 thick and a coin 0.2, so they overlap at the plane's stops z = 9.5, 10 and
  // 10.5. Each pair therefore lasts several steps, and a repeated enter would show.
  for (int i = 0; i < 40; ++i) {
    plane->transform()->Translate(Vec3(0, 0, 0.5f), Space::World);  // passes through z = 10
    engine->RunFrame();
  }
  int entered = 0, left = 0;
  for (GameObject* c : coins) {
    // Each coin's own log must hold exactly one enter; the plane's log is checked through the two
    // sums after the loop.
    EXPECT_EQ(Log(c)->Count("trigger:plane"), 1) << c->name();
    entered += Log(plane)->Count("trigger:" + c->name());
    left += Log(plane)->Count("exit:" + c->name());
  }
  EXPECT_EQ(entered, kCoins);
  EXPECT_EQ(left, kCoins);
}

TEST_F(PhysicsFixture, VolumesWithoutBodiesNeverReportEachOther) {
  GameObject* a = Box("a", Vec3(0), Vec3(2), true);
  GameObject* b = Box("b", Vec3(5, 0, 0), Vec3(2), false);
  for (int i = 0; i < 20; ++i) {
    // b goes from x = 5 to x = -4.5. Boxes of width 2 overlap while their centres are less than 2
    // apart, so it passes right through a.
    b->transform()->SetPosition(Vec3(5.0f - 0.5f * static_cast<float>(i), 0, 0));  // sweeps across a
    engine->RunFrame();
  }
  // Neither object has a Rigidbody, and moving a transform does not make up for that.
  EXPECT_TRUE(Log(a)->seen.empty());
  EXPECT_TRUE(Log(b)->seen.empty());
}

TEST_F(PhysicsFixture, DeactivatedVolumeLeavesAtOnceAndStartsAfreshWhenBack) {
  GameObject* wall = Box("wall", Vec3(0), Vec3(2), true);
  GameObject* plane = Plane(Vec3(0));
  // The two volumes overlap from the start, and the first step reports that as an enter; no
  // movement across the edge is needed.
  engine->RunFrame();
  ASSERT_EQ(Log(plane)->Count("trigger:wall"), 1);

  wall->SetActive(false);
  // Deactivation takes the collider out of the world during the call, before another frame runs.
  EXPECT_FALSE(wall->GetComponent<BoxCollider>()->inWorld());
  engine->RunFrames(3);
  EXPECT_EQ(Log(plane)->Count("trigger:wall"), 1);
  EXPECT_EQ(Log(plane)->Count("exit:wall"), 0);  // gone, not left

  wall->SetActive(true);
  engine->RunFrame();
  // The old pair was forgotten on deactivation, so the same overlap counts as a new enter and the
  // total goes from 1 to 2.
  EXPECT_EQ(Log(plane)->Count("trigger:wall"), 2);
}

TEST_F(PhysicsFixture, HandlerDeactivatingTheOtherSideStopsItsReport) {
  // Two volumes entered in one step: the first report deactivates the plane, so the
  // second volume hears nothing and the plane gets nothing further.
  GameObject* mine = Box("mine", Vec3(0), Vec3(2), true);
  Log(mine)->deactivateOther = true;
  GameObject* plane = Plane(Vec3(0));
  engine->RunFrame();
  EXPECT_FALSE(plane->activeSelf());
  int reportsToPlane = static_cast<int>(Log(plane)->seen.size());
  // Zero or one is accepted because the test does not fix which side hears first. If the box hears
  // first, it deactivates the plane before the plane's turn.
  EXPECT_LE(reportsToPlane, 1);
  EXPECT_EQ(Log(mine)->Count("trigger:plane"), 1);
}

// Adds components to its own object while a report is being delivered to it.
class Grower : public Component {
  VX_CLASS(Grower, Component)
 public:
  void OnTriggerEnter(Collider*) override {
    // The components are added while this object's reports are being handed out, so the delivery
    // has to cope with the list of components growing under it.
    for (int i = 0; i < 8; ++i) gameObject()->AddComponent<ContactLog>();
  }
};
VX_REGISTER(Grower)

TEST_F(PhysicsFixture, ComponentsAddedByAHandlerHearOnlyLaterReports) {
  GameObject* coin = Box("coin", Vec3(0, 0, 3), Vec3(1), true);
  coin->AddComponent<Grower>();
  GameObject* plane = Plane(Vec3(0));
  for (int i = 0; i < 16; ++i) {
    plane->transform()->Translate(Vec3(0, 0, 0.5f), Space::World);  // in at z ~ 2, out at z ~ 4
    engine->RunFrame();
  }
  std::vector<ContactLog*> logs = coin->GetComponents<ContactLog>();
  // One log comes from Box and eight from Grower. A second enter would have added eight more.
  ASSERT_EQ(logs.size(), 9u);
  EXPECT_EQ(logs[0]->seen, (std::vector<std::string>{"trigger:plane", "exit:plane"}));
  // The added logs missed the enter that was being delivered when they were made, but hear the
  // exit some steps later.
  for (size_t i = 1; i < logs.size(); ++i) EXPECT_EQ(logs[i]->seen, std::vector<std::string>{"exit:plane"});
  EXPECT_EQ(Log(plane)->seen, (std::vector<std::string>{"trigger:coin", "exit:coin"}));
}

TEST_F(PhysicsFixture, ObjectCreatedDuringAFrameJoinsAtTheNextStep) {
  GameObject* plane = Plane(Vec3(0));
  // One frame runs first, so the holder below joins a world that has already stepped.
  engine->RunFrame();
  // Added at run time, as a dragon adds its trigger box: a box in its own coordinates, centred
  // behind its holder.
  GameObject* holder = GameObject::Create("dragon");
  holder->transform()->SetPosition(Vec3(2, 0, 100));
  holder->AddComponent<ContactLog>();
  auto* box = holder->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(20, 10, 1);
  // The centre is relative to the holder: (2, 0, 100) + (-2, 0, -100) puts the box at the origin,
  // on top of the plane.
  box->center = Vec3(-2, 0, -100);
  // Creating the box reports nothing by itself; the overlap is found when the next frame steps.
  EXPECT_TRUE(Log(plane)->seen.empty());
  engine->RunFrame();
  EXPECT_EQ(Log(plane)->Count("trigger:dragon"), 1);
  EXPECT_EQ(Log(holder)->Count("trigger:plane"), 1);
}

TEST_F(PhysicsFixture, ResizedColliderTakesItsNewSizeOnRefresh) {
  GameObject* gate = Box("gate", Vec3(0, 0, 0), Vec3(1), true);
  // The plane covers x from 3.5 to 4.5. The gate first reaches x = 0.5, and x = 5 once its width
  // is 10, so only the new size can touch.
  GameObject* plane = Plane(Vec3(4, 0, 0));
  engine->RunFrame();
  gate->GetComponent<BoxCollider>()->size = Vec3(10, 1, 1);
  engine->RunFrame();
  EXPECT_TRUE(Log(plane)->seen.empty());  // still the old size in the world
  // Writing size changes just the field; Refresh() carries it into the world, and the step after
  // that finds the overlap.
  gate->GetComponent<BoxCollider>()->Refresh();
  engine->RunFrame();
  EXPECT_EQ(Log(plane)->Count("trigger:gate"), 1);
}

TEST_F(PhysicsFixture, TriggersOfOneBodyNeverReportEachOther) {
  GameObject* plane = Plane(Vec3(0));
  // As a child of the plane, the magnet belongs to the plane's body. Its sphere encloses the
  // plane's own box, so a pair within one body would show up in the logs.
  GameObject* magnet = GameObject::Create("magnet", plane->transform());
  auto* m = magnet->AddComponent<SphereCollider>();
  m->isTrigger = true;
  m->radius = 3;
  magnet->AddComponent<ContactLog>();
  // The coin spans z from 2.25 to 2.75: inside the magnet's radius of 3, but outside the plane's
  // box, which ends at 0.5.
  GameObject* coin = Box("coin", Vec3(0, 0, 2.5f), Vec3(0.5f), true);
  engine->RunFrames(2);
  // The coin's report goes to the object holding the collider that was touched, not to the parent
  // that holds the Rigidbody.
  EXPECT_TRUE(Log(plane)->seen.empty());
  EXPECT_EQ(Log(magnet)->seen, std::vector<std::string>{"trigger:coin"});
  EXPECT_EQ(Log(coin)->seen, std::vector<std::string>{"trigger:magnet"});
}

TEST_F(PhysicsFixture, SolidContactsReportOnlyWithADynamicBody) {
  GameObject* floor = Box("floor", Vec3(0, -1, 0), Vec3(10, 1, 10), false);
  GameObject* ball = GameObject::Create("ball");
  ball->transform()->SetPosition(Vec3(0, 1, 0));
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  // Left at its defaults, this body is dynamic and falls under gravity, unlike the kinematic ones
  // in the trigger tests.
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<ContactLog>();
  GameObject* pusher = Box("pusher", Vec3(3, 0, 0), Vec3(1), false);  // kinematic, resting in the floor
  pusher->AddComponent<Rigidbody>()->isKinematic = true;
  // The ball has 1 unit to fall, which takes about 0.45 s at 9.81, so two seconds leave time to
  // land and settle.
  engine->RunFor(2.0f);
  // A contact that goes on is reported when it begins, not again at each step.
  EXPECT_EQ(Log(ball)->Count("collision:floor"), 1);
  EXPECT_EQ(Log(floor)->Count("collision:ball"), 1);
  EXPECT_EQ(Log(pusher)->Count("collision:floor"), 0);
  // The floor's top is at -1 + 0.5 = -0.5, and the ball's radius of 0.5 puts its centre near 0.
  EXPECT_NEAR(ball->transform()->position().y, -0.5f + 0.5f, 0.1f);  // resting on the floor's top
}

TEST_F(PhysicsFixture, BoundsAndClosestPoints) {
  GameObject* go = GameObject::Create("shape");
  go->transform()->SetPosition(Vec3(10, 0, 0));
  go->transform()->SetLocalScale(Vec3(2, 1, 1));
  auto* box = go->AddComponent<BoxCollider>();
  box->size = Vec3(1, 2, 3);
  box->center = Vec3(0.5f, 0, 0);
  Bounds b = box->bounds();
  EXPECT_EQ(b.center, Vec3(11, 0, 0));
  EXPECT_EQ(b.size(), Vec3(2, 2, 3));
  EXPECT_EQ(box->ClosestPoint(Vec3(0, 5, 0)), Vec3(10, 1, 0));
  EXPECT_EQ(box->ClosestPoint(Vec3(11, 0.5f, 0)), Vec3(11, 0.5f, 0));  // inside: itself
  EXPECT_EQ(box->ClosestPointOnBounds(Vec3(20, 0, -9)), Vec3(12, 0, -1.5f));

  // A box turned 90 degrees about y: its z extent lies along x.
  GameObject* turned = GameObject::Create("turned");
  turned->transform()->SetRotation(math::Euler(0, 90, 0));
  auto* tb = turned->AddComponent<BoxCollider>();
  tb->size = Vec3(1, 1, 4);
  Vec3 ts = tb->bounds().size();
  EXPECT_NEAR(ts.x, 4, 1e-4f);
  EXPECT_NEAR(ts.z, 1, 1e-4f);
  Vec3 tp = tb->ClosestPoint(Vec3(10, 0, 0));
  EXPECT_NEAR(tp.x, 2, 1e-4f);

  GameObject* s = GameObject::Create("sphere");
  s->transform()->SetLocalScale(Vec3(1, 3, 1));
  auto* sc = s->AddComponent<SphereCollider>();
  sc->radius = 0.5f;
  EXPECT_EQ(sc->bounds().size(), Vec3(3, 3, 3));  // the largest scale axis
  Vec3 sp = sc->ClosestPoint(Vec3(0, 0, 10));
  EXPECT_NEAR(sp.z, 1.5f, 1e-5f);
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDefined) {
  struct Case {
    ForceMode mode;
    int frames;      // frames during which the force is added
    float expected;  // x velocity afterwards, mass 2
  };
  // 60 frames of 1/60 s: a continuous force of 6 on mass 2 gives 3 after one second.
  const Case cases[] = {
      {ForceMode::Force, 60, 3.0f},
      {ForceMode::Acceleration, 60, 6.0f},
      {ForceMode::Impulse, 1, 3.0f},
      {ForceMode::VelocityChange, 1, 6.0f},
  };
  // Force and Impulse are divided by the mass of 2, while Acceleration and VelocityChange ignore
  // it, so the same 6 gives 3 or 6. The first two modes act over a second, the last two at once.
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("body");
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    for (int i = 0; i < c.frames; ++i) {
      // An added force acts for one step, so a lasting push has to be added again before each
      // frame.
      rb->AddForce(Vec3(6, 0, 0), c.mode);
      engine->RunFrame();
    }
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << "mode " << static_cast<int>(c.mode);
    EXPECT_GT(go->transform()->position().x, 0.0f);
    // The bodies of all cases start at the same place with solid spheres, so each is removed
    // before the next is made.
    Destroy(go);
    engine->RunFrame();
  }
}

TEST_F(PhysicsFixture, ForcesAreIgnoredOnKinematicBodiesAndDragSlows) {
  GameObject* k = GameObject::Create("k");
  auto* kb = k->AddComponent<Rigidbody>();
  kb->isKinematic = true;
  // On a dynamic body this would give a speed of 100 at once, so an unchanged position shows that
  // the call had no effect.
  kb->AddForce(Vec3(100, 0, 0), ForceMode::VelocityChange);
  engine->RunFrames(10);
  EXPECT_EQ(k->transform()->position(), Vec3(0));

  GameObject* d = GameObject::Create("d");
  auto* db = d->AddComponent<Rigidbody>();
  db->useGravity = false;
  // With gravity off, drag is the one thing that slows the body: 10 * (59/60)^60 is about 3.65.
  db->drag = 1;
  db->AddForce(Vec3(10, 0, 0), ForceMode::VelocityChange);
  engine->RunFrames(60);
  // v *= (1 - 1/60) each frame: about 10 / e after a second.
  EXPECT_NEAR(db->velocity().x, 10 * std::pow(1 - 1 / 60.0f, 60.0f), 0.05f);
}

TEST_F(PhysicsFixture, ExplosionForcePushesAwayFadesWithDistanceAndLifts) {
  // Gravity is off, so the velocities checked below come from the explosion alone.
  auto body = [&](Vec3 pos) {
    GameObject* go = GameObject::Create("debris");
    go->transform()->SetPosition(pos);
    go->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    return rb;
  };
  Rigidbody* near = body(Vec3(2, 0, 0));
  Rigidbody* far = body(Vec3(-8, 0, 0));
  Rigidbody* outside = body(Vec3(0, 0, 20));
  Rigidbody* lifted = body(Vec3(0, 0, -2));
  engine->RunFrame();
  near->AddExplosionForce(100, Vec3(0), 10, 0, ForceMode::Impulse);
  far->AddExplosionForce(100, Vec3(0), 10, 0, ForceMode::Impulse);
  // This body is 20 away and the radius is 10, so its velocity must stay exactly zero.
  outside->AddExplosionForce(100, Vec3(0), 10, 0, ForceMode::Impulse);
  lifted->AddExplosionForce(100, Vec3(0), 10, 3, ForceMode::Impulse);
  engine->RunFrame();
  EXPECT_NEAR(near->velocity().x, 80, 1e-2f);  // 100 × (1 − 2/10), mass 1
  EXPECT_NEAR(near->velocity().y, 0, 1e-4f);
  // The push fades linearly: at distance 8 of 10, a fifth of 100 is left, pointing away from the
  // centre along -x.
  EXPECT_NEAR(far->velocity().x, -20, 1e-2f);
  EXPECT_EQ(outside->velocity(), Vec3(0));
  Vec3 lv = lifted->velocity();
  EXPECT_LT(lv.z, 0);
  EXPECT_GT(lv.y, 0);  // the apparent centre sits 3 below
  // The lift turns the push but does not weaken it: strength still comes from the real distance of
  // 2, giving 80, not from the lowered centre.
  EXPECT_NEAR(glm::length(lv), 80, 1e-2f);
  // Seen from (0, -3, 0), the body at (0, 0, -2) lies in the direction (0, 3, -2), hence the ratio
  // of 3 to 2.
  EXPECT_NEAR(lv.y / -lv.z, 3.0f / 2.0f, 1e-3f);
}

TEST_F(PhysicsFixture, GravityPullsBodiesThatUseIt) {
  GameObject* a = GameObject::Create("falls");
  a->AddComponent<Rigidbody>();
  GameObject* b = GameObject::Create("floats");
  b->AddComponent<Rigidbody>()->useGravity = false;
  EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
  engine->RunFor(1.0f);
  // Starting at rest, one second of gravity gives a speed equal to gravity itself. Neither body
  // needs a collider for this.
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-2f);
  EXPECT_EQ(b->transform()->position(), Vec3(0));

  Physics::SetGravity(Vec3(0, 0, 5));
  b->GetComponent<Rigidbody>()->useGravity = true;  // picked up at the next step
  engine->RunFor(1.0f);
  // The body had not moved before, so one second under the new gravity of 5 along z gives a speed
  // of 5.
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().z, 5, 1e-2f);
}

TEST_F(PhysicsFixture, CollidersLoadFromData) {
  nlohmann::json node = {
      {"name", "piece"},
      {"position", {0, 0, 5}},
      {"components",
       {{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 1, 0}}, {"size", {1, 2, 3}}},
        {{"type", "SphereCollider"}, {"radius", 2}},
        {{"type", "Rigidbody"}, {"isKinematic", true}, {"mass", 3}, {"useGravity", false}, {"drag", 0.5}}}}};
  GameObject* go = engine->scenes().active().AddRoot(BuildTree(node, "test"));
  auto* box = go->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->bounds().center, Vec3(0, 1, 5));
  EXPECT_EQ(box->bounds().size(), Vec3(1, 2, 3));
  EXPECT_EQ(go->GetComponent<SphereCollider>()->radius, 2);
  auto* rb = go->GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->mass, 3);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_EQ(box->attachedRigidbody(), rb);

  // A copy carries the same settings and its own place in the world.
  GameObject* copy = Instantiate(go);
  engine->RunFrame();
  EXPECT_TRUE(copy->GetComponent<BoxCollider>()->isTrigger);
  EXPECT_TRUE(copy->GetComponent<BoxCollider>()->inWorld());
  EXPECT_EQ(physics->stats().bodies, 2);
}

TEST_F(PhysicsFixture, AColliderGivenANewParentFollowsTheBodyItIsNowUnder) {
  // A lone volume meets nothing that stands still; put under a moving body, it does.
  GameObject* coin = Box("coin", Vec3(0, 0, 20), Vec3(1), true);
  GameObject* nose = Box("nose", Vec3(0, 0, 20), Vec3(1), true);
  engine->RunFrame();
  EXPECT_TRUE(Log(coin)->seen.empty());
  GameObject* plane = Plane(Vec3(0, 0, 0));
  // The plane is at the origin, far from the pair at z = 20, so it adds no contacts of its own.
  engine->RunFrame();
  // The nose keeps its place in the world when it gets its new parent, so it still overlaps the
  // coin and now has a body above it.
  nose->transform()->SetParent(plane->transform());
  engine->RunFrame();
  EXPECT_EQ(Log(coin)->Count("trigger:nose"), 1);
  // Moved within the same body, its pairs carry on: no exit and no second enter.
  GameObject* wing = GameObject::Create("wing");
  wing->transform()->SetParent(plane->transform(), false);
  // The nose gets another parent but the same body, and again keeps its world position; a jump to
  // the wing would have ended the overlap with the coin.
  nose->transform()->SetParent(wing->transform());
  engine->RunFrames(2);
  EXPECT_EQ(Log(coin)->Count("trigger:nose"), 1);
  EXPECT_EQ(Log(coin)->Count("exit:nose"), 0);
  // Back out on its own it stands alone again, like a volume whose body went: the pair just
  // ends, with no exit and no new reports.
  nose->transform()->SetParent(nullptr);
  engine->RunFrames(2);
  EXPECT_EQ(Log(coin)->seen, std::vector<std::string>{"trigger:nose"});
}

TEST_F(PhysicsFixture, BodyAddedAboveExistingCollidersTakesThemOver) {
  GameObject* coin = Box("coin", Vec3(0, 0, 0), Vec3(1), true);
  GameObject* root = GameObject::Create("root");
  GameObject* child = Box("child", Vec3(0, 0, 0), Vec3(1), true);
  // The root has no body yet, so having a parent does not by itself let the child report contacts.
  child->transform()->SetParent(root->transform());
  engine->RunFrame();
  EXPECT_TRUE(Log(coin)->seen.empty());  // both stand alone: no pair
  auto* rb = root->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  // The child's collider existed before the body did, so it has to be attached to it now, without
  // being moved or refreshed by the test.
  engine->RunFrame();
  EXPECT_EQ(Log(coin)->Count("trigger:child"), 1);
  // Removing the body makes the child a lone volume again: no further reports, no exit.
  Destroy(rb);
  engine->RunFrames(2);
  // The size of the whole log is checked, which rules out both an exit and a second enter.
  EXPECT_EQ(Log(coin)->seen.size(), 1u);
}

}  // namespace
