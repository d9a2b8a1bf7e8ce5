// Autopilot paths and their cameras; the intro path; the showcase.
#include "engine/render/camera.h"
#include "game/camera/CameraCallbacks.h"
#include "game/camera/PlaneAnimator.h"
#include "game/course/MyPrefab.h"
#include "tests/flight/flight_fixture.h"

namespace vxtest {
namespace {

// Adds to a started run one hand-made course piece, whose MyPrefab fields tell the path manager
// which path and camera to use. A test sets those fields, calls Play, and then either ends the
// path itself or lets frames carry it to its end.
struct PathFixture : FlightFixture {
  volarix::GamePathAnimationManager* paths = nullptr;
  vx::GameObject* piece = nullptr;
  volarix::MyPrefab* prefab = nullptr;

  // Called by the tests rather than run as SetUp, because one test boots several times in its loop
  // and the intro test must prepare its object before the run starts. Each call fetches the
  // pointers again, since those from an earlier boot do not outlive TearDown.
  void Start() {
    Boot();
    StartRun();
    Fly(1);
    paths = vx::GameObject::FindWithTag("PathAnimManager")->GetComponent<volarix::GamePathAnimationManager>();
    piece = vx::GameObject::Create("Piece");
    piece->SetTag("MyPrefab_ParentSet");
    prefab = piece->AddComponent<volarix::MyPrefab>();
  }
  bool Play() { return paths->PlayAnimationIfMatched(piece, PlanePos(), plane->m_PlayerSpeed); }
  vx::GameObject* FlightCamera() { return paths->mainCamera->gameObject(); }
  // The camera that changeCameraIndex 1 switches to; index 0 leaves the flight camera on.
  vx::GameObject* SideCamera() { return paths->animCameraList[1]->gameObject(); }
};

// Calls the end handler directly, with no frame in between, so the plane is still at the height
// the test gave it. That height alone decides the band: 30 gives high, 10 normal and 0 below.
TEST_F(PathFixture, AutopilotEndRestoresCameraTimeScaleAndBand) {
  struct Case {
    int camera;
    float height;  // where the plane is when the path ends
    ToonPlane::FlyArea band;
  };
  for (Case c : {Case{1, 30, ToonPlane::Flying_High}, Case{0, 10, ToonPlane::Flying_Normal},
                 Case{1, 0, ToonPlane::Flying_Below}}) {
    SCOPED_TRACE(c.camera);
    Start();
    prefab->autoPathAnimIndex = 0;
    prefab->changeCameraIndex = c.camera;
    prefab->cameraSpeed = 0.5f;
    ASSERT_TRUE(Play());
    pd->PowerActivated(PlayerData::Power_AutoPilot);
    // Set after Play, so that the return to 1 checked below can only come from the end of the
    // path.
    vx::Time::SetTimeScale(0.5f);
    EXPECT_EQ(FlightCamera()->activeSelf(), c.camera == 0);
    EXPECT_EQ(SideCamera()->activeSelf(), c.camera == 1);
    EXPECT_TRUE(paths->autoBG_effect->activeSelf());
    vx::Vec3 p = PlanePos();
    p.y = c.height;
    plane->m_Player->transform()->SetPosition(p);
    // A climbing state that none of the cases expects, so a handler that left the band alone would
    // fail all three.
    plane->mFlyArea = ToonPlane::Fly_Up_To_UpperLimit;
    paths->OnAnimationFinished();
    EXPECT_TRUE(FlightCamera()->activeSelf());
    EXPECT_FALSE(SideCamera()->activeSelf());
    EXPECT_FALSE(paths->autoBG_effect->activeSelf());
    EXPECT_FLOAT_EQ(vx::Time::timeScale(), 1.0f);
    EXPECT_EQ(plane->mFlyArea, c.band);
    EXPECT_EQ(pd->playerPower, PlayerData::Power_None);
    EXPECT_FLOAT_EQ(pd->safeMarginAfterPowerEnds, 4.0f);
    // Ends this case's world before the next Start. The framework calls TearDown once more after
    // the last case, so it has to bear being run twice.
    TearDown();
  }
}

// Here the end comes from the animator as frames run, not from a direct call. The path takes over
// the plane's own speed, and its end clears both the current animator and the power.
TEST_F(PathFixture, PathPlaysToItsEndAndEndsThePower) {
  Start();
  prefab->autoPathAnimIndex = 0;
  prefab->changeCameraIndex = 0;
  ASSERT_TRUE(Play());
  pd->PowerActivated(PlayerData::Power_AutoPilot);
  vx::PathAnimator* pa = paths->currentPathAnimator();
  ASSERT_NE(pa, nullptr);
  EXPECT_FLOAT_EQ(pa->pathSpeed, plane->m_PlayerSpeed);
  // 60 units at about 124 per second: done within a second.
  engine->RunFor(1.0f);
  EXPECT_EQ(paths->currentPathAnimator(), nullptr);
  EXPECT_EQ(pd->playerPower, PlayerData::Power_None);
}

// A false result does not mean that nothing changed: an index past the list keeps the shield,
// while an empty entry also returns false but has already ended the power.
TEST_F(PathFixture, RejectedAndEmptyEntries) {
  Start();
  prefab->autoPathAnimIndex = 5;  // past the list: nothing touched
  pd->PowerActivated(PlayerData::Power_Shield);
  EXPECT_FALSE(Play());
  EXPECT_EQ(pd->playerPower, PlayerData::Power_Shield);
  EXPECT_FALSE(paths->PlayAnimationIfMatched(nullptr, PlanePos(), 100));
  prefab->autoPathAnimIndex = 1;  // an empty entry runs the end at once
  EXPECT_FALSE(Play());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("NO Animation"));
  EXPECT_EQ(pd->playerPower, PlayerData::Power_None);
}

TEST_F(PathFixture, SecondAutopilotReplacesThePlayingPath) {
  Start();
  prefab->autoPathAnimIndex = 0;
  prefab->changeCameraIndex = 0;
  ASSERT_TRUE(Play());
  // Held as Ref, which tests false once its target is destroyed; a raw pointer could not show that
  // the component went while its object stayed.
  vx::Ref<vx::PathAnimator> first = paths->currentPathAnimator();
  vx::Ref<vx::GameObject> firstObject = first->gameObject();
  ASSERT_TRUE(Play());
  Fly(1);
  EXPECT_FALSE(first);       // the old animator is gone without reporting its end...
  EXPECT_TRUE(firstObject);  // ...its object stays
  EXPECT_NE(paths->currentPathAnimator(), nullptr);
}

TEST_F(PathFixture, IntroPathHoldsThePlaneUntilItEnds) {
  Boot();
  // An intro object on the controller: the plane waits for its path.
  auto* intro = vx::GameObject::Create("Intro");
  // Inactive while it is built, so the path has its points and speed before anything can play it.
  intro->SetActive(false);
  auto* cp = intro->AddComponent<vx::CameraPath>();
  cp->interpolation = vx::PathInterpolation::Linear;
  cp->points = {vx::PathPoint{{0, 2, -5}, vx::math::Identity()}, vx::PathPoint{{0, 2, 5}, vx::math::Identity()}};
  cp->Invalidate();
  // The points lie 10 units apart, so at speed 10 the intro lasts one second: still playing at 0.5
  // s, over at 1.1 s. The check at 3.2 s then falls just after the two further seconds.
  intro->AddComponent<vx::PathAnimator>()->pathSpeed = 10;
  vx::GameObject* fly = nullptr;
  engine->ForEachRoot([&](vx::GameObject* g) {
    if (g->name() == "FlyRoot") fly = g;
  });
  ASSERT_NE(fly, nullptr);
  // Must be set before StartRun, which without an intro object starts the flight at once.
  fly->transform()->Find("PlayerParent")->gameObject()->GetComponent<ToonPlane>()->startCameraAnimation = intro;
  StartRun();
  EXPECT_FALSE(pd->mStartFly);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("startCameraAnimation"));
  const vx::Vec3 start = PlanePos();
  engine->RunFor(0.5f);
  EXPECT_EQ(PlanePos(), start);
  EXPECT_FLOAT_EQ(pd->curDistanceCounter, 0);
  engine->RunFor(0.6f);
  EXPECT_TRUE(pd->mStartFly);
  engine->RunFor(2.1f);
  EXPECT_FALSE(intro->activeSelf());  // hidden two seconds after the flight began
  // A second run plays it again and starts the flight once.
  gsm->ShowMainScreen();
  StartRun();
  EXPECT_FALSE(pd->mStartFly);
  engine->RunFor(1.1f);
  EXPECT_TRUE(pd->mStartFly);
  EXPECT_EQ(plane->IsInvoking("DestroyStartMountains"), true);
}

// At 60 frames a second a tenth is six frames, so the checks after five and seven stand on either
// side of it. The last one shows that the call does not repeat.
TEST_F(FlightFixture, CameraCallbackStartsTheFlightOnceATenthLater) {
  Boot();
  auto* go = vx::GameObject::Create("Callbacks");
  auto* cb = go->AddComponent<volarix::CameraCallbacks>();
  pd->mStartFly = false;
  cb->start_camera_anim_ends();
  Fly(5);
  EXPECT_FALSE(pd->mStartFly);
  Fly(2);
  EXPECT_TRUE(pd->mStartFly);
  EXPECT_FALSE(cb->IsInvoking());
}

TEST_F(FlightFixture, ShowcaseCyclesItsPathsAndPutsThePlaneBack) {
  Boot();
  // Stores a straight path of the given length under a resource name. At speed 10, lengths 2 and 3
  // play for 0.2 and 0.3 seconds, about 12 and 18 frames.
  auto put = [](const char* path, float len) {
    nlohmann::json j = nlohmann::json::parse(R"({"name": "Show", "components": [
       {"type": "CameraPath", "interpolation": 1, "points": [{"position": [0, 0, 0]}, {"position": [0, 0, 1]}]},
       {"type": "PathAnimator", "pathSpeed": 10}]})");
    j["components"][0]["points"][1]["position"] = {0, 0, len};
    vx::Resources::Put(path, vx::BuildTree(j, path));
  };
  put("test/show_0", 2);
  put("test/show_1", 3);
  auto* model = vx::GameObject::Create("ShowPlane");
  model->transform()->SetPosition({5, 1, 0});
  auto* host = vx::GameObject::Create("Showcase");
  // Kept inactive until the model and the path list are filled in, as the showcase begins playing
  // once it is active.
  host->SetActive(false);
  auto* sc = host->AddComponent<volarix::PlaneAnimator>();
  sc->mPlane1 = model;
  sc->PathAnimatorList = {vx::Resources::Load("test/show_0"), vx::Resources::Load("test/show_1")};
  host->SetActive(true);
  Fly(1);
  EXPECT_EQ(sc->nextIndex(), 1);
  Fly(5);
  EXPECT_NE(model->transform()->position(), vx::Vec3(5, 1, 0));  // flown along path 0
  std::vector<int> order;
  int last = sc->nextIndex();
  for (int i = 0; i < 200; ++i) {
    Fly(1);
    if (sc->nextIndex() != last) {
      // Records the value being left, not the new one. nextIndex is one ahead of the path in play:
      // 1 during path 0, then 2 during path 1, which is past the two-entry list, then 1 again as
      // path 0 restarts. The recorded order is therefore 1, 2, 1.
      order.push_back(last);
      last = sc->nextIndex();
    }
  }
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], 1);  // path 1 played after path 0, then 0 again
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 1);
  EXPECT_GE(vx::LogBuffer::Get().Count("PlayAnimation - OnAnimationFinished"), 3u);
}

}  // namespace
}  // namespace vxtest
