#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/path_animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"

namespace {

using namespace vx;

// A component with a method a path can call by name.
class PathCallbacks : public Component {
  VX_CLASS(PathCallbacks, Component)
 public:
  int calls = 0;
  void Reached() { ++calls; }
  static void Describe(ClassBuilder<PathCallbacks>& c) { c.Method("Reached", &PathCallbacks::Reached); }
};
VX_REGISTER(PathCallbacks)

struct PathFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    engine = std::make_unique<Engine>(EngineConfig{});
    InstallAnimation();
    PathCallbacks::StaticClass();
  }
  void TearDown() override { engine.reset(); }

  // A template like the game's: a straight path of length 100 along +z, at 50 units/s.
  GameObject* StraightTemplate() {
    nlohmann::json node = {
        {"name", "p_path"},
        {"components",
         {{{"type", "CameraPath"},
           {"interpolation", 1},
           {"points", {{{"position", {0, 0, 0}}}, {{"position", {0, 0, 100}}, {"rotation", {0, 90, 0}}}}}},
          {{"type", "PathAnimator"}, {"pathSpeed", 50}}}}};
    return Resources::Put("paths/straight", BuildTree(node, "paths/straight.json"));
  }
};

TEST_F(PathFixture, SeekPlayAndFinishOncePerPlay) {
  GameObject* tmpl = StraightTemplate();
  GameObject* go = Instantiate(tmpl, Vec3(5, 0, 10), math::Identity());
  auto* pa = go->GetComponent<PathAnimator>();
  ASSERT_NE(pa, nullptr);
  GameObject* camera = GameObject::Create("camera");
  pa->SetAnimationObject(camera);
  int finished = 0;
  pa->AnimationFinished.Subscribe([&] { ++finished; });

  pa->Seek(0);
  EXPECT_EQ(camera->transform()->position(), Vec3(5, 0, 10));  // the path's own space
  pa->Play();
  engine->RunFrames(60);  // one second: half way
  EXPECT_NEAR(camera->transform()->position().z, 60, 1e-2f);
  EXPECT_TRUE(pa->isPlaying());
  EXPECT_EQ(finished, 0);
  engine->RunFrames(61);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(pa->isPlaying());
  EXPECT_NEAR(camera->transform()->position().z, 110, 1e-3f);
  EXPECT_NEAR(camera->transform()->eulerAngles().y, 90, 1e-2f);  // the last point's rotation
  engine->RunFrames(60);
  EXPECT_EQ(finished, 1);

  // A new play starts over and reports its own end.
  pa->SetPathSpeed(100);
  pa->Seek(0);
  pa->Play();
  engine->RunFrames(59);
  EXPECT_EQ(finished, 1);
  engine->RunFrames(2);
  EXPECT_EQ(finished, 2);
}

TEST_F(PathFixture, HandlersOfDestroyedOwnersAreSkippedAndMayUnsubscribe) {
  GameObject* go = Instantiate(StraightTemplate());
  auto* pa = go->GetComponent<PathAnimator>();
  GameObject* listener = GameObject::Create("listener");
  auto* cb = listener->AddComponent<PathCallbacks>();
  int owned = 0, other = 0;
  pa->AnimationFinished.Subscribe(cb, [&] { ++owned; });
  int id = pa->AnimationFinished.Subscribe([&] { ++other; });
  Destroy(listener);
  pa->SetPathSpeed(1000);
  pa->Play();
  engine->RunFrames(10);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(other, 1);
  pa->AnimationFinished.Unsubscribe(id);
  pa->Seek(0);
  pa->Play();
  engine->RunFrames(10);
  EXPECT_EQ(other, 1);
}

TEST_F(PathFixture, CurvePassesThroughItsPointsAndEventsCallMethodsByName) {
  GameObject* go = GameObject::Create("path");
  auto* path = go->AddComponent<CameraPath>();
  path->points = {
      {Vec3(0, 0, 0), math::Identity()}, {Vec3(10, 5, 10), math::Identity()}, {Vec3(20, 0, 20), math::Identity()}};
  path->Invalidate();
  Vec3 mid = path->PositionAt(0.5f);  // symmetric: the middle point sits half way along
  EXPECT_NEAR(mid.x, 10, 1e-3f);
  EXPECT_NEAR(mid.y, 5, 1e-3f);
  EXPECT_GT(path->length(), glm::length(Vec3(10, 5, 10)) * 2 - 1e-3f);
  EXPECT_EQ(path->PositionAt(1), Vec3(20, 0, 20));

  GameObject* cbObj = GameObject::Create("callbacks");
  auto* cb = cbObj->AddComponent<PathCallbacks>();
  auto* pa = go->AddComponent<PathAnimator>();
  pa->orientationMode = PathOrientation::FollowPath;
  pa->events.push_back(PathEvent{1.0f, Ref<GameObject>(cbObj), "Reached"});
  pa->pathSpeed = path->length();  // one second
  pa->Play();
  engine->RunFrames(30);
  EXPECT_EQ(cb->calls, 0);
  // Facing along the path: climbing and heading between +x and +z.
  Vec3 f = go->transform()->forward();
  EXPECT_GT(f.x, 0);
  EXPECT_GT(f.z, 0);
  engine->RunFrames(40);
  EXPECT_EQ(cb->calls, 1);
}

TEST_F(PathFixture, PathMovingItsOwnObjectKeepsThePoseItStartedFrom) {
  // No animated object set: the path's own object rides it; its points stay where they were
  // when the play began instead of running away with the object.
  GameObject* go = Instantiate(StraightTemplate(), Vec3(0, 3, 50), math::Identity());
  auto* pa = go->GetComponent<PathAnimator>();
  pa->Seek(0);
  EXPECT_EQ(go->transform()->position(), Vec3(0, 3, 50));
  pa->Play();
  engine->RunFrames(60);
  EXPECT_NEAR(go->transform()->position().z, 100, 1e-2f);
  engine->RunFrames(70);
  EXPECT_FALSE(pa->isPlaying());
  EXPECT_NEAR(go->transform()->position().z, 150, 1e-2f);
  EXPECT_NEAR(go->transform()->position().y, 3, 1e-4f);
}

TEST_F(PathFixture, LoopNeverFinishesAndPingPongTurnsBack) {
  GameObject* go = Instantiate(StraightTemplate());
  auto* pa = go->GetComponent<PathAnimator>();
  int finished = 0;
  pa->AnimationFinished += [&] { ++finished; };
  pa->animationMode = PathAnimationMode::Loop;
  pa->Play();
  engine->RunFrames(180);  // 150 units: one and a half times round
  EXPECT_EQ(finished, 0);
  EXPECT_NEAR(pa->percentage(), 0.5f, 1e-3f);
  pa->Stop();
  pa->animationMode = PathAnimationMode::PingPong;
  pa->Play();
  engine->RunFrames(180);  // there and half way back
  EXPECT_NEAR(pa->percentage(), 0.5f, 1e-3f);
  engine->RunFrames(90);  // back at the start and a quarter out again
  EXPECT_NEAR(pa->percentage(), 0.25f, 1e-3f);
  EXPECT_EQ(finished, 0);
}

}  // namespace
