// The run-state operations of the player record: difficulty steps and powers.
#include "record_fixture.h"

using volarix::PlayerData;
using vxtest::RecordFixture;

// Ten marks make one step: regularSpeed goes from 24 to 26, speedLeftRight stays 100 above it, and
// speedChanger starts again at 0 while levelChanger keeps its count. The 110 marks so far would be
// eleven steps, 24 + 22 = 46, so ending at 36 shows the cap.
TEST_F(RecordFixture, DifficultyStepsEveryTenMarksUpTo36) {
  PlayerData* pd = Load();
  // A fresh record holds 0 here, and with 0 the marks are not counted at all.
  pd->showTutorial = 1;
  pd->powerRemainingTimer = 50;
  for (int i = 0; i < 9; ++i) pd->Crossed50Meters();
  EXPECT_EQ(pd->regularSpeed, 24.0f);
  EXPECT_FALSE(pd->addPowerUpObstacles);
  pd->Crossed50Meters();
  EXPECT_EQ(pd->regularSpeed, 26.0f);
  EXPECT_FLOAT_EQ(pd->speedUpDown, 26.0f);
  EXPECT_EQ(pd->speedLeftRight, 126.0f);
  EXPECT_EQ(pd->speedChanger, 0);
  EXPECT_EQ(pd->levelChanger, 10);
  for (int i = 0; i < 100; ++i) pd->Crossed50Meters();
  EXPECT_EQ(pd->regularSpeed, 36.0f);
  EXPECT_FLOAT_EQ(pd->speedUpDown, 36.0f);
  EXPECT_EQ(pd->speedLeftRight, 136.0f);
  pd->powerRemainingTimer = 10;
  pd->Crossed50Meters();
  EXPECT_TRUE(pd->addPowerUpObstacles);
}

TEST_F(RecordFixture, NoDifficultyStepDuringTheTutorial) {
  PlayerData* pd = Load();
  // Twenty counted marks would give 28, so the checks below mean something only if the record
  // really starts at 0.
  ASSERT_EQ(pd->showTutorial, 0);
  for (int i = 0; i < 20; ++i) pd->Crossed50Meters();
  EXPECT_EQ(pd->regularSpeed, 24.0f);
  EXPECT_EQ(pd->speedChanger, 0);
  EXPECT_EQ(pd->levelChanger, 0);
  EXPECT_FALSE(pd->addPowerUpObstacles);
}

TEST_F(RecordFixture, PowerTimersByPowerAndPlane) {
  struct Case {
    PlayerData::Player_Power power;
    PlayerData::Plane_Type plane;
    float timerBefore, timerAfter, timeScale;
  };
  // The rows fit ten units for each plane above Plane_1: the magnet goes from 75 to 85 on Plane_2,
  // and the autopilot gains 20 on Plane_3. Autopilot and Save_Me build on the timer already there,
  // as in 5 + 10 = 15.
  const Case cases[] = {
      {PlayerData::Power_Shield, PlayerData::Plane_5, 0, 115, 1},
      {PlayerData::Power_Magnet, PlayerData::Plane_1, 0, 75, 1},
      {PlayerData::Power_Magnet, PlayerData::Plane_2, 0, 85, 1},
      {PlayerData::Power_Nitrox, PlayerData::Plane_4, 0, 135, 1.25f},
      {PlayerData::Power_FlyBonus, PlayerData::Plane_5, 0, 100, 1},  // no plane bonus
      {PlayerData::Power_AutoPilot, PlayerData::Plane_1, 0, 0, 1},
      {PlayerData::Power_AutoPilot, PlayerData::Plane_3, 0, 20, 1},
      {PlayerData::Power_AutoPilot, PlayerData::Plane_1, 40, 40, 1},  // keeps the old timer
      {PlayerData::Power_Save_Me, PlayerData::Plane_2, 5, 15, 1},
  };
  PlayerData* pd = Load();
  for (const Case& c : cases) {
    // The two autopilot rows on Plane_1 share this number; their timers, 0 and 40, tell them
    // apart.
    SCOPED_TRACE(static_cast<int>(c.power) * 10 + c.plane);
    vx::Time::SetTimeScale(1.25f);  // a nitro running: every pickup first returns to 1
    pd->curPlaneType = c.plane;
    pd->powerRemainingTimer = c.timerBefore;
    // The rows share one record and nothing resets its bonus, so the pickup is checked as a
    // difference.
    int bonus = pd->curScore.bonus;
    pd->PowerActivated(c.power);
    EXPECT_EQ(pd->powerRemainingTimer, c.timerAfter);
    EXPECT_EQ(pd->getPlayerPower(), c.power);
    EXPECT_TRUE(pd->isPowerUpActivated());
    EXPECT_EQ(vx::Time::timeScale(), c.timeScale);
    EXPECT_EQ(pd->curScore.bonus, bonus + 1);
  }
}

TEST_F(RecordFixture, PowerEndSetsTheSafetyMarginAndTheTimeScale) {
  struct Case {
    PlayerData::Player_Power power;
    float margin;
  };
  const Case cases[] = {
      {PlayerData::Power_Shield, 4},   {PlayerData::Power_Nitrox, 8},    {PlayerData::Power_AutoPilot, 4},
      {PlayerData::Power_FlyBonus, 8}, {PlayerData::Power_Magnet, 0.5f}, {PlayerData::Power_None, 0.5f},
  };
  PlayerData* pd = Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.power));
    pd->PowerActivated(c.power);
    // Set again for each row, because a margin outlives its power: the 8 left by Power_FlyBonus
    // would otherwise still be there in the magnet row, which expects 0.5 untouched.
    pd->safeMarginAfterPowerEnds = 0.5f;
    pd->addPowerUpObstacles = true;
    pd->PowerDeactivated();
    EXPECT_EQ(pd->safeMarginAfterPowerEnds, c.margin);
    EXPECT_EQ(pd->playerPower, PlayerData::Power_None);
    EXPECT_FALSE(pd->isPowerUpActivated());
    EXPECT_EQ(pd->powerRemainingTimer, 0.0f);
    EXPECT_FALSE(pd->addPowerUpObstacles);
    // The nitro row is the one that tests this, since its pickup raised the scale to 1.25.
    EXPECT_EQ(vx::Time::timeScale(), 1.0f);
  }
}

TEST_F(RecordFixture, RunResetClearsOnlyThePerRunFields) {
  PlayerData* pd = Load();
  pd->speedChanger = 3;
  pd->levelChanger = 7;
  pd->gameIsPaused = true;
  pd->isPlayerDead = true;
  // The first two values are score and distance, which the reset leaves alone; updateScores()
  // works them out afresh when the run ends.
  pd->curScore = {500, 40, 9, 2};
  pd->curDistanceCounter = 40;
  pd->addPowerUpObstacles = true;
  pd->playerPower = PlayerData::Power_Shield;
  pd->powerRemainingTimer = 12;
  pd->resetDataOnFlyStart();
  EXPECT_EQ(pd->speedChanger, 0);
  EXPECT_EQ(pd->levelChanger, 0);
  EXPECT_FALSE(pd->gameIsPaused);
  EXPECT_FALSE(pd->isPlayerDead);
  EXPECT_EQ(pd->curScore.coins, 0);
  EXPECT_EQ(pd->curScore.bonus, 0);
  EXPECT_EQ(pd->curScore.score, 500);
  EXPECT_EQ(pd->curScore.distanceRun, 40);
  EXPECT_EQ(pd->curDistanceCounter, 0.0f);
  EXPECT_FALSE(pd->addPowerUpObstacles);
  // Starting a run does not end a power; the power and its timer last until PowerDeactivated().
  EXPECT_EQ(pd->playerPower, PlayerData::Power_Shield);
  EXPECT_EQ(pd->powerRemainingTimer, 12.0f);
}
