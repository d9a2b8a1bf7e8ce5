// parseForAppPromotion on the stored path and the network path: the section markers, the
// start index, the launch setting, the version step and what it stores, the own package,
// and the rows that make a parse fail.
#include <gtest/gtest.h>

#include "tests/promo/promo_fixture.h"

using namespace vxtest;
using volarix::GamePromotion;

namespace {

std::vector<std::string> Titles(const volarix::PromoList& list) {
  std::vector<std::string> t;
  for (auto& p : list) t.push_back(p.getTitle());
  return t;
}

// One feed text and what a parse must give, shared by the stored and the network path. A case that
// does not fail has to set titles, because ExpectParsed dereferences them unchecked.
struct Case {
  const char* name;
  std::string text;
  // nullopt: no list. {} with fails: the parse fails.
  std::optional<std::vector<std::string>> titles;
  bool fails = false;
  // 4 is the value after ResetRunState, expected wherever the text brings no usable setting.
  int showOnLaunch = 4;
};

using Strings = std::vector<std::string>;

std::vector<Case> Cases() {
  // 100000 arrays inside one another, in a callback wrapper. The parser must refuse them with a
  // reason instead of running out of stack.
  const std::string deep = "x(" + std::string(100000, '[') + std::string(100000, ']') + ");";
  // The section starts after the first #### row, or at row 0 without one, and ends at the next
  // marker. With A, B and #### as the rows, the start stays 0 and the marker still ends the
  // section, which gives A and B. An empty package name is accepted, while a null one fails the
  // parse.
  return {
      {"callback wrapper after a comment line",
       Feed({{"####"}, Promo("1", "A", "com.a"), {"####"}, Promo(std::nullopt, "Z", "com.z")}), Strings{"A"}},
      {"bare JSON, no wrapper", SheetJson({Promo(std::nullopt, "A", "com.a")}), Strings{"A"}},
      {"second #### ends the section", Feed({{"####"}, Promo("1", "A", "com.a"), Promo(std::nullopt, "B", "com.b"),
                                               {"#### end"}, Promo(std::nullopt, "C", "com.c")}),
       Strings{"A", "B"}},
      {"no #### at all: first row to last", Feed({Promo("1", "A", "com.a"), Promo(std::nullopt, "B", "com.b")}),
       Strings{"A", "B"}},
      {"#### only in the last row: start 0, stops there",
       Feed({Promo("1", "A", "com.a"), Promo(std::nullopt, "B", "com.b"), {"####"}}), Strings{"A", "B"}},
      {"SHOW_ON_LAUNCH: then 6", Feed({{"####"}, Promo("SHOW_ON_LAUNCH:6", "A", "com.a")}), Strings{"A"}, false, 6},
      {"SHOW_ON_LAUNCH: found later in the text", Feed({Promo("x SHOW_ON_LAUNCH:  7", "A", "com.a")}), Strings{"A"},
       false, 4},
      {"SHOW_ON_LAUNCH: then a letter", Feed({Promo("SHOW_ON_LAUNCH:x", "A", "com.a")}), Strings{"A"}, false, 4},
      {"SHOW_ON_LAUNCH: with a sign and spaces", Feed({Promo("SHOW_ON_LAUNCH: -2 ", "A", "com.a")}), Strings{"A"}, false, -2},
      {"the game's own package is left out",
       Feed({Promo("1", "A", "com.a"), Promo(std::nullopt, "Self", kOwnPackage), Promo(std::nullopt, "B", "com.b")}),
       Strings{"A", "B"}},
      {"numbers and booleans read as text", Feed({{3, true, "com.n", 2.5, "i", "m", "c"}}), Strings{"true"}},
      {"a section without rows is an empty list", Feed({{"####"}, {"####"}}), Strings{}},
      {"JSON null: no sheet, an empty list", "null", Strings{}},
      {"no table: an empty list", R"({"version":"0.6","status":"ok"})", Strings{}},
      {"a table without rows: an empty list", R"({"table":{"cols":[]}})", Strings{}},
      {"not JSON", "<html>Sign in</html>", std::nullopt, true},
      {"truncated JSON", Feed({Promo("1", "A", "com.a")}).substr(0, 120), std::nullopt, true},
      {"a row of 3 cells", Feed({Promo("1", "A", "com.a"), {std::nullopt, "B", "com.b"}}), std::nullopt, true},
      {"a row without a package name", Feed({Promo("1", "A", "com.a"), Promo(std::nullopt, "B", "")}), Strings{"A", "B"}},
      {"a row whose package is null", Feed({{"1", "A", std::nullopt, "d", "i", "m", "c"}}), std::nullopt, true},
      {"null first three cells: present cells, no package", Feed({{std::nullopt, std::nullopt, std::nullopt, "d", "i", "m", "c"}}),
       std::nullopt, true},
      {"a row with no cells fails the start scan", R"({"table":{"rows":[{"c":[]}]}})", std::nullopt, true},
      {"a row that is not an object", R"({"table":{"rows":[5]}})", std::nullopt, true},
      {"a cell value that is an object", R"({"table":{"rows":[{"c":[{"v":{"x":1}}]}]}})", std::nullopt, true},
      {"nesting too deep", deep, std::nullopt, true},
  };
}

// What a parse of `c` gave: its titles, or a failure with a reason.
void ExpectParsed(const Case& c, const std::optional<volarix::PromoList>& list, const std::string& failure) {
  // An unchanged version also gives no list, so a failing case must bring a reason as well. The
  // ASSERT below returns only from this helper, and the loops in the tests go on to the next case.
  if (c.fails) {
    EXPECT_FALSE(list) << c.name;
    EXPECT_FALSE(failure.empty()) << c.name;
  } else {
    ASSERT_TRUE(list) << c.name << ": " << failure;
    EXPECT_EQ(Titles(*list), *c.titles) << c.name;
  }
}

struct FeedParse : PromoFixture {};

}  // namespace

TEST_F(FeedParse, EdgeCasesOnTheStoredPath) {
  for (const Case& c : Cases()) {
    // The launch setting is class state: without the reset, the 6 from one case would still be
    // there for the next, which expects 4.
    GamePromotion::ResetRunState();
    std::string failure;
    // The helper takes failure by reference, so it sees the text the parse wrote whichever
    // argument is evaluated first.
    ExpectParsed(c, GamePromotion::parseForAppPromotion(c.text, false, &failure), failure);
    EXPECT_EQ(GamePromotion::showOnGameLaunch, c.showOnLaunch) << c.name;
    // The stored path never writes.
    EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_JSON, "none"), "none") << c.name;
  }
}

TEST_F(FeedParse, EdgeCasesOnTheNetworkPath) {
  for (const Case& c : Cases()) {
    GamePromotion::ResetRunState();
    // This path writes the version and the text, so the store is emptied to keep one case's feed
    // from reaching the next.
    vx::Prefs::DeleteAll();
    std::string failure;
    ExpectParsed(c, GamePromotion::parseForAppPromotion(c.text, true, &failure), failure);
    EXPECT_EQ(GamePromotion::showOnGameLaunch, c.showOnLaunch) << c.name;
  }
}

TEST_F(FeedParse, TheVersionStepStoresTheRawTextOnceAVersionIsNew) {
  // The three parses in this test share their state on purpose: each is compared with the version
  // the one before left behind, so there is no reset between them.
  const std::string v1 = Feed({{"####"}, Promo("1", "A", "com.a"), Promo(std::nullopt, "B", "com.b")});
  auto list = GamePromotion::parseForAppPromotion(v1, true);
  ASSERT_TRUE(list);
  EXPECT_EQ(GamePromotion::promoVersion, "1");
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_VERSION), "1");
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_JSON), v1);  // wrapper and all

  // The same version again: no list, nothing written.
  const std::string same = Feed({{"####"}, Promo("1", "Changed", "com.c")});
  // The title and package differ from v1, yet nothing is taken over: the version alone decides.
  EXPECT_FALSE(GamePromotion::parseForAppPromotion(same, true));
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_JSON), v1);

  // Blank control cells (null) carry no version: only the row with text takes part.
  const std::string v2 = Feed({Promo("2", "A", "com.a"), Promo(std::nullopt, "B", "com.b"), Promo(std::nullopt, "C", "com.c")});
  ASSERT_TRUE(GamePromotion::parseForAppPromotion(v2, true));
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_VERSION), "2");
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_JSON), v2);
}

TEST_F(FeedParse, AFailedRowKeepsWhatEarlierRowsStored) {
  // Row 0 brings version 5, and the whole text is stored at that point, before row 1 is found too
  // short. The store therefore keeps a text that fails as a whole, which the "a row of 3 cells"
  // fetch case also relies on.
  const std::string text = Feed({Promo("5", "A", "com.a"), {std::nullopt, "Short", "com.s"}});
  std::string failure;
  EXPECT_FALSE(GamePromotion::parseForAppPromotion(text, true, &failure));
  // Rows and cells are counted from 0, so cell 3 is the fourth, the first one missing from a row
  // of three.
  EXPECT_EQ(failure, "row 1 has 3 cells; cell 3 is missing (a promotion row has 7)");
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_VERSION), "5");
  EXPECT_EQ(vx::Prefs::GetString(GamePromotion::KEY_PROMO_JSON), text);
}

TEST_F(FeedParse, StartIndexAndCells) {
  std::optional<volarix::GSheet> sheet;
  std::string failure;
  ASSERT_TRUE(GamePromotion::getGSheetFromJson(Feed({Promo("1", "A", "a"), {"####"}, Promo("2", "B", "b")}), &sheet, &failure));
  // The marker is row 1 of three, so the section starts at row 2.
  EXPECT_EQ(GamePromotion::getStartIndex(*sheet), 2);
  ASSERT_TRUE(GamePromotion::getGSheetFromJson(Feed({Promo("1", "A", "a"), {"x####"}}), &sheet, &failure));
  // The marker text is in the last of two rows; a start of 2 would lie past the end.
  EXPECT_EQ(GamePromotion::getStartIndex(*sheet), 0);
  // Two rows, not three: the second call replaced the sheet from the first.
  EXPECT_EQ(sheet->ToString(), "ClassPojo [reqId = 0, status = ok, table = Table [cols = 1, rows = 2], sig = 42, version = 0.6]");

  // A cell that is absent reads as empty text or "0", but a cell that is present without a value
  // gives nullopt. Callers have to keep the two apart.
  EXPECT_EQ(GamePromotion::getValue(std::nullopt), "");
  EXPECT_EQ(GamePromotion::getNumber(std::nullopt), "0");
  EXPECT_EQ(GamePromotion::getValue(volarix::C{}), std::nullopt);
}

TEST_F(FeedParse, WithoutAppInfoTheParseFailsAtTheFirstEntry) {
  engine.reset();  // takes the AppInfo with it
  // The old engine is reset first because this assignment alone would build the new one while the
  // old still lived. No world is built in the new engine, so there is no AppInfo to find.
  engine = std::make_unique<vx::Engine>();
  std::string failure;
  EXPECT_FALSE(GamePromotion::parseForAppPromotion(Feed({Promo(std::nullopt, "A", "com.a")}), false, &failure));
  // The own package is needed only when an entry is compared with it, which is why the feed
  // without entries below still parses.
  EXPECT_EQ(failure, "no AppInfo gives the game's own package");
  // With no entry to compare, there is nothing to fail.
  EXPECT_TRUE(GamePromotion::parseForAppPromotion(Feed({{"####"}, {"####"}}), false));
}

TEST_F(FeedParse, GatedLinesAreWrittenOnlyWhenSwitchedOn) {
  const std::string text = Feed({Promo("1", "A", "com.a"), Promo(std::nullopt, "Self", kOwnPackage)});
  GamePromotion::parseForAppPromotion(text, true);
  EXPECT_EQ(vx::LogBuffer::Get().Lines().size(), 0u);

  // The first parse left version 1 in use, and the same text would now count as unchanged and skip
  // the lines checked below. After the reset the version in use is -1, although the store still
  // holds 1.
  GamePromotion::ResetRunState();
  GamePromotion::Log_Enabled = true;
  GamePromotion::parseForAppPromotion(text, true);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("GamePromotion -- Updating the pref"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("GamePromotion -- promoVersion -1 : newVersion : 1"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(
      "GamePromotion:: myPromo :: title-A packageName-com.a description-About A appIconLink-https://icons.example/A.png "
      "imageLink-https://icons.example/A_big.png clickUrl-https://games.example/A promoShownCount-0 isPromoFull-"));
  // The own package is skipped once, and with the switch on that leaves exactly one line.
  EXPECT_EQ(LinesStarting("GamePromotion:: skipping as same package :: title-Self").size(), 1u);
  EXPECT_EQ(LinesStarting("Final jsonData : {\"reqId\"").size(), 1u);
  EXPECT_EQ(LinesStarting("gSheet : ClassPojo [reqId = 0").size(), 1u);
}
