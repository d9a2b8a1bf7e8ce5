// Loading the player record from a real store: first launch, later launches, the launch
// rules, the integrity guard and values a player could have edited by hand.
#include "record_fixture.h"

using volarix::PlayerData;
using vxtest::RecordFixture;

namespace {
// Exercises loading and saving of the player record against a real store. A test typically loads
// the record, changes it or edits the stored values behind its back, then loads again and compares
// the fields, the log and what is on disk. Two stored check texts guard the high score and the
// total coins; a mismatch resets the guarded value and logs a line, which this helper looks for.
// Log lines stay until cleared, so a test that loads repeatedly clears the log before the load it
// judges.
bool AnyHackLine() {
  return vx::LogBuffer::Get().Contains("User Hacked High Score") ||
         vx::LogBuffer::Get().Contains("User Hacked total Coins");
}
}  // namespace

TEST_F(RecordFixture, FreshInstallLoadsDefaultsAndWritesThemDurably) {
  PlayerData* pd = Load();
  EXPECT_EQ(pd->showTutorial, 0);
  EXPECT_EQ(pd->sensorValue, 5.0f);
  EXPECT_EQ(pd->musicVolume, 0.3f);
  EXPECT_EQ(pd->soundVolume, 0.5f);
  EXPECT_EQ(pd->gameLaunches, 0);
  EXPECT_EQ(pd->askForRating, 1);  // 0 is a multiple of 10
  EXPECT_EQ(pd->rewardOldUser, -1);
  EXPECT_EQ(pd->curPlaneType, PlayerData::Plane_1);
  EXPECT_EQ(pd->regularSpeed, 24.0f);
  EXPECT_FLOAT_EQ(pd->speedUpDown, 24.0f);
  EXPECT_EQ(pd->speedLeftRight, 124.0f);
  EXPECT_EQ(pd->plane1_Unlocked, 1);
  EXPECT_FALSE(AnyHackLine());

  auto disk = OnDisk();
  EXPECT_EQ(disk->GetFloat("MusicVolume"), 0.3f);
  EXPECT_EQ(disk->GetFloat("SoundVolume"), 0.5f);
  EXPECT_EQ(disk->GetFloat("SensorValue"), 5.0f);
  EXPECT_EQ(disk->GetInt("PowerUps"), 1);
  // The fallback of -5 tells a stored 0 from a missing key.
  EXPECT_EQ(disk->GetInt("GameLaunches", -5), 0);
  EXPECT_EQ(disk->GetInt("FirstTimeLoad"), 1);
  EXPECT_FALSE(disk->GetString("LastScore0_2").empty());
  EXPECT_FALSE(disk->GetString("LastScore0_3").empty());
  // The first launch leaves the reward undecided (-1 in memory) and stores nothing, so a later
  // launch can still decide it.
  EXPECT_FALSE(disk->HasKey("rewardUser"));
}

TEST_F(RecordFixture, SecondLaunchCountsOneAndDecidesTheReward) {
  Load()->musicVolume = 0.8f;
  // Setting the field changes memory only; this call saves it.
  PlayerData::GetInstance()->updateSettingsValue();
  Restart();
  PlayerData* pd = Load();
  EXPECT_EQ(pd->gameLaunches, 1);
  // One launch is not above 25, so the reward is decided as 0 and stored. The rating is not asked
  // for either, as 1 is not a multiple of ten.
  EXPECT_EQ(pd->rewardOldUser, 0);
  EXPECT_EQ(pd->askForRating, 0);
  EXPECT_EQ(pd->musicVolume, 0.8f);  // no longer the first load: the stored value stays
  EXPECT_EQ(OnDisk()->GetInt("rewardUser", -1), 0);
  EXPECT_FALSE(AnyHackLine());
}

TEST_F(RecordFixture, LaunchCountRules) {
  struct Case {
    int storedLaunches;
    int storedReward;  // -2: key missing
    int launches, askForRating, rewardOldUser;
    int storedRewardAfter;  // -2: key still missing
  };
  // The stored count goes up by one first and the rules use the result: 30 becomes 31, above 25
  // and not a multiple of ten, so the reward is 1 and no rating is asked. INT32_MAX stays
  // 2147483647, which is not a multiple of ten.
  const Case cases[] = {
      {30, -2, 31, 0, 1, 1},    // a long-standing player is offered the reward
      {39, -2, 40, 1, -1, -2},  // a multiple of ten asks for a rating and decides nothing
      {24, -2, 25, 0, 0, 0},    // 25 is not above 25
      {25, -2, 26, 0, 1, 1},
      {30, 0, 31, 0, 0, 0},                 // decided once, never again
      {INT32_MAX, -2, INT32_MAX, 0, 1, 1},  // a hand-made count at the top does not wrap
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedLaunches);
    EditStore([&](vx::SaveStore& s) {
      s.DeleteAll();
      s.SetInt("FirstTimeLoad", 1);
      s.SetInt("PowerUps", 1);
      s.SetString("LastScore0_2", "");
      s.SetString("LastScore0_3", "");
      s.SetInt("GameLaunches", c.storedLaunches);
      // The key is written only when the case has a value for it, since a missing key means
      // undecided and a stored 0 means decided.
      if (c.storedReward != -2) s.SetInt("rewardUser", c.storedReward);
    });
    PlayerData* pd = Load();
    EXPECT_EQ(pd->gameLaunches, c.launches);
    EXPECT_EQ(pd->askForRating, c.askForRating);
    EXPECT_EQ(pd->rewardOldUser, c.rewardOldUser);
    Restart();
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("GameLaunches"), c.launches);
    // Turns a missing key back into -2, so one comparison covers both the value and its absence.
    EXPECT_EQ(disk->HasKey("rewardUser") ? disk->GetInt("rewardUser") : -2, c.storedRewardAfter);
  }
}

// Values on disk edited by hand, and what the guard does about each.
TEST_F(RecordFixture, IntegrityGuard) {
  struct Case {
    const char* name;
    std::function<void(vx::SaveStore&)> edit;
    bool highReset, coinsReset;
  };
  // LastScore0_2 belongs to the high score and LastScore0_3 to the coins, so damage to one check
  // resets only its own value. A change in either direction counts: lowering the high score from
  // 6800 to 1 is caught like a raise.
  const Case cases[] = {
      {"coins raised", [](vx::SaveStore& s) { s.SetInt("TotalScoreCoins", 99999); }, false, true},
      {"high score changed", [](vx::SaveStore& s) { s.SetInt("HighScoreScore", 123456); }, true, false},
      {"check text not of the form", [](vx::SaveStore& s) { s.SetString("LastScore0_3", "12ab!"); }, false, true},
      {"check text too large for 32 bits", [](vx::SaveStore& s) { s.SetString("LastScore0_2", "HHHHHHHHHHH"); }, true,
       false},
      {"check text removed", [](vx::SaveStore& s) { s.SetString("LastScore0_3", ""); }, false, true},
      {"check stored as another type", [](vx::SaveStore& s) { s.SetInt("LastScore0_2", 7); }, true, false},
      {"both raised",
       [](vx::SaveStore& s) {
         s.SetInt("HighScoreScore", 1);
         s.SetInt("TotalScoreCoins", 1);
       },
       true, true},
      {"untouched", [](vx::SaveStore&) {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A player with a real history: high score 6800 (dist 100, 20 coins, 2 bonus, plane 3).
    EditStore([](vx::SaveStore& s) { s.DeleteAll(); });
    PlayerData* pd = Load();
    // The plane decides the weights. Plane 3 gives 30 per distance, 70 per coin and 1200 per
    // bonus: 100 * 30 + 20 * 70 + 2 * 1200 = 3000 + 1400 + 2400 = 6800.
    pd->curPlaneType = PlayerData::Plane_3;
    pd->curDistanceCounter = 100;
    pd->curScore.coins = 20;
    pd->curScore.bonus = 2;
    pd->updateScores();
    // The edit comes after a genuine save, so the check values on disk match the old numbers and
    // not the edited ones.
    EditStore(c.edit);
    // Drops the lines of earlier loads, so the guard lines below come from the next load alone.
    vx::LogBuffer::Get().Clear();
    pd = Load();
    EXPECT_EQ(vx::LogBuffer::Get().Contains("User Hacked High Score"), c.highReset);
    EXPECT_EQ(vx::LogBuffer::Get().Contains("User Hacked total Coins"), c.coinsReset);
    EXPECT_EQ(pd->highScore.score, c.highReset ? 0 : 6800);
    EXPECT_EQ(pd->highScore.distanceRun, 100);  // only the guarded field is reset
    EXPECT_EQ(pd->highScore.coins, 20);
    EXPECT_EQ(pd->totalScore.coins, c.coinsReset ? 0 : 20);
    // The total score has no guard and keeps its value even when the coins beside it are reset.
    EXPECT_EQ(pd->totalScore.score, 6800);
    // The reset is written back with fresh check values: the next launch loads clean.
    Restart();
    vx::LogBuffer::Get().Clear();
    pd = Load();
    EXPECT_FALSE(AnyHackLine());
    EXPECT_EQ(pd->totalScore.coins, c.coinsReset ? 0 : 20);
  }
}

TEST_F(RecordFixture, ScoresWithoutTheMarkerAreAdoptedAndGuardedFromThenOn) {
  // Neither PowerUps nor the check texts are set. Without that marker the scores are accepted as
  // found, and the load writes the marker and the checks that guard them later.
  EditStore([](vx::SaveStore& s) {
    s.SetInt("HighScoreScore", 5000);
    s.SetInt("HighScoreDistance", 80);
    s.SetInt("TotalScoreCoins", 700);
    s.SetInt("FirstTimeLoad", 1);
  });
  PlayerData* pd = Load();
  EXPECT_FALSE(AnyHackLine());
  EXPECT_EQ(pd->highScore.score, 5000);
  EXPECT_EQ(pd->totalScore.coins, 700);
  Restart();
  EXPECT_EQ(OnDisk()->GetInt("PowerUps"), 1);
  pd = Load();
  EXPECT_FALSE(AnyHackLine());
  EXPECT_EQ(pd->totalScore.coins, 700);
  EditStore([](vx::SaveStore& s) { s.SetInt("TotalScoreCoins", 701); });
  // A single coin more than the checked 700 is enough: the total drops to 0, not back to 700.
  EXPECT_EQ(Load()->totalScore.coins, 0);
}

TEST_F(RecordFixture, SelectedPlaneSetsTypeAndSpeeds) {
  struct Case {
    int stored;
    PlayerData::Plane_Type plane;
    float speed, upDown, leftRight;
  };
  // Stored numbers count from 0, so 3 selects Plane_4; numbers outside 0 to 4 select Plane_1. The
  // vertical speed equals the plane's speed and the sideways speed is 100 more, as in 32, 32 and
  // 132.
  const Case cases[] = {
      {0, PlayerData::Plane_1, 24, 24, 124},  {1, PlayerData::Plane_2, 32, 32, 132},
      {2, PlayerData::Plane_3, 30, 30, 130},  {3, PlayerData::Plane_4, 30, 30, 130},
      {4, PlayerData::Plane_5, 34, 34, 134},  {7, PlayerData::Plane_1, 24, 24, 124},
      {-1, PlayerData::Plane_1, 24, 24, 124},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EditStore([&](vx::SaveStore& s) { s.SetInt("PlaneSelected", c.stored); });
    PlayerData* pd = Load();
    EXPECT_EQ(pd->curPlaneType, c.plane);
    EXPECT_EQ(pd->regularSpeed, c.speed);
    EXPECT_FLOAT_EQ(pd->speedUpDown, c.upDown);
    EXPECT_EQ(pd->speedLeftRight, c.leftRight);
  }
}

TEST_F(RecordFixture, TheStoredTiltSensitivityLoadsWithinTheSlidersRange) {
  struct Case {
    // Both ends, 1 and 10, are accepted. A value outside is replaced by the default 5 and not
    // moved to the nearest end: 0.5 and 40 both load as 5.
    float stored, loaded;
  } cases[] = {{2.5f, 2.5f}, {1.0f, 1.0f}, {10.0f, 10.0f}, {0.5f, 5.0f}, {40.0f, 5.0f}, {-3.0f, 5.0f}};
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EditStore([&](vx::SaveStore& s) { s.SetFloat("SensorValue", c.stored); });
    EXPECT_EQ(Load()->sensorValue, c.loaded);
  }
}

TEST_F(RecordFixture, OddStoredValuesLoadAsTheyAreOrAsDefaults) {
  Load();
  EditStore([](vx::SaveStore& s) {
    s.SetFloat("SensorValue", 0.0f);  // outside the settings' range: the default
    s.SetInt("Plane3_Unlocked", -4);        // taken as it is
    s.SetString("PlaneSelected", "three");  // wrong type: the default, plane 1
    s.SetFloat("ShowTutorial", 1.0f);       // wrong type: 0
    s.SetInt("MusicVolume", 1);             // wrong type: 0
  });
  PlayerData* pd = Load();
  EXPECT_EQ(pd->sensorValue, 5.0f);
  EXPECT_EQ(pd->plane3_Unlocked, -4);
  EXPECT_EQ(pd->curPlaneType, PlayerData::Plane_1);
  EXPECT_EQ(pd->showTutorial, 0);
  // The 0.3 default belongs to the first load only. Here the first load is already past, so a
  // value of the wrong type reads as 0.
  EXPECT_EQ(pd->musicVolume, 0.0f);
}

TEST_F(RecordFixture, ReloadKeepsTheObjectAndTheRunState) {
  PlayerData* pd = Load();
  // Kept to show that a reload fills the same object in place, so pointers to its members stay
  // valid.
  PlayerData::Score* high = &pd->highScore;
  pd->curScore.coins = 9;
  pd->curScore.score = 77;
  pd->isPlayerDead = true;
  pd->playerPower = PlayerData::Power_Magnet;
  pd->powerRemainingTimer = 33;
  pd->speedChanger = 4;
  pd->regularSpeed = 36;
  pd->showGameScore = true;
  // Changes the preference and not the object, so Plane_5 below can only come from reading the
  // store again.
  vx::Prefs::SetInt("PlaneSelected", 4);
  PlayerData::clearInstance();
  EXPECT_EQ(PlayerData::GetInstance(), pd);
  EXPECT_EQ(&pd->highScore, high);
  // Each load counts as a launch, also a reload within one process: 0 after the first load, 1 now.
  EXPECT_EQ(pd->gameLaunches, 1);
  EXPECT_EQ(pd->curScore.coins, 0);
  EXPECT_EQ(pd->curScore.score, 0);
  EXPECT_EQ(pd->curPlaneType, PlayerData::Plane_5);
  // The speed of 36 set during the run is replaced by plane 5's own 34. The run state checked
  // below (death, power, timer, speed changer, score display) is left untouched.
  EXPECT_EQ(pd->regularSpeed, 34.0f);
  EXPECT_TRUE(pd->isPlayerDead);
  EXPECT_EQ(pd->playerPower, PlayerData::Power_Magnet);
  EXPECT_EQ(pd->powerRemainingTimer, 33.0f);
  EXPECT_EQ(pd->speedChanger, 4);
  EXPECT_TRUE(pd->showGameScore);
}

TEST_F(RecordFixture, SettingsSaveWritesItsLogLine) {
  PlayerData* pd = Load();
  pd->musicVolume = 0.25f;
  pd->soundVolume = 1.0f;
  pd->showTutorial = 1;
  pd->updateSettingsValue();
  // The line has no separator between the first value and the next label, and the whole number 1.0
  // prints as "1".
  EXPECT_EQ(vx::LogBuffer::Get().Last(), "musicVolume: 0.25soundVolume1");
  Restart();
  pd = Load();
  EXPECT_EQ(pd->musicVolume, 0.25f);
  EXPECT_EQ(pd->showTutorial, 1);
}

TEST_F(RecordFixture, SavesReachTheDiskAtOnce) {
  PlayerData* pd = Load();
  pd->plane2_Unlocked = 1;
  pd->updatePlaneUnlockStates();
  pd->facebookLiked = 1;
  pd->updateFB_Tweet_FreeGifts();
  pd->saveUserWindowIndex(2);
  pd->saveRewardOldUser(5);
  pd->updateShowTutorial(1);
  pd->curPlaneType = PlayerData::Plane_4;
  pd->updateCurrentPlane();
  auto disk = OnDisk();  // read while the game still runs: committed, not just pending
  EXPECT_EQ(disk->GetInt("Plane2_Unlocked"), 1);
  EXPECT_EQ(disk->GetInt("FacebookLiked"), 1);
  EXPECT_EQ(disk->GetInt("User_Window_Index"), 2);
  EXPECT_EQ(disk->GetInt("rewardUser"), 5);
  EXPECT_EQ(disk->GetInt("ShowTutorial"), 1);
  // Plane_4 is saved as 3, the same count from 0 that loading expects.
  EXPECT_EQ(disk->GetInt("PlaneSelected"), 3);
}

TEST_F(RecordFixture, CoinRewardsAreSavedGuardedAndIgnoredWhenNotPositive) {
  PlayerData* pd = Load();
  // Amounts of zero or less leave the total as it is, so this method cannot be used to take coins
  // away.
  pd->addCoinsToTotalCoins(0);
  pd->addCoinsToTotalCoins(-5);
  EXPECT_EQ(pd->totalScore.coins, 0);
  pd->addCoinsToTotalCoins(250);
  EXPECT_EQ(OnDisk()->GetInt("TotalScoreCoins"), 250);
  Restart();
  // The check text has to be saved along with the coins; otherwise this load would take the 250
  // for an edited value and reset it to 0.
  EXPECT_EQ(Load()->totalScore.coins, 250);
  EXPECT_FALSE(AnyHackLine());
}
