// The course's guns, debris, splashes, trails and pickup clips in the real game: booted straight
// into a run over empty pieces, with turrets and pickups put in front of the plane by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer_component.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
#include "game/course/ObjectCreator.h"
#include "game/effects/WaterSplashGenrator.h"
#include "game/flight/ToonPlane.h"
#include "game/flight/Weapons.h"
#include "game/record/PlayerData.h"
#include "tests/store/temp_dir.h"

using namespace volarix;

namespace {

struct InPlay : ::testing::Test {
  vxtest::TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  std::unique_ptr<vx::GameObject> emptyPiece, gunTemplate;
  ToonPlane* plane = nullptr;
  PlayerData* pd = nullptr;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    vx::EngineConfig cfg;
    cfg.seed = 3;
    engine = std::make_unique<vx::Engine>(cfg);
    PlayerData::GetInstance()->updateShowTutorial(1);
    WorldOptions options;
    options.start = GameStart::Fly;
    BuildWorld(*engine, options);
    engine->RunFrames(5);
    // Nothing on the course but the piece's extent: only what a test adds can hit the plane.
    emptyPiece = vx::BuildTree(nlohmann::json::parse(R"({"name": "empty", "tag": "MyPrefab_ParentSet",
      "components": [{"type": "MyPrefab"},
                     {"type": "BoxCollider", "isTrigger": true, "enabled": false, "center": [0, 15, 150], "size": [72, 58, 300]}]})"),
                               "empty");
    auto* oc = vx::GameObject::FindWithTag("GameManager")->GetComponent<ObjectCreator>();
    oc->mTestSet = {vx::Ref<vx::GameObject>(emptyPiece.get())};
    oc->destroyAndClearAllList();
    plane = ToonPlane::Find();
    pd = PlayerData::GetInstance();
    plane->StartGameFly();
    // Through the intro and past the first 10 units, where "Collider1" does not count yet.
    for (int f = 0; f < 60 * 20 && !(pd->mStartFly && pd->curDistanceCounter > 12); ++f) engine->RunFrame();
    ASSERT_TRUE(pd->mStartFly);
    gunTemplate = vx::BuildTree(nlohmann::json::parse(R"({"name": "TestGun", "components": [
      {"type": "weaponScript", "projMuzzleVelocity": 70, "projPrefab": "@course_common/projectile", "RateOfFire": 0.5}]})"),
                                "test-gun");
  }
  void TearDown() override {
    engine.reset();
    vx::Resources::Clear();
    PlayerData::DestroyInstanceForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  vx::Vec3 PlanePos() const { return plane->m_Player->transform()->position(); }
  // A turret `ahead` units in front of the plane, `side` units to its right, firing back at it.
  vx::GameObject* GunAhead(float ahead, float side = 0) {
    const vx::Vec3 p = PlanePos();
    return vx::Instantiate(gunTemplate.get(), vx::Vec3(p.x + side, p.y, p.z + ahead), vx::math::Euler(0, 180, 0));
  }
  static int Count(const char* name) {
    int n = 0;
    vx::Engine::Get().ForEachRoot([&](vx::GameObject* g) { n += g->name().rfind(name, 0) == 0; });
    return n;
  }
  static vx::GameObject* NearestProjectile(const vx::Vec3& p, float& distance) {
    vx::GameObject* best = nullptr;
    distance = 1e9f;
    for (projectileScript* s : vx::FindObjectsOfType<projectileScript>()) {
      float d = glm::length(s->transform()->position() - p);
      if (d < distance) distance = d, best = s->gameObject();
    }
    return best;
  }
};

// A projectile meets the plane: it crashes without a shield, passes through a shield, and a
// projectile fired past the plane's line goes by and falls apart at the end of its life.
// Rocks that fell apart are kept and fired again, so the later cases fly reused ones.
TEST_F(InPlay, AProjectileCrashesAnUnshieldedPlaneAndPassesOtherwise) {
  const vx::GameObject* rock = vx::Resources::Load("course_common/projectile");
  ASSERT_NE(rock, nullptr);
  struct Case {
    const char* what;
    bool shield;
    float side;
    bool crashes;
  } cases[] = {
      {"at a shielded plane", true, 0, false},
      {"past the plane's line", false, 9, false},
      {"straight at the plane", false, 0, true},  // last: the crash ends the run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pd->isPlayerDead = false;
    if (c.shield) pd->PowerActivated(PlayerData::Power_Shield);
    vx::GameObject* gun = GunAhead(220, c.side);
    bool metPlane = false;
    for (int f = 0; f < 60 * 3 && !pd->isPlayerDead; ++f) {
      engine->RunFrame();
      float d = 0;
      if (NearestProjectile(PlanePos(), d) && d < 4) metPlane = true;  // 3.2 units a frame apart
    }
    EXPECT_EQ(pd->isPlayerDead, c.crashes);
    if (c.crashes) {
      // What the plane ran into is the projectile ("Collider1"): it is right at the wreck.
      float d = 0;
      vx::GameObject* shot = NearestProjectile(PlanePos(), d);
      ASSERT_NE(shot, nullptr);
      EXPECT_EQ(shot->tag(), "Collider1");
      EXPECT_LT(d, 4);
    } else if (c.side == 0) {
      EXPECT_TRUE(metPlane);
    }
    vx::Destroy(gun);
    // No shot outlives its 2.6 seconds.
    engine->RunFrames(60 * 3);
    EXPECT_TRUE(vx::FindObjectsOfType<projectileScript>().empty());
    if (!c.crashes) {
      EXPECT_GE(engine->SpareCount(rock), 4u) << "the rocks are kept for the next shots";
    }
    if (c.shield) pd->PowerDeactivated();
    pd->safeMarginAfterPowerEnds = 0;
  }
}

// Shooting: a bullet breaks the incoming rock, which leaves debris that scatters and is gone
// when the blast has burnt out; the plane flies on.
TEST_F(InPlay, AProjectileIsShotDownIntoDebrisThatGoesAway) {
  vx::LogBuffer::Get().Clear();
  vx::GameObject* gun = GunAhead(260);
  int maxChunks = 0;
  bool chunksMoved = false;
  std::map<const vx::GameObject*, vx::Vec3> firstSeen;
  for (int f = 0; f < 60 * 2 && !pd->isPlayerDead; ++f) {
    if (f % 20 == 0) plane->fireBullet();
    engine->RunFrame();
    std::vector<vx::Rigidbody*> bodies = vx::FindObjectsOfType<vx::Rigidbody>();
    int chunks = 0;
    for (vx::Rigidbody* b : bodies) {
      if (b->gameObject()->name().rfind("Chunk_", 0) != 0) continue;
      ++chunks;
      auto [it, fresh] = firstSeen.emplace(b->gameObject(), b->transform()->position());
      if (!fresh && glm::length(b->transform()->position() - it->second) > 0.5f) chunksMoved = true;
    }
    maxChunks = std::max(maxChunks, chunks);
  }
  vx::Destroy(gun);
  EXPECT_FALSE(pd->isPlayerDead);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OnTriggerEnter - Collider1"));
  EXPECT_GE(maxChunks, 6);
  EXPECT_TRUE(chunksMoved);
  engine->RunFrames(60 * 3);
  int left = 0;
  for (vx::Rigidbody* b : vx::FindObjectsOfType<vx::Rigidbody>())
    left += b->gameObject()->name().rfind("Chunk_", 0) == 0;
  EXPECT_EQ(left, 0);
  EXPECT_EQ(Count("BulletExplosion"), 0);
}

// Spray rises from the sea ahead of the plane while it holds the low band, never in the high one.
TEST_F(InPlay, WaterSplashesWhileFlyingLowOverTheSea) {
  auto* splasher = vx::FindObjectOfType<WaterSplashGenrator>();
  ASSERT_NE(splasher, nullptr);
  const int before = splasher->splashesMade();
  engine->RunFrames(60);
  EXPECT_GE(splasher->splashesMade() - before, 3);
  bool onTheSea = false;
  vx::Engine::Get().ForEachRoot([&](vx::GameObject* g) {
    if (g->name().rfind("water_splash", 0) == 0 && std::fabs(g->transform()->position().y + 45) < 0.01f &&
        g->transform()->position().z > PlanePos().z)
      onTheSea = true;
  });
  EXPECT_TRUE(onTheSea);
  plane->SwipeUp();
  for (int f = 0; f < 600 && plane->mFlyArea != ToonPlane::Flying_High; ++f) engine->RunFrame();
  ASSERT_EQ(plane->mFlyArea, ToonPlane::Flying_High);
  const int high = splasher->splashesMade();
  engine->RunFrames(60);
  EXPECT_EQ(splasher->splashesMade(), high);
  engine->RunFrames(90);
  EXPECT_EQ(Count("water_splash"), 0);  // each burst removes itself
}

// The vapour trail's holder rides half a unit ahead of the plane, frame after frame, and its
// world-space particles stay behind.
TEST_F(InPlay, TheTrailFollowsThePlane) {
  vx::GameObject* trail = vx::GameObject::Find("PlaneTrail");
  ASSERT_NE(trail, nullptr);
  vx::LogBuffer::Get().Clear();
  plane->SwipeUp();
  for (int f = 0; f < 30; ++f) {
    engine->RunFrame();
    const vx::Vec3 want = PlanePos() + vx::Vec3(0, 0, 0.5f);
    EXPECT_LT(glm::length(trail->transform()->position() - want), 1e-3f) << f;
  }
  const vx::Vec3 last = trail->transform()->position();
  char line[96];
  std::snprintf(line, sizeof line, "trailPos :(%.1f, %.1f, %.1f)", last.x, last.y, last.z);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(line)) << line;
}

// A pickup's glint is a sprite-sheet clip: its texture offset steps through the sheet's eight
// cells in order, twelve a second, and its sparkle cycles three images.
TEST_F(InPlay, APickupsSpriteSheetClipPlaysItsFrames) {
  vx::GameObject* t = vx::Resources::Load("course_common/pickup_shield");
  ASSERT_NE(t, nullptr);
  vx::GameObject* pickup = vx::Instantiate(t, PlanePos() + vx::Vec3(6, 0, 80), vx::math::Identity());
  pickup->SetActive(true);
  vx::Renderer* glint = pickup->transform()->Find("Glint")->gameObject()->GetComponent<vx::Renderer>();
  vx::Renderer* sparkle = pickup->transform()->Find("Sparkle")->gameObject()->GetComponent<vx::Renderer>();
  ASSERT_NE(glint, nullptr);
  EXPECT_NEAR(glint->sharedMaterial()->mainTextureScale.x, 1.0f / 3, 1e-5);
  std::vector<std::pair<int, int>> cells;  // (column, row from the top), in the order shown
  std::set<const vx::Texture*> images;
  for (int f = 0; f < 40; ++f) {
    engine->RunFrame();
    const vx::Vec2 o = glint->sharedMaterial()->mainTextureOffset;
    const std::pair<int, int> cell(static_cast<int>(std::lround(o.x * 3)),
                                   static_cast<int>(std::lround((1 - o.y) * 3)) - 1);
    if (cells.empty() || cells.back() != cell) cells.push_back(cell);
    images.insert(sparkle->sharedMaterial()->mainTexture.get());
  }
  // 40 frames at 60 a second is 0.67 s: the eight frames of one pass (then the loop starts over).
  ASSERT_GE(cells.size(), 8u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(cells[k], std::make_pair(k % 3, k / 3)) << k;
  EXPECT_EQ(images.size(), 3u);
  // The billboard faces the camera (it turns in the frame step, before the camera's late
  // move of about 2 units, so within a few degrees).
  vx::Transform* cam = vx::Camera::main()->transform();
  vx::Transform* g = glint->transform();
  EXPECT_GT(glm::dot(g->forward(), glm::normalize(cam->position() - g->position())), 0.95f);
  vx::Destroy(pickup);
}

// A coin in the plane's path, from far ahead until the plane takes it: its drawing never covers
// more than a quarter of the view's height (drawn full size from one unit behind the plane, it
// overflowed the view in the frames before it was taken).
TEST_F(InPlay, ACoinFlownIntoNeverFillsTheView) {
  vx::GameObject* coinTemplate = vx::Resources::Load("course_common/coin");
  ASSERT_NE(coinTemplate, nullptr);
  vx::GameObject* coin = vx::Instantiate(coinTemplate, PlanePos() + vx::Vec3(0, 0, 60), vx::math::Identity());
  coin->SetActive(true);
  vx::Ref<vx::GameObject> alive(coin);
  const int coinsBefore = pd->curScore.coins;
  float largest = 0;
  for (int f = 0; f < 120 && alive && coin->activeInHierarchy(); ++f) {
    engine->RunFrame();
    if (!alive || !coin->activeInHierarchy()) break;
    vx::Camera* cam = vx::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* r = coin->GetComponentInChildren<vx::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    const vx::Bounds b = r->bounds();
    float y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const vx::Vec3 c(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z);
      const float y = cam->WorldToScreenPoint(c).y;
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    largest = std::max(largest, (y1 - y0) / static_cast<float>(engine->screenHeight()));
  }
  EXPECT_EQ(pd->curScore.coins, coinsBefore + 1) << "the plane did not take the coin";
  EXPECT_LT(largest, 0.25f) << "the coin covered that much of the view's height";
  EXPECT_GT(largest, 0.02f) << "the coin was never drawn";
}

}  // namespace
