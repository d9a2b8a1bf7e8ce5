// The flight model: run start, height bands, distance and speed, steering, the crash wait.
#include "tests/flight/flight_fixture.h"

#include <cmath>

#include "game/effects/PropellerRotator.h"

namespace vxtest {
namespace {

using FlyArea = ToonPlane::FlyArea;

TEST_F(FlightFixture, RunStartDressesTheSelectedPlaneAndFliesWithoutIntro) {
  Boot();
  StartRun(PlayerData::Plane_3);
  EXPECT_TRUE(plane->currentPlane()->CompareTag("Plane_3"));
  for (const char* t : {"Plane_1", "Plane_2", "Plane_4", "Plane_5"})
    EXPECT_FALSE(plane->FindChildByTag(t)->activeSelf()) << t;
  EXPECT_FLOAT_EQ(plane->m_PlayerSpeed, pd->regularSpeed + 100);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);
  // No intro object: flying from the first frame, propeller turning (by its rotator: no clip).
  EXPECT_TRUE(pd->mStartFly);
  vx::Animation* anim = plane->mPlaneData->planeObject->GetComponent<vx::Animation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->state("propeller"), nullptr);
  EXPECT_EQ(anim->state("wings_up")->layer, 1);
  EXPECT_FLOAT_EQ(anim->state("wing_right")->weight, 0.1f);
  vx::Transform* spinner = plane->mPlaneData->propeller->transform()->Find("Spinner");
  ASSERT_NE(spinner, nullptr);
  ASSERT_NE(spinner->gameObject()->GetComponent<volarix::PropellerRotator>(), nullptr);
  const vx::Quat turn0 = spinner->localRotation();
  const float z0 = PlanePos().z;
  Fly(1);
  EXPECT_GT(PlanePos().z, z0);
  EXPECT_NEAR(std::fabs(glm::dot(spinner->localRotation(), turn0)), std::cos(glm::radians(60.0f) / 2), 1e-4);
  EXPECT_EQ(vx::Engine::Get().targetFrameRate(), 60);
  EXPECT_EQ(vx::Engine::Get().sleepTimeout(), vx::SleepTimeout::NeverSleep);
}

TEST_F(FlightFixture, ClimbReachesUpperBandWithOneFrameCorrectionThenHolds) {
  Boot();
  StartRun();
  Fly(2);
  plane->SwipeUp();
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Up_To_UpperLimit);
  float prev = PlanePos().y;
  int frames = 0;
  while (plane->mFlyArea == ToonPlane::Fly_Up_To_UpperLimit && frames < 600) {
    prev = PlanePos().y;
    Fly(1);
    ++frames;
  }
  ASSERT_EQ(plane->mFlyArea, ToonPlane::Flying_High);
  // The frame that found the plane above 25 moved it by (25 - h) * dt: back towards 25, not onto it.
  const float h = prev;
  ASSERT_GT(h, 25.0f);
  const float dt = 1.0f / 60.0f;
  EXPECT_NEAR(PlanePos().y, h + (25.0f - h) * dt, 1e-4f);
  EXPECT_GT(PlanePos().y, 25.0f);
  const float held = PlanePos().y;
  Fly(30);
  EXPECT_NEAR(PlanePos().y, held, 1e-3f);  // holding: only the start-height drift
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_High);

  // Upper band: a swipe up is ignored; down descends to the lower band with its correction.
  plane->SwipeUp();
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_High);
  plane->SwipeDown();
  frames = 0;
  while (plane->mFlyArea == ToonPlane::Fly_Down_To_BelowLimit && frames < 600) {
    prev = PlanePos().y;
    Fly(1);
    ++frames;
  }
  ASSERT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);
  ASSERT_LT(prev, 0.0001f);
  EXPECT_NEAR(PlanePos().y, prev + (0.0001f - prev) * dt, 1e-4f);
}

TEST_F(FlightFixture, SwipeDownWhileClimbingReversesAtOnce) {
  Boot();
  StartRun();
  plane->SwipeUp();
  Fly(10);
  const float y = PlanePos().y;
  ASSERT_GT(y, 1.0f);
  plane->SwipeDown();
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Down_To_BelowLimit);
  Fly(1);
  EXPECT_LT(PlanePos().y, y);
}

TEST_F(FlightFixture, DistanceMarksAndSpeedFollowGameTime) {
  Boot();
  StartRun();
  ASSERT_FLOAT_EQ(pd->regularSpeed, 24);
  EXPECT_FLOAT_EQ(plane->m_PlayerSpeed, 124);
  // Ten seconds give the first 50-unit mark (a difficulty step counts it).
  engine->RunFor(9.9f);
  EXPECT_EQ(pd->speedChanger, 0);
  engine->RunFor(0.2f);
  EXPECT_EQ(pd->speedChanger, 1);
  EXPECT_NEAR(pd->curDistanceCounter, 50.5f, 0.2f);
  // 260 seconds of game time in all: 124 + 0.1 * 260 = 150, the cap.
  engine->RunFor(250.0f);
  EXPECT_NEAR(plane->m_PlayerSpeed, 150.0f, 0.05f);
  engine->RunFor(5.0f);
  EXPECT_FLOAT_EQ(plane->m_PlayerSpeed, 150.0f);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("RegularSpeed: 28 PlayerSpeed: 150"));
}

TEST_F(FlightFixture, NitroTimeScaleSpeedsUpTheDistance) {
  Boot();
  StartRun();
  vx::Time::SetTimeScale(1.25f);
  // The plane model shows no power, so the flight eases the scale back down 0.1 per frame:
  // the nitro keeps it only through its effect.
  plane->mPlaneData->ActivatePowerEffect(PlayerData::Power_Nitrox);
  pd->PowerActivated(PlayerData::Power_Nitrox);
  const float d0 = pd->curDistanceCounter;
  Fly(60);  // one real second
  EXPECT_NEAR(pd->curDistanceCounter - d0, 6.25f, 0.01f);
  // Without an effect shown the raised scale falls back to 1 within three frames.
  plane->mPlaneData->DisablePowerEffect();
  Fly(3);
  EXPECT_FLOAT_EQ(vx::Time::timeScale(), 1.0f);
}

TEST_F(FlightFixture, CrashWaitCountsFiftyTwoFramesThenHandsOver) {
  Boot();
  StartRun();
  Fly(5);
  vx::GameObject* fly = plane->gameObject()->transform()->parent()->gameObject();
  Touch("Collider2");
  Fly(1);  // the crash is reported in this frame's physics step: first frame of the wait
  ASSERT_TRUE(pd->isPlayerDead);
  EXPECT_FLOAT_EQ(plane->waitToShowGameOver, 4.9f);
  const vx::Vec3 wreck = PlanePos();
  Fly(50);
  EXPECT_TRUE(fly->activeSelf()) << "still waiting after 51 frames";
  EXPECT_EQ(PlanePos(), wreck);  // a dead plane stays put
  EXPECT_EQ(pd->playerDeadCount, 0);
  Fly(1);
  EXPECT_FALSE(fly->activeSelf());
  EXPECT_TRUE(pd->showGameScore);
  EXPECT_EQ(pd->playerDeadCount, 1);
  EXPECT_FALSE(pd->mStartFly);
  EXPECT_GE(pd->lastScore1.distanceRun, 0);
}

TEST_F(FlightFixture, KeyboardSteeringOnDesktopTiltOnPhone) {
  struct Case {
    vx::DeviceProfile profile;
    bool mobile;
  };
  for (Case c : {Case{vx::DeviceProfile::Desktop, false}, Case{vx::DeviceProfile::Phone, true}}) {
    SCOPED_TRACE(c.mobile ? "phone" : "desktop");
    Boot(c.profile);
    StartRun();
    EXPECT_EQ(plane->useMobileTouch(), c.mobile);
    if (c.mobile)
      input->script().SetTilt(0.2f);
    else
      input->script().HoldKey(vx::KeyCode::RightArrow);
    Fly(40);
    // Both steer right and roll into the turn (negative z roll).
    EXPECT_GT(PlanePos().x, 1.0f);
    EXPECT_LT(plane->transform()->rotation().z, -0.05f);
    TearDown();
  }
}

TEST_F(FlightFixture, ArrowKeysChangeBandsOnDesktopOnly) {
  Boot();
  StartRun();
  input->script().PressKey(vx::KeyCode::UpArrow);
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Up_To_UpperLimit);
  TearDown();
  Boot(vx::DeviceProfile::Phone);
  StartRun();
  input->script().PressKey(vx::KeyCode::UpArrow);
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);
}

TEST_F(FlightFixture, SideLimitPushesTheTiltedPlaneBack) {
  Boot(vx::DeviceProfile::Phone);
  StartRun();
  // The left bound the plane touched earlier, now around it: steering further left is refused.
  vx::GameObject* left = Volume("Untagged", PlanePos() + vx::Vec3(0, 0, 30), {10, 10, 400});
  plane->m_LeftLimit = left->GetComponent<vx::Collider>();
  input->script().SetTilt(-0.3f);
  Fly(10);
  EXPECT_GT(PlanePos().x, 0.5f);  // pushed right at 10 units per second
  bool logged = false;
  for (auto& l : vx::LogBuffer::Get().Lines())
    if (l.rfind("xPos cant pass the Left Limit : ", 0) == 0) logged = true;
  EXPECT_TRUE(logged);
}

TEST_F(FlightFixture, NoTiltRollsLevelAndDriftsAlmostNothing) {
  Boot(vx::DeviceProfile::Phone);
  StartRun();
  input->script().SetTilt(0.00005f);
  Fly(60);
  EXPECT_NEAR(PlanePos().x, 0.00001f, 1e-5f);
  EXPECT_NEAR(plane->transform()->rotation().z, 0.0f, 1e-6f);
}

TEST_F(FlightFixture, BackKeyPausesOnPhoneAndSkipsTheFrame) {
  Boot(vx::DeviceProfile::Phone);
  StartRun();
  Fly(2);
  const vx::Vec3 before = PlanePos();
  input->script().PressKey(vx::KeyCode::Escape);
  Fly(1);
  EXPECT_TRUE(pd->gameIsPaused);
  EXPECT_EQ(PlanePos(), before);
}

}  // namespace
}  // namespace vxtest
