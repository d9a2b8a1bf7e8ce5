// The per-plane table: the shipped rows, and what a broken file says.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/data/resources.h"
#include "game/record/PlaneTable.h"
#include "game/record/PlayerData.h"
#include "tests/store/temp_dir.h"

using volarix::PlaneInfo;
using volarix::PlaneTable;
using volarix::PlayerData;

namespace {

// Checks the plane table from both sides: the shipped rows against fixed numbers, and Read against
// small JSON files written to a temporary folder. A lookup outside the table falls back to the
// first plane, while a file that cannot be used makes Read return false with a text that names the
// file, the place in the JSON and the problem.
TEST(PlaneTable, ShippedRowsHoldEachPlanesNumbers) {
  struct Row {
    const char* tag;
    float speed;
    int distance, coin, bonus;
    float powerTimeBonus;
    int bonusCoins;
  };
  // Values follow the struct: tag, speed, then points per distance, coin and bonus, then
  // powerTimeBonus and bonusCoins.
  const Row rows[] = {{"Plane_1", 24, 10, 50, 1000, 0, 0},
                      {"Plane_2", 32, 20, 60, 1000, 10, 1},
                      {"Plane_3", 30, 30, 70, 1200, 20, 2},
                      {"Plane_4", 30, 40, 80, 1300, 30, 3},
                      {"Plane_5", 34, 50, 100, 1500, 40, 4}};
  const PlaneTable& t = PlaneTable::Get();
  ASSERT_EQ(t.count(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Relies on the plane types being consecutive and in row order, so Plane_1 + 2 has to give the
    // "Plane_3" row.
    const PlaneInfo& p = t[PlayerData::Plane_1 + i];
    EXPECT_EQ(p.tag, rows[i].tag);
    EXPECT_EQ(p.speed, rows[i].speed);
    EXPECT_EQ(p.scoreWeights.distance, rows[i].distance);
    EXPECT_EQ(p.scoreWeights.coin, rows[i].coin);
    EXPECT_EQ(p.scoreWeights.bonus, rows[i].bonus);
    EXPECT_EQ(p.powerTimeBonus, rows[i].powerTimeBonus);
    EXPECT_EQ(p.bonusCoins, rows[i].bonusCoins);
  }
  // A type outside the table reads the first plane.
  EXPECT_EQ(t[-1].tag, "Plane_1");
  // With five rows the last valid index is 4, so 5 is the first one past the end.
  EXPECT_EQ(t[5].tag, "Plane_1");
}

TEST(PlaneTable, ABrokenTableNamesThePlaceAndTheProblem) {
  vxtest::TempDir dir;
  const std::string row =
      R"({"tag": "Plane_1", "speed": 24, "scoreWeights": {"distance": 10, "coin": 50, "bonus": 1000}, "powerTimeBonus": 0, "bonusCoins": 0})";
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
      {R"({"planes": [{"tag": "Plane_1", "sped": 24}]})", "/planes/0/sped: unknown field 'sped'"},
  };
  const std::string path = dir.str() + "/planes.json";
  // Some cases hold more than one problem, and the expected text fixes which is reported: a speed
  // of "fast" comes before the missing scoreWeights, and "sped" is an unknown field rather than a
  // missing speed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Read opens it.
    std::ofstream(path) << c.text;
    PlaneTable t;
    std::string error;
    // An empty expected error marks the one valid case, so success and an empty error text are
    // checked together.
    EXPECT_EQ(PlaneTable::Read(path, t, &error), c.error.empty());
    EXPECT_EQ(error, c.error.empty() ? "" : path + ": " + c.error);
  }
  PlaneTable t;
  std::string error;
  // A file that cannot be opened is reported in the same form, with "/" as the place.
  EXPECT_FALSE(PlaneTable::Read(dir.str() + "/none.json", t, &error));
  EXPECT_EQ(error, dir.str() + "/none.json: /: cannot read the plane table");
}

}  // namespace
