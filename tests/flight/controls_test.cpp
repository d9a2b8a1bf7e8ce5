// Swipes, the gun and the bullet, and the power blink.
#include "game/flight/BulletScript.h"
#include "tests/flight/flight_fixture.h"

namespace vxtest {
namespace {

int CountRoots(vx::Engine& e, const std::string& name, bool underPlane, ToonPlane* plane) {
  int n = 0;
  if (underPlane) {
    vx::Transform* t = plane->m_Player->transform();
    for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->name() == name;
    return n;
  }
  e.ForEachRoot([&](vx::GameObject* g) { n += g->name() == name; });
  return n;
}

TEST_F(FlightFixture, SwipeThresholdsAndGestures) {
  struct Case {
    const char* what;
    vx::Vec2 to;  // from (640, 300)
    bool onlyUpDown;
    ToonPlane::FlyArea expected;
  };
  const Case cases[] = {
      {"25 pixels up is not a swipe", {640, 325}, true, ToonPlane::Flying_Below},
      {"26 pixels up climbs", {640, 326}, true, ToonPlane::Fly_Up_To_UpperLimit},
      {"30 up and 40 right is judged vertically", {680, 330}, true, ToonPlane::Fly_Up_To_UpperLimit},
      {"the same drag judged horizontally does nothing", {680, 330}, false, ToonPlane::Flying_Below},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartRun();
    auto* swipe = vx::FindObjectOfType<volarix::SwipeDetector>();
    ASSERT_NE(swipe, nullptr);
    swipe->considerOnlyUpDownSwipe = c.onlyUpDown;
    input->script().MoveMouse({640, 300});
    input->script().MouseButton(0, true, 1);
    input->script().MoveMouse(c.to, 3);
    Fly(2);
    EXPECT_TRUE(swipe->activeInput());  // the press frame never swipes
    EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);
    Fly(3);
    EXPECT_EQ(plane->mFlyArea, c.expected);
    TearDown();
  }
}

TEST_F(FlightFixture, ReleasedGestureStaysOpenUntilItSwipes) {
  Boot();
  StartRun();
  plane->SwipeUp();
  Fly(1);
  auto* swipe = vx::FindObjectOfType<volarix::SwipeDetector>();
  // 20 pixels down and release: nothing, the gesture stays open...
  input->script().Swipe({100, 400}, {100, 380}, 4);
  Fly(8);
  EXPECT_TRUE(swipe->activeInput());
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Up_To_UpperLimit);
  // ...and a later pointer position 26 below the press point, without a new press, descends.
  input->script().MoveMouse({100, 374});
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Down_To_BelowLimit);
  EXPECT_FALSE(swipe->activeInput());
}

TEST_F(FlightFixture, GunRateOfFireInGameTime) {
  Boot();
  StartRun();
  Fly(30);
  plane->fireBullet();
  EXPECT_EQ(CountRoots(*engine, "Bullet(Clone)", true, plane), 1);
  engine->RunFor(0.2f);
  plane->fireBullet();  // dropped, not queued
  EXPECT_EQ(CountRoots(*engine, "Bullet(Clone)", true, plane), 1);
  engine->RunFor(0.11f);  // 0.31 after the first
  plane->fireBullet();
  EXPECT_EQ(CountRoots(*engine, "Bullet(Clone)", true, plane), 2);
  // The bullet leaves the muzzle forwards, faster than the plane.
  vx::GameObject* b = plane->m_Player->transform()->Find("Bullet(Clone)")->gameObject();
  const float rel0 = b->transform()->position().z - PlanePos().z;
  Fly(10);
  EXPECT_GT(b->transform()->position().z - PlanePos().z, rel0 + 1.0f);
}

TEST_F(FlightFixture, GunIsSilentDuringTheCrashWait) {
  Boot();
  StartRun();
  Fly(30);
  Touch("Collider2");
  Fly(1);
  plane->fireBullet();
  EXPECT_EQ(CountRoots(*engine, "Bullet(Clone)", true, plane), 0);
}

TEST_F(FlightFixture, BulletBlowsUpOnlyCollider1) {
  Boot();
  StartRun();
  Fly(30);
  // Obstacles well ahead and out of the plane's way, the bullet's path crossing them.
  plane->fireBullet();
  vx::GameObject* b = plane->m_Player->transform()->Find("Bullet(Clone)")->gameObject();
  vx::Ref<vx::GameObject> bullet = b;
  vx::Ref<vx::GameObject> hard = Volume("Collider2", b->transform()->position() + vx::Vec3(0, 0, 0.05f), {2, 2, 0.2f});
  Fly(1);
  EXPECT_TRUE(hard);
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("OnTriggerEnter - Collider2"));
  vx::Ref<vx::GameObject> soft = Volume("Collider1", b->transform()->position() + vx::Vec3(0, 0, 0.05f), {2, 2, 0.2f});
  Fly(1);
  EXPECT_FALSE(soft);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(CountRoots(*engine, "BulletExplosion(Clone)", false, plane), 1);
  EXPECT_FALSE(pd->isPlayerDead) << "the plane itself was kept clear of the obstacles";
}

TEST_F(FlightFixture, ShieldBlinksThroughItsLastTwoSeconds) {
  Boot();
  StartRun();
  Fly(1);
  Pickup("PowerShield");
  Fly(1);
  volarix::PlaneData* data = plane->mPlaneData.get();
  vx::GameObject* shield = data->shieldEffect.get();
  pd->powerRemainingTimer = 10.5f;  // the HUD would lower it; hold it above the threshold
  Fly(20);
  EXPECT_TRUE(shield->activeSelf());
  // At the threshold the effect flips every 0.1 s of game time.
  pd->powerRemainingTimer = 10;
  int flips = 0;
  bool last = shield->activeSelf();
  for (int i = 0; i < 60; ++i) {
    Fly(1);
    if (shield->activeSelf() != last) ++flips;
    last = shield->activeSelf();
  }
  EXPECT_GE(flips, 8);
  EXPECT_LE(flips, 10);
  // A magnet never blinks.
  Pickup("PowerMagnet");
  Fly(1);
  pd->powerRemainingTimer = 2;
  Fly(30);
  EXPECT_TRUE(data->magnetEffect->activeSelf());
}

}  // namespace
}  // namespace vxtest
