// The flight camera through a run's phases, and the fixed-offset followers.
#include "game/camera/CameraZoomFollowUp.h"
#include "game/camera/PlaneCameraFollow.h"
#include "game/camera/PlayerFollower.h"
#include "game/camera/TrailFollower.h"
#include "tests/flight/flight_fixture.h"

namespace {

using vxtest::FlightFixture;

void ExpectNear(const vx::Vec3& a, const vx::Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraFollow : FlightFixture {
  vx::GameObject* cam = nullptr;
  volarix::PlaneCameraFollow* follow = nullptr;
  void BootWithFollow() {
    Boot();
    vx::GameObject* fly = nullptr;
    engine->ForEachRoot([&](vx::GameObject* g) {
      if (g->name() == "FlyRoot") fly = g;
    });
    ASSERT_NE(fly, nullptr);
    cam = fly->transform()->FindDescendant("FlightCamera")->gameObject();
    follow = cam->AddComponent<volarix::PlaneCameraFollow>();
    vx::Transform* player = fly->transform()->FindDescendant("PlayerParent");
    follow->mTargetToFollow = player->gameObject();
  }
  vx::Vec3 Target() const { return follow->mTargetToFollow->transform()->position(); }
  void ExpectLooksAtTarget() {
    vx::Vec3 want = vx::math::Normalized(Target() - cam->transform()->position());
    ExpectNear(cam->transform()->forward(), want, 1e-3f);
    EXPECT_GT(cam->transform()->up().y, 0.9f);  // world up stays up: no roll from the plane
  }
};

TEST_F(CameraFollow, IdleDuringTheIntroThenBehindAndAboveThenWatchingTheWreck) {
  BootWithFollow();
  StartRun();
  // Intro (or no run): another camera path is in charge.
  pd->mStartFly = false;
  cam->transform()->SetPosition(vx::Vec3(5, 6, 7));
  Fly(1);
  ExpectNear(cam->transform()->position(), vx::Vec3(5, 6, 7));

  // The first flying frame jumps straight to 1 behind and 0.2 above, no smoothing.
  pd->mStartFly = true;
  Fly(1);
  vx::Vec3 t = Target();
  ExpectNear(cam->transform()->position(), t + vx::Vec3(0, 0.2f, -1));
  ExpectLooksAtTarget();
  // It keeps following exactly, sideways and up as well.
  follow->mTargetToFollow->transform()->SetPosition(t + vx::Vec3(3, 2, 0));
  Fly(1);
  ExpectNear(cam->transform()->position(), Target() + vx::Vec3(0, 0.2f, -1));

  // Crash: the camera eases back and up from the wreck, so the explosion does not fill the
  // screen, and keeps the wreck in view while the countdown runs.
  Touch("Collider2");
  Fly(1);
  ASSERT_TRUE(pd->isPlayerDead);
  follow->mTargetToFollow->transform()->SetPosition(Target() + vx::Vec3(-4, 1, 6));  // the wreck drifts
  const vx::Vec3 framed = Target() + vx::Vec3(0, follow->crashHeight, -follow->crashDistance);
  float last = vx::math::Distance(cam->transform()->position(), Target());
  for (int f = 0; f < 40; ++f) {
    Fly(1);
    ASSERT_GT(plane->waitToShowGameOver, 0);
    const float d = vx::math::Distance(cam->transform()->position(), Target());
    EXPECT_GE(d, last - 1e-3f);  // only ever away from the wreck, no overshoot back in
    last = d;
    ExpectLooksAtTarget();
  }
  ExpectNear(cam->transform()->position(), framed, 1.5f);
  EXPECT_GT(last, 12.0f);

  // Countdown over: the camera no longer turns.
  plane->waitToShowGameOver = 0;
  vx::Quat before = cam->transform()->rotation();
  follow->mTargetToFollow->transform()->SetPosition(Target() + vx::Vec3(10, 0, 0));
  follow->LateUpdate();
  EXPECT_NEAR(vx::math::Angle(before, cam->transform()->rotation()), 0.0f, 1e-3f);
}

TEST_F(CameraFollow, MissingTargetIsSkipped) {
  BootWithFollow();
  StartRun();
  follow->mTargetToFollow = nullptr;
  cam->transform()->SetPosition(vx::Vec3(1, 2, 3));
  Fly(2);
  ExpectNear(cam->transform()->position(), vx::Vec3(1, 2, 3));
}

// --- followers at fixed offsets, in a bare engine

struct Followers : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::GameObject* target = nullptr;
  void SetUp() override {
    engine = std::make_unique<vx::Engine>(vx::EngineConfig{});
    vx::LogBuffer::Get().Clear();
    target = vx::GameObject::Create("Target");
    target->transform()->SetPosition(vx::Vec3(2, 3, 4));
  }
  void TearDown() override { engine.reset(); }
};

TEST_F(Followers, PlayerFollowerKeepsTheAxesItIsToldTo) {
  struct Case {
    bool x, y, z;
    vx::Vec3 expected;  // target at (2, 3, 4) moved to (12, 13, 14); follower starts at (-1, -2, 30)
  } cases[] = {
      {false, false, false, {12, 13, 14.5f}}, {true, false, false, {-1, 13, 14.5f}},
      {false, true, false, {12, -2, 14.5f}},  {false, false, true, {12, 13, 44}},  // stays 30 ahead
      {true, true, true, {-1, -2, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << c.y << c.z);
    target->transform()->SetPosition(vx::Vec3(2, 3, 4));
    vx::GameObject* go = vx::GameObject::Create("Follower");
    go->transform()->SetPosition(vx::Vec3(-1, -2, 30));
    auto* f = go->AddComponent<volarix::PlayerFollower>();
    f->mTargetToFollow = target;
    f->keepXAxisAtConstantHeight = c.x;
    f->keepYAxisAtConstantHeight = c.y;
    f->keepZAxisAtConstantHeight = c.z;
    engine->RunFrame();
    target->transform()->SetPosition(vx::Vec3(12, 13, 14));
    engine->RunFrame();
    ExpectNear(go->transform()->position(), c.expected);
    vx::Destroy(go);
    engine->RunFrame();
  }
}

TEST_F(Followers, TrailAndZoomFollowersUseTheirOffsets) {
  vx::GameObject* trail = vx::GameObject::Create("Trail");
  trail->AddComponent<volarix::TrailFollower>()->mTargetToFollow = target;
  vx::GameObject* zoom = vx::GameObject::Create("Zoom");
  zoom->AddComponent<volarix::CameraZoomFollowUp>()->mTargetToFollow = target;
  engine->RunFrame();
  ExpectNear(trail->transform()->position(), vx::Vec3(2, 3, 4.5f));
  ExpectNear(zoom->transform()->position(), vx::Vec3(2, 3.5f, 5));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("trailPos :(2.0, 3.0, 4.5)"));
}

}  // namespace
