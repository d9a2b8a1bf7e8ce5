// The per-plane table: the shipped rows, and what a broken file says.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/check.h"
#include "engine/data/resources.h"
#include "game/record/PlaneTable.h"
#include "game/record/PlayerData.h"
#include "tests/store/temp_dir.h"

using volarix::PlaneInfo;
using volarix::PlaneTable;
using volarix::PlayerData;

namespace {

// The expected numbers are repeated here by hand, so a change to a shipped row must be made here
// too. Exact float comparison works because the speeds and time bonuses are whole numbers, which a
// float holds exactly.
TEST(PlaneTable, ShippedRowsHoldEachPlanesNumbers) {
  struct Row {
    const char* tag;
    float speed;
    int distance, coin, bonus;
    float powerTimeBonus;
    int bonusCoins;
  };
  // Initialised by position, so the values must follow the member order of Row: Plane_3 reads as
  // speed 30, weights 30/70/1200, time bonus 20 and 2 bonus coins.
  const Row rows[] = {{"Plane_1", 24, 10, 50, 1000, 0, 0},
                      {"Plane_2", 32, 20, 60, 1000, 10, 1},
                      {"Plane_3", 30, 30, 70, 1200, 20, 2},
                      {"Plane_4", 30, 40, 80, 1300, 30, 3},
                      {"Plane_5", 34, 50, 100, 1500, 40, 4}};
  const PlaneTable& t = PlaneTable::Get();
  // Fatal on purpose: with fewer rows the loop below would index past the end of the table.
  ASSERT_EQ(t.count(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Relies on the plane types being consecutive from Plane_1, in the same order as the rows.
    const PlaneInfo& p = t[PlayerData::Plane_1 + i];
    EXPECT_EQ(p.tag, rows[i].tag);
    EXPECT_EQ(p.speed, rows[i].speed);
    EXPECT_EQ(p.scoreWeights.distance, rows[i].distance);
    EXPECT_EQ(p.scoreWeights.coin, rows[i].coin);
    EXPECT_EQ(p.scoreWeights.bonus, rows[i].bonus);
    EXPECT_EQ(p.powerTimeBonus, rows[i].powerTimeBonus);
    EXPECT_EQ(p.bonusCoins, rows[i].bonusCoins);
  }
  // Each plane's look: a few values that tell the models apart.
  EXPECT_EQ(t[PlayerData::Plane_1].look.body.r, 0xE5 / 255.0f);
  EXPECT_EQ(t[PlayerData::Plane_2].look.wingShape, 1);
  EXPECT_EQ(t[PlayerData::Plane_3].look.tail, 1);
  EXPECT_EQ(t[PlayerData::Plane_4].look.blades, 4);
  EXPECT_TRUE(t[PlayerData::Plane_5].look.winglet);
}

#if VX_ASSERTS_ENABLED
// A type outside the table is a mistake where it was set: a check names it.
TEST(PlaneTableDeathTest, ATypeOutsideTheTableStopsWithTheFix) {
  const PlaneTable& t = PlaneTable::Get();
  // The valid types are 0 to 4, so -1 and 5 are the nearest values outside each end. Each death
  // check runs its statement in a child process, so the second still runs after the first has
  // died.
  EXPECT_DEATH(t[-1], "plane type out of range");
  EXPECT_DEATH(t[5], "plane type out of range");
}
#endif

TEST(PlaneTable, ABrokenTableNamesThePlaceAndTheProblem) {
  vxtest::TempDir dir;
  // One complete row, used by the case that must load. The literals are joined with nothing
  // between them, so each piece has to carry its own trailing comma.
  const std::string row =
      R"({"tag": "Plane_1", "speed": 24, "scoreWeights": {"distance": 10, "coin": 50, "bonus": 1000}, "powerTimeBonus": 0, "bonusCoins": 0, )"
      R"("look": {"body": "#E53935", "accent": "#FFFFFF", "wing": "#FFF3D6", "wingTip": "#E53935", "canopy": "#9FE3FF", )"
      R"("prop": "#5D4037", "propTip": "#FFD54F", "nose": "#455A64", "radius": 0.055, "length": 0.46, "wingSpan": 0.27, )"
      R"("wingChord": 0.11, "sweep": 0, "tipChord": 0.09, "blades": 2, "tail": 0, "wingShape": 0, "winglet": false, )"
      R"("pointedNose": false}})";
  // Some rows have several faults, and the expected text fixes which is reported: the row with
  // 'sped' also lacks 'speed', yet the unknown field wins. An empty error means the read must
  // succeed.
  struct Case {
    std::string text;
    std::string error;  // after "<file>: "
  } cases[] = {
      {"{\"planes\": [" + row + "]}", ""},
      {"{\"planes\": [",
       "/: [json.exception.parse_error.101] parse error at line 1, column 13: syntax error while "
       "parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{\"planes\": []}", "/: expected {\"planes\": [ ...one row per plane... ]}"},
      {R"({"planes": [{"tag": "Plane_1", "speed": 24}]})", "/planes/0: missing 'scoreWeights'"},
      {R"({"planes": [{"tag": "Plane_1", "speed": 24, "scoreWeights": {"distance": 10}, "powerTimeBonus": 0, "bonusCoins": 0}]})",
       "/planes/0/scoreWeights: missing 'coin'"},
      {R"({"planes": [{"tag": "Plane_1", "speed": "fast"}]})", "/planes/0/speed: expected a number, got a string"},
      // A row without its look, or with half of it.
      {R"({"planes": [{"tag": "Plane_1", "speed": 24, "scoreWeights": {"distance": 10, "coin": 50, "bonus": 1000}, "powerTimeBonus": 0, "bonusCoins": 0}]})",
       "/planes/0: missing 'look'"},
      {R"({"planes": [{"tag": "Plane_1", "speed": 24, "scoreWeights": {"distance": 10, "coin": 50, "bonus": 1000}, "powerTimeBonus": 0, "bonusCoins": 0, "look": {"body": "#E53935"}}]})",
       "/planes/0/look: missing 'accent'"},
      {R"({"planes": [{"tag": "Plane_1", "sped": 24}]})", "/planes/0/sped: unknown field 'sped'"},
  };
  const std::string path = dir.str() + "/planes.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Read opens the file. Opening also truncates, so nothing of a longer earlier case remains.
    std::ofstream(path) << c.text;
    PlaneTable t;
    std::string error;
    EXPECT_EQ(PlaneTable::Read(path, t, &error), c.error.empty());
    // Compares the whole message, including the JSON library's own wording in the parse case, so a
    // library update that rewords it fails here.
    EXPECT_EQ(error, c.error.empty() ? "" : path + ": " + c.error);
  }
  PlaneTable t;
  std::string error;
  // Kept out of the loop, which always writes its file first; this name is never created.
  EXPECT_FALSE(PlaneTable::Read(dir.str() + "/none.json", t, &error));
  EXPECT_EQ(error, dir.str() + "/none.json: /: cannot read the plane table");
}

}  // namespace
