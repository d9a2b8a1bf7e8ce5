// Folding finished runs into the lasting records, through the real store.
#include "record_fixture.h"

using volarix::PlayerData;
using vxtest::RecordFixture;

namespace {
void Fly(PlayerData* pd, PlayerData::Plane_Type plane, float distance, int coins, int bonus) {
  pd->resetDataOnFlyStart();
  pd->curPlaneType = plane;
  pd->curDistanceCounter = distance;
  pd->curScore.coins = coins;
  pd->curScore.bonus = bonus;
  pd->updateScores();
}
}  // namespace

TEST_F(RecordFixture, ScoreWeightsByPlane) {
  struct Case {
    PlayerData::Plane_Type plane;
    int score;
  };
  // 100 distance units, 20 coins, 2 power-ups.
  const Case cases[] = {{PlayerData::Plane_1, 4000},
                        {PlayerData::Plane_2, 5200},
                        {PlayerData::Plane_3, 6800},
                        {PlayerData::Plane_4, 8200},
                        {PlayerData::Plane_5, 10000}};
  PlayerData* pd = Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane);
    Fly(pd, c.plane, 100, 20, 2);
    EXPECT_EQ(pd->curScore.score, c.score);
    EXPECT_EQ(pd->curScore.distanceRun, 100);
  }
}

TEST_F(RecordFixture, DistanceRoundsHalfToEvenAndIsAtLeastOne) {
  struct Case {
    float counter;
    int distance;
  };
  const Case cases[] = {{0.4f, 1}, {2.5f, 2}, {3.5f, 4}, {0.0f, 1}, {-3.0f, 1}, {1234.5f, 1234}, {1235.5f, 1236}};
  PlayerData* pd = Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    Fly(pd, PlayerData::Plane_1, c.counter, 0, 0);
    EXPECT_EQ(pd->curScore.distanceRun, c.distance);
    EXPECT_EQ(pd->curScore.score, c.distance * 10);
  }
}

TEST_F(RecordFixture, HighScoreAndItsFlag) {
  PlayerData* pd = Load();
  Fly(pd, PlayerData::Plane_1, 50, 0, 0);  // 500: a new high score, too small for the flag
  EXPECT_EQ(pd->highScore.score, 500);
  EXPECT_FALSE(pd->newHighScoreMadeByPlayer);
  Fly(pd, PlayerData::Plane_1, 100, 0, 0);  // exactly 1000
  EXPECT_EQ(pd->highScore.score, 1000);
  EXPECT_FALSE(pd->newHighScoreMadeByPlayer);
  Fly(pd, PlayerData::Plane_1, 80, 4, 0);  // 1000 again, other fields: not a new best
  EXPECT_EQ(pd->highScore.distanceRun, 100);
  EXPECT_EQ(pd->highScore.coins, 0);
  Fly(pd, PlayerData::Plane_1, 101, 0, 0);  // 1010
  EXPECT_EQ(pd->highScore.score, 1010);
  EXPECT_TRUE(pd->newHighScoreMadeByPlayer);
  Fly(pd, PlayerData::Plane_1, 1, 0, 0);  // a worse run keeps the best and the flag
  EXPECT_EQ(pd->highScore.score, 1010);
  EXPECT_TRUE(pd->newHighScoreMadeByPlayer);
}

TEST_F(RecordFixture, SevenRunsLeaveTheLatestSixNewestFirstOnDisk) {
  PlayerData* pd = Load();
  // Run k flies k units with k coins, so each record is recognisable.
  for (int k = 1; k <= 3; ++k) Fly(pd, PlayerData::Plane_1, k, k, 0);
  EXPECT_EQ(pd->lastScore3.distanceRun, 1);
  EXPECT_EQ(pd->lastScore4.score, 0);  // not reached yet
  EXPECT_EQ(pd->lastScore6.distanceRun, 0);
  for (int k = 4; k <= 7; ++k) Fly(pd, PlayerData::Plane_2, k, k, 1);
  PlayerData::Score* hist[] = {&pd->lastScore1, &pd->lastScore2, &pd->lastScore3,
                               &pd->lastScore4, &pd->lastScore5, &pd->lastScore6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(hist[i]->distanceRun, 7 - i);
  EXPECT_EQ(pd->lastScore1.score, 7 * 20 + 7 * 60 + 1000);
  EXPECT_NE(&pd->lastScore1, &pd->lastScore2);

  // Totals: every run's four fields added up; the coins are the balance.
  EXPECT_EQ(pd->totalScore.coins, 28);
  EXPECT_EQ(pd->totalScore.distanceRun, 28);
  EXPECT_EQ(pd->totalScore.bonus, 4);

  Restart();
  auto disk = OnDisk();
  const char* prefixes[] = {"LastScore1", "LastScore2", "LastScore3", "LastScore4", "LastScore5", "LastScore6"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(disk->GetInt(std::string(prefixes[i]) + "Distance"), 7 - i);
    EXPECT_EQ(disk->GetInt(std::string(prefixes[i]) + "Coins"), 7 - i);
  }
  EXPECT_EQ(disk->GetInt("CurrentScoreDistance"), 7);
  EXPECT_EQ(disk->GetInt("CurrentScoreScore"), 7 * 20 + 7 * 60 + 1000);
  EXPECT_EQ(disk->GetInt("PlaneSelected"), 1);
  EXPECT_EQ(disk->GetInt("TotalScoreCoins"), 28);
  disk.reset();
  vx::LogBuffer::Get().Clear();
  pd = Load();
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("User Hacked High Score"));
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("User Hacked total Coins"));
  EXPECT_EQ(pd->lastScore6.distanceRun, 2);
  EXPECT_EQ(pd->curPlaneType, PlayerData::Plane_2);
  EXPECT_EQ(pd->totalScore.coins, 28);
}

TEST_F(RecordFixture, HugeRunsWrapIn32BitsWithoutBreakingTheGuard) {
  PlayerData* pd = Load();
  Fly(pd, PlayerData::Plane_5, 40000000.0f, 0, 0);  // 2e9 points: near the top of an int
  Fly(pd, PlayerData::Plane_5, 40000000.0f, 0, 0);  // the total wraps
  EXPECT_EQ(pd->totalScore.score, static_cast<int32_t>(4000000000u));
  Restart();
  vx::LogBuffer::Get().Clear();
  pd = Load();
  EXPECT_EQ(pd->highScore.score, 2000000000);
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("User Hacked High Score"));
}

// Values at the ends of the int range (a store forged with matching checks, or adopted before
// the guard existed) save and reload without overflow.
TEST_F(RecordFixture, ExtremeAdoptedValuesSaveAndReload) {
  EditStore([](vx::SaveStore& s) {
    s.SetInt("FirstTimeLoad", 1);
    s.SetInt("HighScoreScore", INT32_MIN);
    s.SetInt("TotalScoreCoins", INT32_MAX);
  });
  PlayerData* pd = Load();
  pd->addCoinsToTotalCoins(1);  // wraps, as the game's ints do
  EXPECT_EQ(pd->totalScore.coins, INT32_MIN);
  pd->updateTotalCoins();
  Fly(pd, PlayerData::Plane_1, 1, 0, 0);
  Restart();
  vx::LogBuffer::Get().Clear();
  pd = Load();
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("User Hacked High Score"));
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("User Hacked total Coins"));
  EXPECT_EQ(pd->highScore.score, 10);
  EXPECT_EQ(pd->totalScore.coins, INT32_MIN);
}
