// The pilot in the real game: booted straight into a run, flying through the input layer.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
#include "game/course/MyPrefab.h"
#include "game/course/ObjectCreator.h"
#include "game/flight/ToonPlane.h"
#include "game/pilot/Pilot.h"
#include "game/pilot/PilotRun.h"
#include "game/record/PlayerData.h"
#include "tests/store/temp_dir.h"
#include <nlohmann/json.hpp>

using namespace volarix;

namespace {

struct PilotFlight : ::testing::Test {
  vxtest::TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  Pilot* pilot = nullptr;

  void Start(uint64_t seed, int showTutorial) {
    vx::Prefs::SetDataDirectory(dir.str());
    vx::EngineConfig cfg;
    cfg.seed = seed;
    engine = std::make_unique<vx::Engine>(cfg);
    PlayerData::GetInstance()->updateShowTutorial(showTutorial);
    WorldOptions options;
    options.start = GameStart::Fly;
    options.pilot = true;
    pilot = BuildWorld(*engine, options).pilot;
  }
  void TearDown() override {
    engine.reset();
    vx::Resources::Clear();
    PlayerData::DestroyInstanceForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }
};

// One piece over and over: the pilot flies through each obstacle piece in the game itself.
TEST_F(PilotFlight, FliesThroughEveryObstaclePiece) {
  Start(5, 1);
  engine->RunFrames(5);
  auto* gm = vx::GameObject::FindWithTag("GameManager");
  ASSERT_NE(gm, nullptr);
  auto* oc = gm->GetComponent<ObjectCreator>();
  std::vector<std::string> failed;
  const std::vector<vx::GameObject*> pieces = vx::Resources::LoadAll("4_Obstacles");
  // The course's whole set, at least the 30 the generator needs (a folder that failed to load
  // would pass with nothing flown).
  ASSERT_GE(pieces.size(), 30u);
  int flown = 0;
  for (vx::GameObject* t : pieces) {
    oc->mTestSet = {vx::Ref<vx::GameObject>(t)};
    oc->destroyAndClearAllList();
    ToonPlane* plane = ToonPlane::Find();
    ASSERT_NE(plane, nullptr);
    // Fly until the first copy of the piece (500 ahead of the start) lies behind the plane,
    // with the start of the next one, or the plane crashes.
    int frames = 0;
    PlayerData* pd = PlayerData::GetInstance();
    const float length = t->GetComponent<vx::Collider>()->bounds().size().z;
    const float endZ = plane->m_startPosition.z + 500 + length + 100;
    while (frames < 60 * 60 && !pd->isPlayerDead && plane->m_Player->transform()->position().z < endZ) {
      engine->RunFrame();
      ++frames;
    }
    if (pd->isPlayerDead) failed.push_back(t->name());
    ++flown;
    // Back to a clean run for the next piece.
    pd->isPlayerDead = false;
    plane->StartGameFly();
  }
  EXPECT_EQ(flown, static_cast<int>(pieces.size()));
  EXPECT_TRUE(failed.empty()) << ::testing::PrintToString(failed);
}

// A wall of crates across both bands and the whole width: there is no way round, so the
// pilot has to shoot its way through with the on-screen button.
TEST_F(PilotFlight, ShootsThroughACrateWallThatBlocksEverything) {
  Start(5, 1);
  engine->RunFrames(5);
  auto* oc = vx::GameObject::FindWithTag("GameManager")->GetComponent<ObjectCreator>();
  nlohmann::json doc = nlohmann::json::parse(R"({"name": "crate_test", "tag": "MyPrefab_ParentSet",
    "components": [{"type": "MyPrefab"},
                   {"type": "BoxCollider", "isTrigger": true, "enabled": false, "center": [0, 15, 150], "size": [72, 58, 300]}],
    "children": [{"name": "crates", "tag": "Collider1", "position": [0, 15, 200],
                  "components": [{"type": "BoxCollider", "isTrigger": true, "size": [80, 70, 16]}]}]})");
  std::unique_ptr<vx::GameObject> wall = vx::BuildTree(doc, "crate_test");
  oc->mTestSet = {vx::Ref<vx::GameObject>(wall.get())};
  oc->destroyAndClearAllList();
  ToonPlane* plane = ToonPlane::Find();
  PlayerData* pd = PlayerData::GetInstance();
  vx::LogBuffer::Get().Clear();
  const float endZ = plane->m_startPosition.z + 500 + 300 + 100;
  for (int f = 0; f < 60 * 30 && !pd->isPlayerDead && plane->m_Player->transform()->position().z < endZ; ++f)
    engine->RunFrame();
  EXPECT_FALSE(pd->isPlayerDead);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OnPressShootButton: True"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OnTriggerEnter - Collider1"));
}

}  // namespace

// An open course (one long piece with nothing in it, over and over) and obstacles dropped in
// by hand while the pilot flies: what it must notice without a plan of its own coming due.
struct PilotSight : PilotFlight {
  std::unique_ptr<vx::GameObject> open, wall;
  ObjectCreator* oc = nullptr;
  ToonPlane* plane = nullptr;

  static std::unique_ptr<vx::GameObject> Piece(const char* name, float length, const nlohmann::json& children) {
    nlohmann::json doc = {{"name", name},
                          {"tag", "MyPrefab_ParentSet"},
                          {"components",
                           {{{"type", "MyPrefab"}},
                            {{"type", "BoxCollider"},
                             {"isTrigger", true},
                             {"enabled", false},
                             {"center", {0, 15, length / 2}},
                             {"size", {72, 58, length}}}}},
                          {"children", children}};
    return vx::BuildTree(doc, name);
  }
  void SetUp() override {
    Start(5, 1);
    engine->RunFrames(5);
    oc = vx::GameObject::FindWithTag("GameManager")->GetComponent<ObjectCreator>();
    open = Piece("open_test", 2000, nlohmann::json::array());
    oc->mTestSet = {vx::Ref<vx::GameObject>(open.get())};
    oc->destroyAndClearAllList();
    plane = ToonPlane::Find();
    engine->RunFrames(120);
  }
  vx::Vec3 PlanePos() const { return plane->m_Player->transform()->position(); }
  // A piece of one deadly box (centre and size relative to the piece), `ahead` of the plane.
  void Drop(float ahead, const vx::Vec3& centre, const vx::Vec3& size) {
    nlohmann::json box = {
        {"name", "block"},
        {"tag", "Collider2"},
        {"position", {centre.x, centre.y, centre.z}},
        {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {size.x, size.y, size.z}}}}}};
    wall = Piece("wall_test", 40, nlohmann::json::array({box}));
    vx::GameObject* piece = vx::Instantiate(wall.get());
    const float z = PlanePos().z + ahead;
    piece->transform()->SetPosition({plane->m_startPosition.x, 0, z});
    piece->SetActive(true);
    piece->GetComponent<MyPrefab>()->zPosOfMyPlacement = z + 40;
  }
  // Flies until the plane is `past` beyond where it is now; false when it crashed.
  bool FlyPast(float past) {
    PlayerData* pd = PlayerData::GetInstance();
    const float endZ = PlanePos().z + past;
    for (int f = 0; f < 60 * 20 && !pd->isPlayerDead && PlanePos().z < endZ; ++f) engine->RunFrame();
    return !pd->isPlayerDead;
  }
};

// A piece placed 150 ahead just after a plan was made, well inside the stretch that plan
// covers: a wall over both bands with a way round on the right only.
TEST_F(PilotSight, GoesRoundAPiecePlacedInsideItsSight) {
  const int plans = pilot->plansMade();
  for (int f = 0; f < 600 && pilot->plansMade() == plans; ++f) engine->RunFrame();
  ASSERT_GT(pilot->plansMade(), plans);
  ASSERT_LT(std::fabs(PlanePos().x - plane->m_startPosition.x), 5.0f);
  Drop(150, {-10, 15, 20}, {60, 80, 10});
  EXPECT_TRUE(FlyPast(210));
  EXPECT_GT(PlanePos().x - plane->m_startPosition.x, 20.0f);
}

// Left holding halfway between the bands (as when a power ends up there), facing a wall across
// the whole width at that height: the pilot has to get the plane climbing or diving.
TEST_F(PilotSight, ClimbsOrDivesWhenLeftHoldingBetweenTheBands) {
  vx::Vec3 p = PlanePos();
  plane->m_Player->transform()->SetPosition({p.x, 11, p.z});
  plane->mFlyArea = ToonPlane::Flying_Normal;
  engine->RunFrames(2);
  Drop(250, {0, 11.5f, 20}, {90, 13, 10});
  EXPECT_TRUE(FlyPast(320));
  EXPECT_TRUE(PlanePos().y < 4 || PlanePos().y > 20) << PlanePos().y;
}
