// PlayerData: the player record. Settings, selected plane, unlock states, scores, launch
// counters and the state of the run in progress, kept in one object for the whole process.
//
//   PlayerData* pd = PlayerData::GetInstance();   // created and loaded on first use
//   pd->curScore.coins += 1;
//   pd->PowerActivated(PlayerData::Power_Shield);
//   PlayerData::clearInstance();                  // reload in place (same object)
//
// Ownership: GetInstance() creates the one record on first use and it lives until the process
// ends; nothing replaces it, so pointers and references into it stay valid. All access is on
// the main loop. The record reads and writes the process-wide save store (engine/store); the
// high score and the coin balance are stored a second time in a check form, so that a store
// edited by hand resets them instead of granting them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/random.h"

namespace volarix {

class PlayerData {
 public:
  enum Plane_Type { Plane_1 = 0, Plane_2 = 1, Plane_3 = 2, Plane_4 = 3, Plane_5 = 4 };

  enum Player_Power {
    Power_None = 0,
    Power_Magnet = 1,
    Power_Shield = 2,
    Power_Nitrox = 3,
    Power_AutoPilot = 4,
    Power_FlyBonus = 5,
    Power_Level_Changer = 6,  // declared; never activated
    Power_Save_Me = 7,        // declared; never activated
  };

  // One run's (or a sum of runs') results.
  struct Score {
    int32_t score = 0;
    int32_t distanceRun = 0;
    int32_t coins = 0;
    int32_t bonus = 0;
    void Copy(const Score& data) {
      score = data.score;
      distanceRun = data.distanceRun;
      coins = data.coins;
      bonus = data.bonus;
    }
  };

  // --- save-store key names
  static constexpr std::string_view KEY_FIRST_TIME_LOAD = "FirstTimeLoad";
  static constexpr std::string_view KEY_HIGH_SCORE = "HighScore";        // record prefixes:
  static constexpr std::string_view KEY_TOTAL_SCORE = "TotalScore";      // + "Score", "Distance",
  static constexpr std::string_view KEY_CURRENT_SCORE = "CurrentScore";  //   "Coins", "Bonus"
  static constexpr std::string_view KEY_LAST_SCORE_1 = "LastScore1";
  static constexpr std::string_view KEY_LAST_SCORE_2 = "LastScore2";
  static constexpr std::string_view KEY_LAST_SCORE_3 = "LastScore3";
  static constexpr std::string_view KEY_LAST_SCORE_4 = "LastScore4";
  static constexpr std::string_view KEY_LAST_SCORE_5 = "LastScore5";
  static constexpr std::string_view KEY_LAST_SCORE_6 = "LastScore6";
  static constexpr std::string_view KEY_SUFFIX_SCORE = "Score";
  static constexpr std::string_view KEY_SUFFIX_DISTANCE = "Distance";
  static constexpr std::string_view KEY_SUFFIX_COINS = "Coins";
  static constexpr std::string_view KEY_SUFFIX_BONUS = "Bonus";
  static constexpr std::string_view KEY_POWER_UPS = "PowerUps";  // check values exist
  static constexpr std::string_view KEY_CHECK_HIGH_SCORE = "LastScore0_2";
  static constexpr std::string_view KEY_CHECK_TOTAL_COINS = "LastScore0_3";
  static constexpr std::string_view KEY_DECOY_HIGH_SCORE = "LastScore0_1";
  static constexpr std::string_view KEY_DECOY_TOTAL_COINS = "LastScore0_0";
  static constexpr std::string_view KEY_SHOW_TUTORIAL = "ShowTutorial";
  static constexpr std::string_view KEY_SENSOR_VALUE = "SensorValue";
  static constexpr std::string_view KEY_MUSIC_VOLUME = "MusicVolume";
  static constexpr std::string_view KEY_SOUND_VOLUME = "SoundVolume";
  static constexpr std::string_view KEY_PLANE_SELECTED = "PlaneSelected";
  static constexpr std::string_view KEY_PLANE2_UNLOCKED = "Plane2_Unlocked";
  static constexpr std::string_view KEY_PLANE3_UNLOCKED = "Plane3_Unlocked";
  static constexpr std::string_view KEY_PLANE4_UNLOCKED = "Plane4_Unlocked";
  static constexpr std::string_view KEY_PLANE5_UNLOCKED = "Plane5_Unlocked";
  static constexpr std::string_view KEY_FACEBOOK_LIKED = "FacebookLiked";
  static constexpr std::string_view KEY_TWEET_FOLLOWED = "TweetFollowed";
  static constexpr std::string_view KEY_USER_WINDOW_INDEX = "User_Window_Index";
  static constexpr std::string_view KEY_REWARD_USER = "rewardUser";
  static constexpr std::string_view KEY_GAME_LAUNCHES = "GameLaunches";
  static constexpr std::string_view KEY_GAME_THEME = "GameTheme";                           // unused
  static constexpr std::string_view KEY_DIFFICULTY_SELMIRA = "GameDifficultyLevelSelmira";  // unused
  static constexpr std::string_view KEY_DIFFICULTY_PILLAR = "GameDifficultyLevelPillar";    // unused

  // --- the check form of the guarded values. A tamper tripwire, not a secret: anyone who
  // reads this can forge it. (v + CHECK_ADDEND) XOR CHECK_MASK in 32-bit arithmetic, written
  // in decimal with each digit replaced by CHECK_LETTERS[digit].
  static constexpr uint32_t CHECK_ADDEND = 7919;
  static constexpr uint32_t CHECK_MASK = 0x2A5C3B1;
  static constexpr std::string_view CHECK_LETTERS = "KDXQMBRZTH";

  // The tilt sensitivity the settings offer (the acceleration's factor in tilt steering).
  static constexpr float kMinSensorValue = 1.0f;
  static constexpr float kMaxSensorValue = 10.0f;

  // --- fields, in declaration order
  float regularSpeed = 20;
  float speedUpDown = 24;
  float speedLeftRight = 24;
  float minVariation = 1;
  float maxVariation = 5;
  bool showShareButton = true;
  Score highScore;
  Score totalScore;
  Score curScore;
  Score lastScore1;
  Score lastScore2;
  Score lastScore3;
  Score lastScore4;
  Score lastScore5;
  Score lastScore6;
  bool newHighScoreMadeByPlayer = false;
  std::string crashReason;
  float sensorValue = 0;
  float defaultSensorValue = 5;
  float musicVolume = 0;
  float defaultMusicVolume = 0.3f;
  float soundVolume = 0;
  float defaultSoundVolume = 0.5f;
  int showTutorial = 1;
  Plane_Type curPlaneType = Plane_1;
  bool gameIsPaused = false;
  bool mStartFly = false;
  bool isPlayerDead = false;
  float curDistanceCounter = 0;
  int playerDeadCount = 0;
  Player_Power playerPower = Power_None;
  bool addPowerUpObstacles = false;
  float powerRemainingTimer = 0;
  float safeMarginAfterPowerEnds = 0;
  int plane1_Unlocked = 1;
  int plane2_Unlocked = 0;
  int plane3_Unlocked = 0;
  int plane4_Unlocked = 0;
  int plane5_Unlocked = 0;
  int facebookLiked = 0;
  int tweetFollowed = 0;
  bool showGameScore = false;

 private:
  int firstTimeLoad = 0;

 public:
  int gameLaunches = 0;
  int askForRating = 0;
  int userWindowIndex = 0;
  int rewardOldUser = 0;
  int speedChanger = 0;
  int levelChanger = 0;

 private:
  int backUpLevelChanger = -1;

 public:
  // --- access
  static PlayerData* GetInstance();
  // Reloads the stored values into the existing record (creating it if none exists yet).
  static void clearInstance();

  // --- run state
  void resetDataOnFlyStart();
  void Crossed50Meters();
  void PowerActivated(Player_Power pickedUpPower);
  void PowerDeactivated();
  bool isPowerUpActivated() const { return playerPower != Power_None; }
  Player_Power getPlayerPower() const { return playerPower; }
  void addCoinsToTotalCoins(int coins);

  // --- load and save
  void loadScores();
  void SetTotalCoin(const Score& sTotal);
  void SetHighScore(const Score& Hscore);
  void updateTotalCoins();
  void updateCurrentPlane();
  void updatePlaneUnlockStates();
  void updateSettingsValue();
  void updateFB_Tweet_FreeGifts();
  void updateShowTutorial(int value);
  void UpdateAll();
  void saveUserWindowIndex(int val);
  void saveRewardOldUser(int value);

  // --- run results
  void updateScores();

  // Tests only: drops the record so that the next GetInstance() builds and loads a new one
  // (the game itself never replaces it).
  static void DestroyInstanceForTests();

  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;

 private:
  PlayerData();
  ~PlayerData() = default;

  std::string en(int va) const;
  int de(const std::string& va) const;
  // de() for texts that may not decode; false for anything outside the check form.
  static bool TryDecode(std::string_view text, int& out);
  void EnDataForFirstTime(int hScore, int tCoins);
  void CheckHighScore(const Score& hScore);
  void CheckTotalCoin(const Score& sTotal);
  void LoadScore(std::string_view prefix, Score& s);
  void SaveScore(std::string_view prefix, const Score& s);

  static PlayerData* thisPointer;
  // Decoy values only; kept apart from the engine's seeded stream so that saving never
  // shifts the course a replay would see.
  vx::Random decoyRandom_;
};

}  // namespace volarix
