// The player record: creation, run state, loading and saving, and the folding of a finished
// run into the lasting records. Sections: access | run state | check form | load | saves |
// run results.
#include "game/record/PlayerData.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/math/vmath.h"
#include "engine/store/save_store.h"
#include "game/record/FlightTuning.h"
#include "game/record/PlaneTable.h"

namespace volarix {

namespace {
// Key of one field of a stored Score: prefix + suffix ("HighScore" + "Distance").
struct ScoreKeys {
  // The longest key built here, "CurrentScore" + "Distance", has 20 characters. snprintf cuts at
  // 31, so much longer prefixes could lose the suffix that tells the four keys apart.
  char score[32], distance[32], coins[32], bonus[32];
  explicit ScoreKeys(std::string_view prefix) {
    auto make = [&](char* out, std::string_view suffix) {
      // The explicit lengths are needed because a string_view need not end in a null character.
      std::snprintf(out, 32, "%.*s%.*s", static_cast<int>(prefix.size()), prefix.data(),
                    static_cast<int>(suffix.size()), suffix.data());
    };
    make(score, PlayerData::KEY_SUFFIX_SCORE);
    make(distance, PlayerData::KEY_SUFFIX_DISTANCE);
    make(coins, PlayerData::KEY_SUFFIX_COINS);
    make(bonus, PlayerData::KEY_SUFFIX_BONUS);
  }
};

// Addition with the wrap-around of the game's 32-bit ints, never undefined.
int32_t Add32(int32_t a, int32_t b) {
  // For example, INT32_MAX plus 1 gives INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The lower end of a decoy's range, without overflowing below the smallest int.
int32_t Below(int32_t v, int32_t span) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, static_cast<int64_t>(v) - span));
}

// The record also works without a running engine, and then the time scale is left alone.
void SetTimeScaleToOne() {
  if (vx::Engine::Exists() && vx::Time::timeScale() != 1.0f) vx::Time::SetTimeScale(1.0f);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Access.

PlayerData* PlayerData::thisPointer = nullptr;

// The random source has to be seeded before the load, because a failed check stores a new value
// and draws a decoy for it. thisPointer is still unset while this runs, so nothing called from
// loadScores() may use GetInstance(): it would start another construction.
PlayerData::PlayerData()
    : decoyRandom_(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
  // Construction ends with the load, so nobody ever sees an unloaded record.
  loadScores();
}

PlayerData* PlayerData::GetInstance() {
  if (!thisPointer) thisPointer = new PlayerData();
  return thisPointer;
}

void PlayerData::clearInstance() {
  // A new record has already loaded itself. Loading again would also raise the stored launch count
  // a second time, since loadScores() adds one on each call.
  if (!thisPointer) {
    GetInstance();
    return;
  }
  thisPointer->loadScores();
}

void PlayerData::DestroyInstanceForTests() {
  delete thisPointer;
  thisPointer = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Run state.

void PlayerData::resetDataOnFlyStart() {
  // The score and distance of curScore are not cleared here, as updateScores() works both out
  // afresh. The speeds and the running power also stay as they are; loadScores() sets the speeds
  // from the plane's row.
  backUpLevelChanger = 0;
  speedChanger = 0;
  levelChanger = 0;
  gameIsPaused = false;
  isPlayerDead = false;
  curScore.coins = 0;
  curScore.bonus = 0;
  curDistanceCounter = 0;
  addPowerUpObstacles = false;
}

void PlayerData::Crossed50Meters() {
  // While showTutorial is 0 a mark counts for nothing: neither the speed, the level nor the
  // obstacle flag moves.
  if (showTutorial == 0) return;
  speedChanger += 1;
  levelChanger += 1;
  if (speedChanger >= 10) {
    speedChanger = 0;
    // The cap is tested before the step is added, so a speed of 35 would still go to 37 and then
    // stay there.
    if (regularSpeed < tuning::kRegularSpeedCap) {
      regularSpeed += tuning::kRegularSpeedStep;
      // Both values are stored rather than computed on use, so they have to be set again whenever
      // regularSpeed changes. At a regular speed of 26 the sideways rate becomes 126.
      speedUpDown = std::fabs(regularSpeed / 10) * 10;
      speedLeftRight = regularSpeed + tuning::kSidewaysOverRegularSpeed;
    }
  }
  // This is tested at every counted mark, not just at a speed step. With no power running the
  // timer is 0, so the flag is raised then too.
  if (powerRemainingTimer <= 10) addPowerUpObstacles = true;
}

void PlayerData::PowerActivated(Player_Power pickedUpPower) {
  curScore.bonus += 1;
  playerPower = pickedUpPower;
  // The scale is reset before the switch so that a power picked up during Nitrox does not inherit
  // its 1.25.
  SetTimeScaleToOne();
  switch (pickedUpPower) {
    case Power_Magnet:
    case Power_Shield: powerRemainingTimer = 75; break;
    case Power_Nitrox:
      powerRemainingTimer = 105;
      if (vx::Engine::Exists()) vx::Time::SetTimeScale(1.25f);
      break;
    // This returns past the plane's bonus below, so a fly bonus lasts exactly 100 on every plane,
    // while a shield on a plane with a bonus of 10 gets 85.
    case Power_FlyBonus: powerRemainingTimer = 100; return;
    default: break;
  }
  powerRemainingTimer += PlaneTable::Get()[curPlaneType].powerTimeBonus;
}

void PlayerData::PowerDeactivated() {
  // The margin depends on the power that is ending, so it is chosen before playerPower is cleared.
  // A power without a case, such as the magnet, leaves the previous margin in place.
  switch (playerPower) {
    case Power_Shield: safeMarginAfterPowerEnds = 4; break;
    case Power_Nitrox: safeMarginAfterPowerEnds = 8; break;
    case Power_AutoPilot: safeMarginAfterPowerEnds = 4; break;
    case Power_FlyBonus: safeMarginAfterPowerEnds = 8; break;
    default: break;
  }
  playerPower = Power_None;
  powerRemainingTimer = 0;
  addPowerUpObstacles = false;
  SetTimeScaleToOne();
}

void PlayerData::addCoinsToTotalCoins(int coins) {
  // Zero and negative amounts are ignored, so this cannot be used to spend coins.
  if (coins < 1) return;
  totalScore.coins = Add32(totalScore.coins, coins);
  SetTotalCoin(totalScore);
}

// ---------------------------------------------------------------------------------------------
// The check form. Unsigned 32-bit arithmetic is the signed one with defined wrap-around, so
// every int has a form and decodes back to itself; values of a game (from -1000 up) never
// reach the wrap.

std::string PlayerData::en(int va) const {
  // For 0 the sum is 7919, the XOR gives 44424542, and the letters are "MMMXMBMX".
  uint32_t x = (static_cast<uint32_t>(va) + CHECK_ADDEND) ^ CHECK_MASK;
  // The largest unsigned 32-bit value has ten digits, so the text and its terminator fit.
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%u", x);
  std::string out(static_cast<size_t>(n), ' ');
  for (int i = 0; i < n; ++i) out[i] = CHECK_LETTERS[digits[i] - '0'];
  return out;
}

bool PlayerData::TryDecode(std::string_view text, int& out) {
  // Ten digits are the most en() can write. The limit also keeps x below 10^10, so the 64-bit sum
  // cannot overflow and one range test after the loop is enough.
  if (text.empty() || text.size() > 10) return false;
  uint64_t x = 0;
  for (char c : text) {
    size_t d = CHECK_LETTERS.find(c);
    if (d == std::string_view::npos) return false;
    x = x * 10 + d;
  }
  if (x > UINT32_MAX) return false;
  // The steps of en() are undone in reverse order, XOR first and then the subtraction: 44424542
  // becomes 7919 and then 0.
  out = static_cast<int32_t>((static_cast<uint32_t>(x) ^ CHECK_MASK) - CHECK_ADDEND);
  return true;
}

int PlayerData::de(const std::string& va) const {
  int v = 0;
  return TryDecode(va, v) ? v : 0;
}

// The values are taken as they stand, without a comparison. loadScores() calls this only while
// KEY_POWER_UPS reads 0, then sets that key and saves at its end.
void PlayerData::EnDataForFirstTime(int hScore, int tCoins) {
  vx::Prefs::SetString(KEY_CHECK_HIGH_SCORE, en(hScore));
  vx::Prefs::SetString(KEY_CHECK_TOTAL_COINS, en(tCoins));
}

// A check text that does not decode cannot match anything: it trips the guard like a wrong
// one, so hand-editing the check itself gains nothing either.
void PlayerData::CheckHighScore(const Score& hScore) {
  std::string text = vx::Prefs::GetString(KEY_CHECK_HIGH_SCORE);
  int stored = 0;
  // An empty text counts as a stored 0, so a missing check value matches only a high score of 0.
  bool valid = text.empty() || TryDecode(text, stored);
  if (!valid || stored != hScore.score) {
    vx::Log("User Hacked High Score");
    // Only the score is reset; the distance, coins and bonus of the record stay. SetHighScore()
    // also writes a check for the 0, so the next load finds the two in agreement.
    highScore.score = 0;
    SetHighScore(highScore);
  }
}

void PlayerData::CheckTotalCoin(const Score& sTotal) {
  std::string text = vx::Prefs::GetString(KEY_CHECK_TOTAL_COINS);
  int stored = 0;
  // The rule is the same as for the high score: a missing check matches only a balance of 0. On a
  // mismatch the coins alone are zeroed, and the other totals are kept.
  bool valid = text.empty() || TryDecode(text, stored);
  if (!valid || stored != sTotal.coins) {
    vx::Log("User Hacked total Coins");
    totalScore.coins = 0;
    SetTotalCoin(totalScore);
  }
}

// ---------------------------------------------------------------------------------------------
// Load.

void PlayerData::LoadScore(std::string_view prefix, Score& s) {
  // A key that is not in the store reads as 0, so a new player starts with empty records.
  ScoreKeys k(prefix);
  s.score = vx::Prefs::GetInt(k.score, 0);
  s.distanceRun = vx::Prefs::GetInt(k.distance, 0);
  s.coins = vx::Prefs::GetInt(k.coins, 0);
  s.bonus = vx::Prefs::GetInt(k.bonus, 0);
}

void PlayerData::SaveScore(std::string_view prefix, const Score& s) {
  // The values are only set here; flushing them with Prefs::Save() is left to the caller.
  ScoreKeys k(prefix);
  vx::Prefs::SetInt(k.score, s.score);
  vx::Prefs::SetInt(k.distance, s.distanceRun);
  vx::Prefs::SetInt(k.coins, s.coins);
  vx::Prefs::SetInt(k.bonus, s.bonus);
}

void PlayerData::loadScores() {
  using vx::Prefs::GetFloat;
  using vx::Prefs::GetInt;
  using vx::Prefs::SetFloat;
  using vx::Prefs::SetInt;

  // This is read first because the defaults below depend on it, and it is set to 1 only at the
  // very end of the load.
  firstTimeLoad = GetInt(KEY_FIRST_TIME_LOAD, 0);
  LoadScore(KEY_HIGH_SCORE, highScore);
  LoadScore(KEY_TOTAL_SCORE, totalScore);
  // Both records must be loaded before this point, since the checks compare them with their stored
  // check texts. On a store without check values the texts are created from the loaded numbers
  // instead.
  if (GetInt(KEY_POWER_UPS, 0) != 0) {
    CheckHighScore(highScore);
    CheckTotalCoin(totalScore);
  } else {
    EnDataForFirstTime(highScore.score, totalScore.coins);
    SetInt(KEY_POWER_UPS, 1);
  }
  // The run in progress starts empty on every load, although updateScores() stores the last one
  // under KEY_CURRENT_SCORE.
  curScore = Score{};
  LoadScore(KEY_LAST_SCORE_1, lastScore1);
  LoadScore(KEY_LAST_SCORE_2, lastScore2);
  LoadScore(KEY_LAST_SCORE_3, lastScore3);
  LoadScore(KEY_LAST_SCORE_4, lastScore4);
  LoadScore(KEY_LAST_SCORE_5, lastScore5);
  LoadScore(KEY_LAST_SCORE_6, lastScore6);
  showTutorial = GetInt(KEY_SHOW_TUTORIAL, 0);

  sensorValue = GetFloat(KEY_SENSOR_VALUE, 0.0f);
  if (firstTimeLoad == 0) {
    sensorValue = defaultSensorValue;
    SetFloat(KEY_SENSOR_VALUE, sensorValue);
  }
  // The settings window changes the tilt sensitivity, so the stored value is the player's;
  // one outside the slider's range (an old or edited save) reads as the default.
  if (!(sensorValue >= kMinSensorValue && sensorValue <= kMaxSensorValue)) sensorValue = defaultSensorValue;
  musicVolume = GetFloat(KEY_MUSIC_VOLUME, 0.0f);
  // A missing volume would read as 0, which is silence, so the first load stores the default. On
  // later loads a 0 is kept as the player's own setting.
  if (firstTimeLoad == 0) {
    musicVolume = defaultMusicVolume;
    SetFloat(KEY_MUSIC_VOLUME, musicVolume);
  }
  soundVolume = GetFloat(KEY_SOUND_VOLUME, 0.0f);
  if (firstTimeLoad == 0) {
    soundVolume = defaultSoundVolume;
    SetFloat(KEY_SOUND_VOLUME, soundVolume);
  }

  // A saved plane the table does not know flies the first one.
  const PlaneTable& planes = PlaneTable::Get();
  const int selected = GetInt(KEY_PLANE_SELECTED, 0);
  curPlaneType = selected > 0 && selected < planes.count() ? static_cast<Plane_Type>(selected) : Plane_1;
  // The speed comes from the plane's row again, so a reload drops the steps gained through
  // Crossed50Meters().
  regularSpeed = planes[curPlaneType].speed;
  speedUpDown = std::fabs(regularSpeed / 10) * 10;
  speedLeftRight = regularSpeed + tuning::kSidewaysOverRegularSpeed;

  plane2_Unlocked = GetInt(KEY_PLANE2_UNLOCKED, 0);
  plane3_Unlocked = GetInt(KEY_PLANE3_UNLOCKED, 0);
  plane4_Unlocked = GetInt(KEY_PLANE4_UNLOCKED, 0);
  plane5_Unlocked = GetInt(KEY_PLANE5_UNLOCKED, 0);
  facebookLiked = GetInt(KEY_FACEBOOK_LIKED, 0);
  tweetFollowed = GetInt(KEY_TWEET_FOLLOWED, 0);
  userWindowIndex = GetInt(KEY_USER_WINDOW_INDEX, 0);
  // The -1 means that the reward has not been decided yet, which a stored 0 could not express.
  rewardOldUser = GetInt(KEY_REWARD_USER, -1);

  // A hand-made count at the top of the range would overflow; it stays there instead.
  int stored = GetInt(KEY_GAME_LAUNCHES, -1);
  // A store without a count reads as -1, so the first load makes it 0.
  gameLaunches = stored == INT32_MAX ? stored : stored + 1;
  SetInt(KEY_GAME_LAUNCHES, gameLaunches);
  // Multiples of ten, 0 included, ask for a rating and leave the reward undecided until the next
  // load. An undecided save that reaches 20 is settled at 21 with 0; one that reaches 26 gets 1.
  // Once stored, the decision is not made again.
  if (gameLaunches % 10 == 0) {
    askForRating = 1;
  } else if (rewardOldUser == -1) {
    rewardOldUser = gameLaunches > 25 ? 1 : 0;
    SetInt(KEY_REWARD_USER, rewardOldUser);
  }

  firstTimeLoad = 1;
  SetInt(KEY_FIRST_TIME_LOAD, 1);
  vx::Prefs::Save();
}

// ---------------------------------------------------------------------------------------------
// Saves.

void PlayerData::SetTotalCoin(const Score& sTotal) {
  // The record and its check text must always be written together with the same coins. If only one
  // of them changed, the next load would take the balance for an edited one and zero it.
  SaveScore(KEY_TOTAL_SCORE, sTotal);
  vx::Prefs::SetString(KEY_CHECK_TOTAL_COINS, en(sTotal.coins));
  // The decoy has the same form as the real check but holds a number up to 100 lower: for 250
  // coins it is drawn from the range 150 to 250. loadScores() does not read it.
  vx::Prefs::SetString(KEY_DECOY_TOTAL_COINS, en(decoyRandom_.Range(Below(sTotal.coins, 100), sTotal.coins)));
  vx::Prefs::Save();
}

// Unlike SetTotalCoin(), this does not flush the store. updateScores() and loadScores() both save
// later on.
void PlayerData::SetHighScore(const Score& Hscore) {
  SaveScore(KEY_HIGH_SCORE, Hscore);
  vx::Prefs::SetString(KEY_CHECK_HIGH_SCORE, en(Hscore.score));
  vx::Prefs::SetString(KEY_DECOY_HIGH_SCORE, en(decoyRandom_.Range(Below(Hscore.score, 1000), Hscore.score)));
}

// Code that changes totalScore.coins directly needs this call, so that the check text follows the
// new balance.
void PlayerData::updateTotalCoins() { SetTotalCoin(totalScore); }

void PlayerData::updateCurrentPlane() {
  vx::Prefs::SetInt(KEY_PLANE_SELECTED, curPlaneType);
  vx::Prefs::Save();
}

// The first plane has no key; its flag simply starts at 1.
void PlayerData::updatePlaneUnlockStates() {
  vx::Prefs::SetInt(KEY_PLANE2_UNLOCKED, plane2_Unlocked);
  vx::Prefs::SetInt(KEY_PLANE3_UNLOCKED, plane3_Unlocked);
  vx::Prefs::SetInt(KEY_PLANE4_UNLOCKED, plane4_Unlocked);
  vx::Prefs::SetInt(KEY_PLANE5_UNLOCKED, plane5_Unlocked);
  vx::Prefs::Save();
}

// The tutorial flag is written along with the settings. The sensitivity is stored as it is, and
// its range is enforced when it is loaded.
void PlayerData::updateSettingsValue() {
  vx::Prefs::SetFloat(KEY_SENSOR_VALUE, sensorValue);
  vx::Prefs::SetFloat(KEY_MUSIC_VOLUME, musicVolume);
  vx::Prefs::SetFloat(KEY_SOUND_VOLUME, soundVolume);
  vx::Prefs::SetInt(KEY_SHOW_TUTORIAL, showTutorial);
  vx::Logf("musicVolume: %.7gsoundVolume%.7g", musicVolume, soundVolume);
  vx::Prefs::Save();
}

void PlayerData::updateFB_Tweet_FreeGifts() {
  vx::Prefs::SetInt(KEY_FACEBOOK_LIKED, facebookLiked);
  vx::Prefs::SetInt(KEY_TWEET_FOLLOWED, tweetFollowed);
  vx::Prefs::Save();
}

void PlayerData::updateShowTutorial(int value) {
  showTutorial = value;
  vx::Prefs::SetInt(KEY_SHOW_TUTORIAL, value);
  vx::Prefs::Save();
}

// Scores, coins and the selected plane are not included; they have their own save methods.
void PlayerData::UpdateAll() {
  updatePlaneUnlockStates();
  updateSettingsValue();
  updateFB_Tweet_FreeGifts();
}

void PlayerData::saveUserWindowIndex(int val) {
  userWindowIndex = val;
  vx::Prefs::SetInt(KEY_USER_WINDOW_INDEX, val);
  vx::Prefs::Save();
}

void PlayerData::saveRewardOldUser(int value) {
  rewardOldUser = value;
  vx::Prefs::SetInt(KEY_REWARD_USER, value);
  vx::Prefs::Save();
}

// ---------------------------------------------------------------------------------------------
// Run results.

void PlayerData::updateScores() {
  // The weights are those of the plane selected now, so curPlaneType must still be the one that
  // flew the run. Call this once per run: a second call would add the run to the totals and to the
  // history again.
  const ScoreWeights& w = PlaneTable::Get()[curPlaneType].scoreWeights;

  int32_t distance = vx::math::RoundHalfEvenToInt(curDistanceCounter);
  // Even a run that rounds to 0 counts as one metre.
  curScore.distanceRun = distance <= 0 ? 1 : distance;
  // 32-bit arithmetic, wrapping like the game's ints rather than overflowing into UB.
  uint32_t score = static_cast<uint32_t>(curScore.distanceRun) * static_cast<uint32_t>(w.distance) +
                   static_cast<uint32_t>(curScore.coins) * static_cast<uint32_t>(w.coin) +
                   static_cast<uint32_t>(curScore.bonus) * static_cast<uint32_t>(w.bonus);
  // With weights of, say, 1, 10 and 50, a run of 500 metres with 20 coins and 3 bonuses scores 500
  // + 200 + 150 = 850.
  curScore.score = static_cast<int32_t>(score);
  SaveScore(KEY_CURRENT_SCORE, curScore);

  // A tie keeps the older record. A first record of 800 is stored as well, but only one above 1000
  // raises the flag.
  if (curScore.score > highScore.score) {
    highScore.Copy(curScore);
    if (curScore.score > 1000) newHighScoreMadeByPlayer = true;
  }
  // This runs even when the record stands, which rewrites its check and draws a new decoy.
  SetHighScore(highScore);

  totalScore.score = Add32(totalScore.score, curScore.score);
  totalScore.distanceRun = Add32(totalScore.distanceRun, curScore.distanceRun);
  totalScore.coins = Add32(totalScore.coins, curScore.coins);
  totalScore.bonus = Add32(totalScore.bonus, curScore.bonus);
  SetTotalCoin(totalScore);

  // The shift has to begin at the oldest slot. Starting from lastScore1 would copy the new run
  // into all six; this way the former sixth drops out and each other run moves down by one.
  lastScore6.Copy(lastScore5);
  lastScore5.Copy(lastScore4);
  lastScore4.Copy(lastScore3);
  lastScore3.Copy(lastScore2);
  lastScore2.Copy(lastScore1);
  lastScore1.Copy(curScore);
  SaveScore(KEY_LAST_SCORE_1, lastScore1);
  SaveScore(KEY_LAST_SCORE_2, lastScore2);
  SaveScore(KEY_LAST_SCORE_3, lastScore3);
  SaveScore(KEY_LAST_SCORE_4, lastScore4);
  SaveScore(KEY_LAST_SCORE_5, lastScore5);
  SaveScore(KEY_LAST_SCORE_6, lastScore6);

  vx::Prefs::SetInt(KEY_PLANE_SELECTED, curPlaneType);
  vx::Prefs::Save();
}

}  // namespace volarix
