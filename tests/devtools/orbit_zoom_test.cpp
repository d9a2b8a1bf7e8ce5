// The orbit-zoom test camera: its target, the zoom and pitch limits, the proportional zoom step
// and angle clamping, driven by scripted mouse input in a headless engine.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "game/devtools/TestMouseOrbitZoom.h"

namespace {

using volarix::TestMouseOrbitZoom;

// Runs the orbit camera on scripted mouse and key input, frame by frame, and compares its
// requested values, its smoothed values and the real position of the camera. Make builds a camera
// and, unless told otherwise, a target at the origin. Requested values can be read right after the
// input frame, but the camera itself needs more frames to catch up, so the tests run on before
// they measure it. Tests that build several cameras destroy each one and run a frame before the
// next.
struct OrbitZoom : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::InputModule* input = nullptr;
  vx::GameObject* target = nullptr;
  TestMouseOrbitZoom* orbit = nullptr;
  void SetUp() override {
    engine = std::make_unique<vx::Engine>(vx::EngineConfig{});
    input = vx::InstallInput(*engine);
    // Parks the pointer and lets a frame pass, so that later movements are measured from this
    // point.
    input->script().MoveMouse({640, 360});
    engine->RunFrame();
  }
  void TearDown() override { engine.reset(); }
  // A camera at `at` looking at the origin, orbiting `target` there (or making its own).
  void Make(vx::Vec3 at, bool withTarget = true) {
    if (withTarget) target = vx::GameObject::Create("Target");
    vx::GameObject* cam = vx::GameObject::Create("Camera");
    // Kept inactive until the position, view direction and target are set. The component looks for
    // its target when it is activated, and without one it would make its own.
    cam->SetActive(false);
    cam->transform()->SetPosition(at);
    cam->transform()->LookAt(vx::Vec3(0));
    orbit = cam->AddComponent<TestMouseOrbitZoom>();
    if (withTarget) orbit->target = target;
    cam->SetActive(true);
  }
  vx::Transform* cam() const { return orbit->transform(); }
  // Measured from the two transforms, independent of the distances the component reports.
  float CamDistance() const { return vx::math::Distance(cam()->position(), orbit->target->transform()->position()); }
};

TEST_F(OrbitZoom, WithoutATargetOneIsMadeFiveUnitsAheadAndTheCameraStays) {
  vx::GameObject* go = vx::GameObject::Create("Camera");
  go->SetActive(false);
  go->transform()->SetPosition(vx::Vec3(1, 2, 3));
  go->transform()->SetEulerAngles(vx::Vec3(0, 90, 0));  // looking along +x
  orbit = go->AddComponent<TestMouseOrbitZoom>();
  go->SetActive(true);
  ASSERT_TRUE(orbit->target);
  EXPECT_EQ(orbit->target->name(), "Cam Target");
  EXPECT_EQ(vx::GameObject::Find("Cam Target"), orbit->target.get());
  // From (1, 2, 3), five units along +x lead to (6, 2, 3).
  vx::Vec3 t = orbit->target->transform()->position();
  EXPECT_NEAR(t.x, 6, 1e-4f);
  EXPECT_NEAR(t.y, 2, 1e-4f);
  EXPECT_NEAR(t.z, 3, 1e-4f);
  EXPECT_NEAR(orbit->distance, 5, 1e-4f);
  engine->RunFrames(120);
  vx::Vec3 p = go->transform()->position();
  EXPECT_NEAR(p.x, 1, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, 3, 1e-4f);
  // Shown again, it measures against the target it has and makes no second one.
  go->SetActive(false);
  go->SetActive(true);
  int targets = 0;
  // Counts over all roots, because Find returns a single object and would not reveal a second
  // target.
  engine->ForEachRoot([&](vx::GameObject* r) { targets += r->name() == "Cam Target"; });
  EXPECT_EQ(targets, 1);
}

TEST_F(OrbitZoom, ScrollingStopsAtTheZoomLimits) {
  struct Case {
    float notchesPerFrame;
    float limit;
  };
  for (Case k : {Case{5, 0.6f}, Case{-5, 20}}) {
    SCOPED_TRACE(k.notchesPerFrame);
    Make(vx::Vec3(0, 0, -5));
    // The second argument is the frame counted from now, so the whole series is queued before the
    // engine runs. At 5 notches a step is 0.5 × 1/60 × 40, a third of the distance, so the limit
    // is reached long before frame 120.
    for (int i = 0; i < 120; ++i) input->script().Scroll(k.notchesPerFrame, i);
    engine->RunFrames(120);
    EXPECT_FLOAT_EQ(orbit->requestedDistance(), k.limit);
    engine->RunFrames(240);  // the smoothing catches up
    EXPECT_NEAR(orbit->smoothedDistance(), k.limit, 1e-3f);
    EXPECT_NEAR(CamDistance(), k.limit, 1e-3f);
    vx::Destroy(orbit->gameObject());
    vx::Destroy(target);
    engine->RunFrame();
  }
}

TEST_F(OrbitZoom, AScrollStepIsInProportionToTheDistance) {
  // 7.5 notches read as 0.75 on the wheel axis; × 1/60 s × 40 = 0.5 of the distance.
  struct Case {
    float start, notches, requested;
  };
  // The last two cases run into the limits: 1 would go to 0.5 and stops at 0.6, 16 would go to 24
  // and stops at 20.
  const Case cases[] = {{10, 7.5f, 5}, {2, 7.5f, 1}, {4, -7.5f, 6}, {1, 7.5f, 0.6f}, {16, -7.5f, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start);
    Make(vx::Vec3(0, 0, -k.start));
    input->script().Scroll(k.notches);
    engine->RunFrame();
    EXPECT_NEAR(orbit->requestedDistance(), k.requested, 1e-4f);
    vx::Destroy(orbit->gameObject());
    vx::Destroy(target);
    engine->RunFrame();
  }
}

TEST_F(OrbitZoom, AltControlAndTheMiddleButtonZoomWithTheMouseInsteadOfOrbiting) {
  Make(vx::Vec3(0, 0, -10));
  float x = orbit->orbitX(), y = orbit->orbitY();
  input->script().HoldKey(vx::KeyCode::LeftAlt);
  input->script().HoldKey(vx::KeyCode::LeftControl);
  input->script().MouseButton(2, true);
  // Moved one frame after the keys and button go down, so they are already held when the movement
  // is read. That is why two frames are run.
  input->script().MoveMouse({640, 420}, 1);  // 60 pixels up: "Mouse Y" reads 6
  engine->RunFrames(2);
  // 10 + 10 × (6 × 1/60 × 40 × −0.125) = 5
  EXPECT_NEAR(orbit->requestedDistance(), 5, 1e-4f);
  EXPECT_EQ(orbit->orbitX(), x);
  EXPECT_EQ(orbit->orbitY(), y);
}

TEST_F(OrbitZoom, OrbitingVerticallyStopsAtTheLimits) {
  struct Case {
    float pixelsPerFrame;  // pointer movement, y up
    float limit;
  };
  // Moving the pointer up lowers the angle, moving it down raises it.
  for (Case k : {Case{80, -80}, Case{-80, 80}}) {
    SCOPED_TRACE(k.limit);
    Make(vx::Vec3(0, 0, -6));
    input->script().MouseButton(2, true);
    for (int i = 1; i <= 60; ++i) input->script().MoveMouse({640, 360 + k.pixelsPerFrame * i}, i);
    engine->RunFrames(61);
    EXPECT_FLOAT_EQ(orbit->orbitY(), k.limit);
    // Held still, the camera turns on towards the limit and keeps its distance.
    engine->RunFrames(300);
    // The angle between the view direction and its level projection has no sign, so 80 is expected
    // at both limits.
    float pitch =
        vx::math::Angle(cam()->forward(), vx::math::Normalized(vx::Vec3(cam()->forward().x, 0, cam()->forward().z)));
    EXPECT_NEAR(pitch, 80, 0.5f);
    EXPECT_NEAR(CamDistance(), 6, 1e-3f);
    // The button is released a frame before the pointer returns, so the way back does not turn the
    // camera and the next case starts from the middle.
    input->script().MouseButton(2, false);
    input->script().MoveMouse({640, 360}, 1);
    engine->RunFrames(2);
    vx::Destroy(orbit->gameObject());
    vx::Destroy(target);
    engine->RunFrame();
  }
}

TEST_F(OrbitZoom, ClampAngleWrapsOnceAcrossPlusOrMinus360ThenClamps) {
  struct Case {
    float angle, min, max, result;
  };
  // One turn is added or taken off only beyond 360, so exactly 360 stays. -370 becomes -10, but
  // -730 becomes -370 and is not wrapped again; the wide limits let that show.
  const Case cases[] = {
      {-370, -80, 80, -10},      {370, -80, 80, 10},      {100, -80, 80, 80},
      {-100, -80, 80, -80},      {360, -1000, 1000, 360}, {-360, -1000, 1000, -360},
      {-730, -1000, 1000, -370}, {725, -1000, 1000, 365}, {45, -80, 80, 45},
  };
  for (const Case& k : cases) EXPECT_EQ(TestMouseOrbitZoom::ClampAngle(k.angle, k.min, k.max), k.result) << k.angle;
}

}  // namespace
