// A damaged save of ours: every row that still reads goes into the fresh save, and the player
// is told what was kept and what was lost. And another program's write lock never holds up
// a commit: it fails at once and lands when the lock goes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "raw_sql.h"
#include "temp_dir.h"

using vx::SaveStore;
using vxtest::RawSql;
using vxtest::TempDir;

namespace {

// 51 values of the three types, as the game's record holds them.
std::map<std::string, std::string> MakeSave(const TempDir& d) {
  std::map<std::string, std::string> written;
  SaveStore s(d.str());
  for (int i = 0; i < 17; ++i) {
    std::string n = std::to_string(100 + i);
    s.SetInt("Int" + n, i * 1000);
    s.SetFloat("Float" + n, 0.5f * static_cast<float>(i));
    s.SetString("Text" + n, "value " + n);
  }
  EXPECT_TRUE(s.Commit());
  for (const vx::StoreEntry& e : s.Entries()) written[e.key] = e.ValueText();
  return written;
}

size_t CountLines(const std::string& part) {
  size_t n = 0;
  for (auto& l : vx::LogBuffer::Get().Lines()) n += l.find(part) != std::string::npos;
  return n;
}

void Replace(std::string& bytes, const std::string& from, const std::string& to) {
  size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
}

}  // namespace

TEST(SaveStoreSalvage, ADamagedSaveKeepsEveryRowThatStillReads) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> damage;
    size_t lostAtMost;     // rows the damage may take with it
    const char* lostText;  // what the message says of the loss
  };
  const Case cases[] = {
      {"one bit flipped in the schema text",
       [](const TempDir& d) {
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         Replace(bytes, "'float'", "'&loat'");
         vxtest::WriteFile(d.file("save.db"), bytes);
       },
       0, "nothing was lost"},
      {"the last byte cut off",
       [](const TempDir& d) {
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         bytes.pop_back();
         vxtest::WriteFile(d.file("save.db"), bytes);
       },
       1, "lost: "},
      {"a row beyond its type in a damaged file",
       [](const TempDir& d) {
         RawSql(d.file("save.db"), "UPDATE prefs SET value = 5000000000 WHERE key = 'Int105'");
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         Replace(bytes, "'float'", "'&loat'");
         vxtest::WriteFile(d.file("save.db"), bytes);
       },
       1, "lost: \"Int105\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::map<std::string, std::string> written = MakeSave(dir);
    ASSERT_EQ(written.size(), 51u);
    c.damage(dir);
    std::string damaged = vxtest::ReadFile(dir.file("save.db"));

    // `save dump` reads it as it is, says what it left out, and changes nothing.
    {
      SaveStore dump(dir.str(), SaveStore::Mode::ReadOnly);
      ASSERT_EQ(dump.state(), SaveStore::State::InUse);
      EXPECT_GE(dump.Entries().size(), written.size() - c.lostAtMost);
      if (dump.Entries().size() < written.size()) {
        EXPECT_TRUE(!dump.skippedRows().empty() || dump.damagedPart()) << "a skipped row must be said";
      }
    }
    EXPECT_EQ(vxtest::ReadFile(dir.file("save.db")), damaged);

    vx::LogBuffer::Get().Clear();
    {
      SaveStore s(dir.str());
      ASSERT_EQ(s.state(), SaveStore::State::Open);
      if (s.movedAsideTo().empty()) {
        // The cut took a byte no row uses (where our file's last page has room to spare): a
        // sound file, read whole.
        EXPECT_STREQ(c.name, "the last byte cut off");
        EXPECT_EQ(s.Entries().size(), written.size());
        continue;
      }
      EXPECT_EQ(vxtest::ReadFile(s.movedAsideTo()), damaged) << "the damaged file is kept as it was";
      std::vector<vx::StoreEntry> kept = s.Entries();
      EXPECT_GE(kept.size(), written.size() - c.lostAtMost);
      for (const vx::StoreEntry& e : kept) EXPECT_EQ(written[e.key], e.ValueText()) << e.key;
      std::string told = "the new save holds the " + std::to_string(kept.size()) + " values that still read";
      EXPECT_EQ(CountLines(told), 1u);
      EXPECT_EQ(CountLines(s.movedAsideTo()), 1u);
      EXPECT_EQ(CountLines(c.lostText), 1u);
    }
    // The kept values are on disk in a sound file.
    SaveStore again(dir.str());
    EXPECT_TRUE(again.movedAsideTo().empty());
    EXPECT_GE(again.Entries().size(), written.size() - c.lostAtMost);
  }
}

TEST(SaveStoreSalvage, AForeignDatabaseIsNotSalvaged) {
  TempDir dir;
  RawSql(dir.file("save.db"),
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value); "
         "INSERT INTO prefs VALUES ('HighScore', 'int', 5);");
  SaveStore s(dir.str());
  EXPECT_FALSE(s.movedAsideTo().empty());
  EXPECT_TRUE(s.Entries().empty());
}

// Another program holds the write lock: the commit fails at once, the values wait, the
// player hears it once, and the next try after the lock goes saves everything.
TEST(SaveStoreLock, ACommitNeverWaitsOnAnotherProgramsLock) {
  TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  vx::Prefs::SetInt("Coins", 1);
  ASSERT_TRUE(vx::Prefs::Save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("save.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  vx::LogBuffer::Get().Clear();
  for (int coins = 2; coins <= 4; ++coins) {
    vx::Prefs::SetInt("Coins", coins);
    EXPECT_FALSE(vx::Prefs::Save());
    EXPECT_TRUE(vx::Prefs::Store().WaitsOnLock());
    EXPECT_FALSE(vx::Prefs::RetryIfLocked());
  }
  EXPECT_EQ(CountLines("cannot be written now"), 1u) << "said once, not at every try";
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_TRUE(vx::Prefs::RetryIfLocked());
  EXPECT_FALSE(vx::Prefs::Store().WaitsOnLock());
  EXPECT_FALSE(vx::Prefs::RetryIfLocked()) << "nothing left to retry";
  EXPECT_EQ(CountLines("can be written again"), 1u);
  vx::Prefs::Close();
  SaveStore s(dir.str());
  EXPECT_EQ(s.GetInt("Coins"), 4);
  vx::Prefs::SetDataDirectory("");
}
