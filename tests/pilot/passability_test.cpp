// Every obstacle piece can be flown through, at the slowest and at the fastest forward speed,
// by a plane bigger than any of ours: a search over band changes and steering finds a way.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/GameBoot.h"
#include "game/course/MyPrefab.h"
#include "game/flight/Weapons.h"
#include "game/pilot/CourseView.h"
#include "game/pilot/FlightPlanner.h"

using namespace volarix;

namespace {

struct Passability : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  void SetUp() override {
    engine = std::make_unique<vx::Engine>();
    volarix::BuildWorld(*engine);
  }
  void TearDown() override {
    engine.reset();
    vx::Resources::Clear();
  }
  // The piece placed as the generator places it for a plane starting at the origin.
  vx::GameObject* Place(vx::GameObject* t) {
    vx::GameObject* piece = vx::Instantiate(t);
    piece->SetActive(true);
    piece->transform()->Translate({0, -2.5f, 0}, vx::Space::World);
    return piece;
  }
};

TEST_F(Passability, EveryObstacleHasAWayThroughAtBothSpeeds) {
  auto all = vx::Resources::LoadAll("4_Obstacles");
  ASSERT_GE(all.size(), 40u);
  // Slowest: plane 1 at the start of a run. Fastest: the speed cap, with the slowest band
  // change and sideways speed (the hardest mix).
  const float speeds[] = {124, 150};
  for (vx::GameObject* t : all) {
    vx::GameObject* piece = Place(t);
    const float length = piece->GetComponent<vx::Collider>()->bounds().size().z;
    CourseView view;
    view.AddPiece(piece);
    ASSERT_FALSE(view.boxes.empty()) << t->name();
    for (float speed : speeds) {
      PlaneModel m;
      m.forward = speed;
      m.vertical = 24;
      m.lateral = 62;
      m.half = {2, 1.5f, 1.5f};
      FlightPlan plan = PlanFlight(view, m, PlanStart{0, 0.0001f, false}, -120, length + 20);
      EXPECT_TRUE(plan.clear) << t->name() << " at " << speed;
      EXPECT_GT(plan.coins, 0) << t->name() << " at " << speed;
    }
    vx::Destroy(piece);
    engine->RunFrame();
  }
}

// A turret is read as its whole lane: the box reaches back towards the plane as far as its
// rocks fly in their lifetime (70 a second for 2.6 s).
TEST_F(Passability, ATurretBlocksTheLaneItsProjectilesFly) {
  vx::GameObject* piece = Place(vx::Resources::Load("4_Obstacles/p_obstacle_44_gun_nest"));
  ASSERT_NE(piece, nullptr);
  std::vector<weaponScript*> guns;
  piece->GetComponentsInChildren(guns);
  ASSERT_EQ(guns.size(), 3u);
  CourseView view;
  view.AddPiece(piece);
  for (weaponScript* gun : guns) {
    const vx::Vec3 at = gun->transform()->position();
    bool lane = false;
    for (const CourseBox& b : view.boxes)
      lane = lane || (b.min.x <= at.x - 2 && b.max.x >= at.x + 2 && b.max.z >= at.z && b.min.z <= at.z - 70 * 2.6f + 1);
    EXPECT_TRUE(lane) << "no lane for the turret at x = " << at.x;
  }
  vx::Destroy(piece);
  engine->RunFrame();
}

// The search is no rubber stamp: a piece walled off in both bands has no way through.
TEST_F(Passability, AWallAcrossBothBandsIsFoundImpassable) {
  CourseView view;
  view.boxes.push_back({{-40, -14, 100}, {40, 44, 120}});
  PlaneModel m;
  FlightPlan plan = PlanFlight(view, m, PlanStart{0, 0.0001f, false}, -120, 300);
  EXPECT_FALSE(plan.clear);
  view.boxes.back().max.x = 20;  // an opening on the right
  plan = PlanFlight(view, m, PlanStart{0, 0.0001f, false}, -120, 300);
  EXPECT_TRUE(plan.clear);
  for (const PlanStep& st : plan.steps) {
    if (st.z > 98 && st.z < 122) {
      EXPECT_GT(st.x, 20 + m.half.x) << st.z;
    }
  }
}

}  // namespace
