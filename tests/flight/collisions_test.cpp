// What the plane's volumes report: obstacles, protection, side bounds, coins, pickups, bands.
#include "engine/core/log.h"
#include "game/course/MyPrefab.h"
#include "game/flight/ShowTutorial.h"
#include "tests/flight/flight_fixture.h"

namespace vxtest {
namespace {

TEST_F(FlightFixture, ObstacleRulesByTagDistanceAndPower) {
  struct Case {
    const char* what;
    const char* tag;
    PlayerData::Player_Power power;
    float margin;
    float distance;
    bool crashes;
  };
  const Case cases[] = {
      {"Collider1 in the first 10 units is ignored", "Collider1", PlayerData::Power_None, 0, 9.9f, false},
      {"Collider1 after 10 units", "Collider1", PlayerData::Power_None, 0, 10.1f, true},
      {"Collider2 at once", "Collider2", PlayerData::Power_None, 0, 0.5f, true},
      {"Dragon", "Dragon", PlayerData::Power_None, 0, 50, true},
      {"shield", "Collider3", PlayerData::Power_Shield, 0, 50, false},
      {"autopilot", "Dragon", PlayerData::Power_AutoPilot, 0, 50, false},
      {"fly bonus", "Collider2", PlayerData::Power_FlyBonus, 0, 50, false},
      {"magnet does not protect", "Collider2", PlayerData::Power_Magnet, 0, 50, true},
      {"nitro does not protect", "Collider2", PlayerData::Power_Nitrox, 0, 50, true},
      {"margin above 0.1", "Collider2", PlayerData::Power_None, 0.11f, 50, false},
      {"margin at 0.1", "Collider2", PlayerData::Power_None, 0.1f, 50, true},
      {"side bound under shield", "LeftBound", PlayerData::Power_Shield, 4, 50, true},
      {"right bound", "RightBound", PlayerData::Power_AutoPilot, 0, 50, true},
      {"markers", "StartBound", PlayerData::Power_None, 0, 50, false},
      {"unknown tag", "Cloud", PlayerData::Power_None, 0, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartRun();
    Fly(1);
    pd->playerPower = c.power;
    pd->safeMarginAfterPowerEnds = c.margin;
    pd->curDistanceCounter = c.distance;
    vx::GameObject* v = Volume(c.tag, PlanePos(), {4, 4, 4});
    Fly(1);  // reported in the physics step, before the flight step counts anything down
    EXPECT_EQ(pd->isPlayerDead, c.crashes);
    if (c.crashes) {
      EXPECT_FLOAT_EQ(plane->waitToShowGameOver, 4.9f);
      EXPECT_EQ(plane->mCrashType, ToonPlane::Crash_Collider_Middle);
    }
    if (std::string(c.tag) == "LeftBound") {
      EXPECT_EQ(plane->m_LeftLimit.get(), v->GetComponent<vx::Collider>());
    }
    TearDown();
  }
}

TEST_F(FlightFixture, ShieldMarginExpiresAfterAboutPointSevenEightSeconds) {
  Boot();
  StartRun();
  Fly(1);
  pd->PowerActivated(PlayerData::Power_Shield);
  plane->mPlaneData->ActivatePowerEffect(PlayerData::Power_Shield);
  pd->powerRemainingTimer = 0;  // as the HUD leaves it when the time is up
  Fly(1);
  ASSERT_EQ(pd->playerPower, PlayerData::Power_None);
  ASSERT_FLOAT_EQ(pd->safeMarginAfterPowerEnds, 4.0f - 5.0f / 60.0f);
  int frames = 1;
  while (pd->safeMarginAfterPowerEnds > 0.1f) {
    Fly(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, 0.78f, 1.0f / 60.0f);
  Touch("Collider2");
  Fly(1);
  EXPECT_TRUE(pd->isPlayerDead);
}

TEST_F(FlightFixture, MagnetEndsWithoutMarginAfterFifteenSeconds) {
  Boot();
  StartRun();
  Fly(1);
  vx::Ref<vx::GameObject> root = Pickup("PowerMagnet");
  Fly(1);
  EXPECT_FALSE(root);  // the pickup's root is gone
  EXPECT_EQ(pd->playerPower, PlayerData::Power_Magnet);
  volarix::PlaneData* data = plane->mPlaneData.get();
  EXPECT_TRUE(data->magnetCollider->activeSelf());
  EXPECT_EQ(data->currentActivatedPower, data->magnetEffect);
  engine->RunFor(15.1f);  // the HUD is not in this scene: count the timer down as it would
  EXPECT_TRUE(data->magnetCollider->activeSelf());
  pd->powerRemainingTimer = 0;
  Fly(1);
  EXPECT_EQ(pd->playerPower, PlayerData::Power_None);
  EXPECT_FALSE(data->magnetCollider->activeSelf());
  EXPECT_FALSE(data->magnetEffect->activeSelf());
  EXPECT_FLOAT_EQ(pd->safeMarginAfterPowerEnds, 0.0f);
}

TEST_F(FlightFixture, CoinsCountAlsoDuringTheCrashWait) {
  Boot();
  StartRun();
  Fly(1);
  Touch("GoldCoin");
  Fly(1);
  EXPECT_EQ(pd->curScore.coins, 1);
  Touch("Collider2");
  Fly(1);
  ASSERT_TRUE(pd->isPlayerDead);
  vx::GameObject* coin = Touch("GoldCoin");
  vx::Ref<vx::GameObject> ref = coin;
  Fly(1);
  EXPECT_EQ(pd->curScore.coins, 2);
  EXPECT_FALSE(ref);  // collected coins are destroyed
  Fly(60);
  EXPECT_EQ(pd->lastScore1.coins, 2);  // the results are taken at the end of the wait
}

TEST_F(FlightFixture, SecondObstacleDuringTheWaitPlacesAnotherExplosionAndRestartsTheCountdown) {
  Boot();
  StartRun();
  Fly(1);
  Touch("Collider2");
  Fly(20);
  EXPECT_NEAR(plane->waitToShowGameOver, 3.0f, 1e-4f);
  Touch("Collider3");
  Fly(1);
  EXPECT_FLOAT_EQ(plane->waitToShowGameOver, 4.9f);
  int explosions = 0;
  engine->ForEachRoot([&](vx::GameObject* g) { explosions += g->name() == "Explosion(Clone)"; });
  EXPECT_EQ(explosions, 2);
}

TEST_F(FlightFixture, PickupReplacesTheActivePowerAndIsTakenOnce) {
  Boot();
  StartRun(PlayerData::Plane_5);
  Fly(1);
  Pickup("PowerNitrox");
  Fly(1);
  EXPECT_FLOAT_EQ(vx::Time::timeScale(), 1.25f);
  EXPECT_FLOAT_EQ(pd->powerRemainingTimer, 145);
  // A shield taken during the nitro: new timer, new effect, one more bonus point, scale 1.
  Pickup("PowerShield");
  Fly(1);
  volarix::PlaneData* data = plane->mPlaneData.get();
  EXPECT_EQ(pd->playerPower, PlayerData::Power_Shield);
  EXPECT_FLOAT_EQ(pd->powerRemainingTimer, 115);
  EXPECT_EQ(pd->curScore.bonus, 2);
  EXPECT_FLOAT_EQ(vx::Time::timeScale(), 1.0f);
  EXPECT_EQ(data->currentActivatedPower, data->shieldEffect);
  EXPECT_FALSE(data->nitroxEffect->activeSelf());
  // The fly bonus reaches both the body and the collector volume in one step: one pickup.
  Pickup("PowerFlyBonus");
  Fly(1);
  EXPECT_EQ(pd->curScore.bonus, 3);
  EXPECT_EQ(vx::LogBuffer::Get().Count("PowerFlyBonus"), 1u);
  EXPECT_FLOAT_EQ(pd->powerRemainingTimer, 100);
}

TEST_F(FlightFixture, FlyBonusClimbsToFiftyThenDescendsWhenItEnds) {
  Boot();
  StartRun();
  Fly(1);
  Pickup("PowerFlyBonus");
  Fly(1);
  ASSERT_EQ(pd->playerPower, PlayerData::Power_FlyBonus);
  engine->RunFor(4.0f);
  EXPECT_GT(PlanePos().y, 50.0f);
  EXPECT_LT(PlanePos().y, 51.0f);  // pulled back towards 50 every frame it is above
  pd->powerRemainingTimer = 0;
  Fly(1);
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Down_To_BelowLimit);
  engine->RunFor(4.0f);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);
}

TEST_F(FlightFixture, BandBoundsSettleOnlyAMatchingClimbOrDescent) {
  Boot();
  StartRun();
  Fly(1);
  Touch("UpperBound");
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);  // holding: nothing
  plane->SwipeUp();
  Touch("UpperBound");
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_High);
  plane->SwipeDown();
  Touch("LowerBound");
  Fly(1);
  EXPECT_EQ(plane->mFlyArea, ToonPlane::Flying_Below);
}

TEST_F(FlightFixture, AutopilotPickupStartsThePathOfItsCoursePiece) {
  Boot();
  StartRun();
  Fly(1);
  // A piece without a path: the pickup is taken, no power starts.
  vx::GameObject* bare = vx::GameObject::Create("Piece");
  bare->SetTag("MyPrefab_ParentSet");
  bare->AddComponent<volarix::MyPrefab>();
  Pickup("PowerAutoPilot", bare->transform());
  Fly(1);
  EXPECT_EQ(pd->playerPower, PlayerData::Power_None);
  // A piece naming path 0 and keeping the flight camera.
  vx::GameObject* piece = vx::GameObject::Create("Piece");
  piece->SetTag("MyPrefab_ParentSet");
  auto* prefab = piece->AddComponent<volarix::MyPrefab>();
  prefab->autoPathAnimIndex = 0;
  prefab->changeCameraIndex = 0;
  Pickup("PowerAutoPilot", piece->transform());
  Fly(1);
  EXPECT_EQ(pd->playerPower, PlayerData::Power_AutoPilot);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("Playing Animator -->"));
  // Obstacles are harmless while it plays.
  Touch("Collider2");
  Fly(1);
  EXPECT_FALSE(pd->isPlayerDead);
}

TEST_F(FlightFixture, TutorialTriggerShowsItsCaptionAndCompletesTheTutorial) {
  Boot();
  pd->updateShowTutorial(0);
  StartRun();
  Fly(1);
  vx::GameObject* trigger = Touch("TutorialCollider");
  auto* tut = trigger->AddComponent<volarix::ShowTutorial>();
  tut->textArrayIndex = 1;
  tut->duration = 1;
  tut->tutorialEnds = true;
  Fly(1);
  EXPECT_TRUE(plane->mTutorialTextSet[1]->activeSelf());
  EXPECT_EQ(pd->showTutorial, 1);
  engine->RunFor(1.0f);
  EXPECT_FALSE(plane->mTutorialTextSet[1]->activeSelf());
  // A caption that comes while another is still up replaces it and keeps its full time.
  auto show = [&](int index, float duration) {
    vx::GameObject* t = Touch("TutorialCollider");
    auto* c = t->AddComponent<volarix::ShowTutorial>();
    c->textArrayIndex = index;
    c->duration = duration;
    Fly(1);
  };
  // The tutorial is completed now: the course's own tutorial pieces, whose first caption comes
  // early in a run, give way to the test's piece, so only the test's triggers show captions.
  vx::GameObject::FindWithTag("GameManager")->GetComponent<volarix::ObjectCreator>()->destroyAndClearAllList();
  show(0, 1.0f);
  engine->RunFor(0.5f);
  show(1, 1.0f);
  EXPECT_FALSE(plane->mTutorialTextSet[0]->activeSelf());
  EXPECT_TRUE(plane->mTutorialTextSet[1]->activeSelf());
  engine->RunFor(0.75f);  // past where the first caption's timer would have ended
  EXPECT_TRUE(plane->mTutorialTextSet[1]->activeSelf());
  engine->RunFor(0.5f);
  EXPECT_FALSE(plane->mTutorialTextSet[1]->activeSelf());
  // An index past the end shows nothing and schedules nothing.
  trigger = Touch("TutorialCollider");
  trigger->AddComponent<volarix::ShowTutorial>()->textArrayIndex = 7;
  Fly(1);
  EXPECT_FALSE(plane->IsInvoking("setTextObjectToInActive"));
}

}  // namespace
}  // namespace vxtest
