// `volarix save dump` and `volarix save erase`, run as a player would.
#include <cstdio>
#include <cstdlib>

#include "record_fixture.h"

using vxtest::RecordFixture;

namespace {

// The code is the exit status, or -1 if the game did not exit normally; out holds standard output
// alone, as errors go to a file that is not returned.
struct Result {
  int code;
  std::string out;
};

// Runs the game with `args`, feeding `input` to its standard input.
Result RunGame(const std::string& args, const std::string& input = "") {
  // A folder apart from the fixture's, so these files do not upset the tests that count the names
  // in dir.
  vxtest::TempDir io;
  vxtest::WriteFile(io.file("in"), input);
  std::string cmd =
      std::string(VX_GAME_EXE) + " " + args + " <" + io.file("in") + " >" + io.file("out") + " 2>" + io.file("err");
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vxtest::ReadFile(io.file("out"))};
}

}  // namespace

TEST_F(RecordFixture, DumpPrintsEveryKeySortedOneLineEach) {
  {
    // The inner scope closes the store before the game opens the same folder; with no Commit()
    // call here, the values reach the disk through that close.
    vx::SaveStore s(dir.str());
    s.SetInt("b", -2);
    s.SetFloat("a", 0.3f);
    s.SetString("c", "tab\there\nnew line \\");
    s.SetString("B", "");
  }
  Result r = RunGame("save dump --data-dir " + dir.str());
  EXPECT_EQ(r.code, 0);
  // Keys sort by byte value, so "B" comes before "a". Tabs separate the columns, so a tab, newline
  // or backslash inside a value is escaped to keep one line per key.
  EXPECT_EQ(r.out, "B\tstring\t\na\tfloat\t0.3\nb\tint\t-2\nc\tstring\ttab\\there\\nnew line \\\\\n");
}

TEST_F(RecordFixture, DumpOfNoStoreIsEmptyAndOfABrokenOneFailsWithoutTouchingIt) {
  Result none = RunGame("save dump --data-dir " + dir.str());
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "");
  vxtest::WriteFile(dir.file("save.db"), std::string(3000, 'x'));
  Result broken = RunGame("save dump --data-dir " + dir.str());
  EXPECT_EQ(broken.code, 1);
  EXPECT_EQ(vxtest::ReadFile(dir.file("save.db")), std::string(3000, 'x'));
  // A failed dump must not leave extra files beside the store either.
  EXPECT_EQ(dir.Names().size(), 1u);
}

TEST_F(RecordFixture, EraseAsksFirst) {
  struct Case {
    const char* args;
    const char* answer;
    int code;
    bool erased;
  };
  const Case cases[] = {
      {"", "n\n", 1, false},  {"", "\n", 1, false}, {"", "", 1, false},  // no answer at all
      {"", "yes\n", 0, true}, {"", "Y\n", 0, true}, {" --yes", "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + "/" + c.answer);
    {
      // Written anew for each row, since an earlier row may have erased the key.
      vx::SaveStore s(dir.str());
      s.SetInt("HighScoreScore", 500);
    }
    Result r = RunGame(std::string("save erase") + c.args + " --data-dir " + dir.str(), c.answer);
    EXPECT_EQ(r.code, c.code);
    vx::SaveStore after(dir.str(), vx::SaveStore::Mode::ReadOnly);
    EXPECT_EQ(after.HasKey("HighScoreScore"), !c.erased);
  }
}

TEST_F(RecordFixture, EraseRefusesWhileTheGameHoldsTheStore) {
  vx::SaveStore game(dir.str());
  game.SetInt("Coins", 9);
  // Committed so that the separate reader below can see the value while this store is still open.
  game.Commit();
  // With --yes no question can stop the erase, so exit code 1 comes from the store being held.
  Result r = RunGame("save erase --yes --data-dir " + dir.str());
  EXPECT_EQ(r.code, 1);
  vx::SaveStore reader(dir.str(), vx::SaveStore::Mode::ReadOnly);
  EXPECT_EQ(reader.GetInt("Coins"), 9);
}

TEST_F(RecordFixture, SaveCommandRejectsWhatItDoesNotKnow) {
  EXPECT_EQ(RunGame("save").code, 2);
  EXPECT_EQ(RunGame("save wipe --data-dir " + dir.str()).code, 2);
  // The --yes option belongs to erase, so dump treats it as a usage error: code 2, not the 1 of a
  // refused or failed command.
  EXPECT_EQ(RunGame("save dump --yes --data-dir " + dir.str()).code, 2);
  EXPECT_TRUE(dir.Names().empty());
}
