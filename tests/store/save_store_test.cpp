// The save store against real files: round trips, erase, damaged files, hand-edited rows,
// a second process, and the default folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "raw_sql.h"
#include "temp_dir.h"

using vx::SaveStore;
using vxtest::RawSql;
using vxtest::TempDir;

namespace {

std::string BrokenName(const TempDir& dir) {
  for (auto& n : dir.Names())
    if (n.rfind("save.db.broken-", 0) == 0 && n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos)
      return n;
  return "";
}

}  // namespace

TEST(SaveStore, ValuesSurviveReopenWithTheirTypes) {
  TempDir dir;
  {
    SaveStore s(dir.str());
    ASSERT_EQ(s.state(), SaveStore::State::Open);
    s.SetInt("Lives", -7);
    s.SetInt("Max", INT32_MAX);
    s.SetFloat("Volume", 0.3f);
    s.SetString("Name", std::string("a\0b", 3));
    s.SetString("Empty", "");
    // Visible at once, before any commit.
    EXPECT_EQ(s.GetInt("Lives"), -7);
    EXPECT_TRUE(s.Commit());
    s.SetInt("Lives", 3);  // overwritten, committed by the destructor
  }
  SaveStore s(dir.str());
  EXPECT_EQ(s.GetInt("Lives"), 3);
  EXPECT_EQ(s.GetInt("Max"), INT32_MAX);
  EXPECT_EQ(s.GetFloat("Volume"), 0.3f);  // exact: floats go through a double losslessly
  EXPECT_EQ(s.GetString("Name"), std::string("a\0b", 3));
  EXPECT_TRUE(s.HasKey("Empty"));
  // Missing keys and keys of another type give the default.
  EXPECT_EQ(s.GetInt("Missing", -1), -1);
  EXPECT_EQ(s.GetFloat("Missing"), 0.0f);
  EXPECT_EQ(s.GetString("Missing", "x"), "x");
  EXPECT_EQ(s.GetInt("Volume", 9), 9);
  EXPECT_EQ(s.GetString("Lives"), "");
  // A write of another type replaces the key's type.
  s.SetString("Lives", "three");
  EXPECT_EQ(s.GetInt("Lives", -1), -1);
  EXPECT_EQ(s.GetString("Lives"), "three");
}

TEST(SaveStore, EntriesAreSortedByKey) {
  TempDir dir;
  SaveStore s(dir.str());
  s.SetInt("b", 2);
  s.SetFloat("a", 1.5f);
  s.SetString("C", "x");
  auto e = s.Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].key, "C");
  EXPECT_EQ(e[1].key, "a");
  EXPECT_EQ(e[1].ValueText(), "1.5");
  EXPECT_EQ(e[2].key, "b");
}

TEST(SaveStore, EraseAllReachesTheFileAtTheNextCommit) {
  TempDir dir;
  {
    SaveStore s(dir.str());
    s.SetInt("Old", 1);
    s.Commit();
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Old"));
    s.SetInt("New", 2);
    s.Commit();
  }
  SaveStore s(dir.str());
  EXPECT_FALSE(s.HasKey("Old"));
  EXPECT_EQ(s.GetInt("New"), 2);
}

TEST(SaveStore, KeysAndValuesNeverBecomeSql) {
  TempDir dir;
  const std::string evil = "x'); DROP TABLE prefs; --";
  {
    SaveStore s(dir.str());
    s.SetString(evil, evil);
    s.SetInt("after", 1);
    ASSERT_TRUE(s.Commit());
  }
  SaveStore s(dir.str());
  EXPECT_EQ(s.GetString(evil), evil);
  EXPECT_EQ(s.GetInt("after"), 1);
}

// Each of these is not a readable store: it must be kept byte for byte under a new name, and
// the game must get a store that saves, holding at most what still read (never a value that
// was not written).
TEST(SaveStore, UnreadableFilesAreMovedAsideAndTheStoreKeepsOnlyWhatReads) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
  };
  auto validStore = [](const TempDir& d) {
    SaveStore s(d.str());
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
    s.Commit();
  };
  std::vector<Case> cases = {
      {"garbage", [](const TempDir& d) { vxtest::WriteFile(d.file("save.db"), std::string(5000, '\x5a')); }},
      {"text file", [](const TempDir& d) { vxtest::WriteFile(d.file("save.db"), "HighScoreScore=100\n"); }},
      {"truncated store",
       [&](const TempDir& d) {
         validStore(d);
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         ASSERT_GT(bytes.size(), 8192u);
         vxtest::WriteFile(d.file("save.db"), bytes.substr(0, bytes.size() / 2));
       }},
      {"damaged page",
       [&](const TempDir& d) {
         validStore(d);
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         for (size_t i = 4096 + 8; i < 4096 + 200; ++i) bytes[i] = '\xff';
         vxtest::WriteFile(d.file("save.db"), bytes);
       }},
      {"free-page count beyond the file (it passes SQLite's checks, then breaks at the first commit)",
       [&](const TempDir& d) {
         validStore(d);
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         bytes[36] = bytes[37] = 0;
         bytes[38] = bytes[39] = '\xff';
         vxtest::WriteFile(d.file("save.db"), bytes);
       }},
      {"free-page list starting beyond the file",
       [&](const TempDir& d) {
         validStore(d);
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         bytes[32] = bytes[33] = bytes[34] = 0;
         bytes[35] = '\x7f';
         bytes[36] = bytes[37] = bytes[38] = bytes[39] = 0;
         vxtest::WriteFile(d.file("save.db"), bytes);
       }},
      {"half an auto-vacuum header (incremental, with no root page)",
       [&](const TempDir& d) {
         validStore(d);
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         bytes[67] = 1;
         vxtest::WriteFile(d.file("save.db"), bytes);
       }},
      {"other program's database",
       [](const TempDir& d) { RawSql(d.file("save.db"), "CREATE TABLE notes(id INTEGER, body TEXT);"); }},
      {"our id, another schema version",
       [&](const TempDir& d) {
         validStore(d);
         RawSql(d.file("save.db"), "PRAGMA user_version = 99;");
       }},
      {"our id, table gone",
       [&](const TempDir& d) {
         validStore(d);
         RawSql(d.file("save.db"), "DROP TABLE prefs; CREATE TABLE prefs(k, v);");
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    std::string before = vxtest::ReadFile(dir.file("save.db"));
    vx::LogBuffer::Get().Clear();
    SaveStore s(dir.str());
    EXPECT_EQ(s.state(), SaveStore::State::Open);
    for (const vx::StoreEntry& e : s.Entries()) {
      EXPECT_EQ(e.key.rfind("key", 0), 0u) << e.key;
      EXPECT_EQ(e.ValueText(), std::string(100, 'v')) << e.key;
    }
    std::string kept = BrokenName(dir);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(s.movedAsideTo(), dir.file(kept));
    EXPECT_EQ(vxtest::ReadFile(dir.file(kept)), before);
    bool told = false;
    for (auto& line : vx::LogBuffer::Get().Lines()) told |= line.find(dir.file(kept)) != std::string::npos;
    EXPECT_TRUE(told) << "the message must say where the old file went";
    s.SetInt("Fresh", 1);
    EXPECT_TRUE(s.Commit());
  }
}

// Keys out of order pass SQLite's quick check and read fine, but an upsert then misses the
// key it looks for and adds a second row beside it, so the next open reads the old value: a
// commit that returned true was lost. Such a file is damaged and set aside, and the commit lands
// in the fresh store. The first file is the one the store fuzzer found (a planted trigger and
// view in it too); the second is a good store with its last key renamed to sort first.
TEST(SaveStore, KeysOutOfOrderAreDamageAndACommitIsNeverLost) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    const char* key;
  };
  std::vector<Case> cases = {
      {"the fuzzer's file",
       [](const TempDir& d) {
         std::string bytes = vxtest::ReadFile(VX_TEST_DATA_DIR "/../fuzz/corpus/store/found_keys_out_of_order.db");
         ASSERT_FALSE(bytes.empty());
         vxtest::WriteFile(d.file("save.db"), bytes);
       },
       "TotalScoreCoins"},
      {"the last key renamed by hand to sort first",
       [](const TempDir& d) {
         {
           SaveStore s(d.str());
           s.SetInt("Alpha", 1);
           s.SetInt("Mid", 2);
           s.SetInt("Zulu", 500);
           ASSERT_TRUE(s.Commit());
         }
         // The last row now sorts first: an upsert of it lands in front of the old row, and
         // a load that reads the rows in order keeps the old one.
         std::string bytes = vxtest::ReadFile(d.file("save.db"));
         size_t at = bytes.find("Zulu");
         ASSERT_NE(at, std::string::npos);
         ASSERT_EQ(bytes.find("Zulu", at + 1), std::string::npos);
         bytes.replace(at, 4, "Aaaa");
         vxtest::WriteFile(d.file("save.db"), bytes);
       },
       "Aaaa"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    {
      SaveStore s(dir.str());
      ASSERT_EQ(s.state(), SaveStore::State::Open);
      EXPECT_FALSE(s.movedAsideTo().empty());
      s.SetInt(c.key, 7);
      ASSERT_TRUE(s.Commit());
    }
    SaveStore again(dir.str());
    EXPECT_EQ(again.GetInt(c.key), 7);
    EXPECT_TRUE(again.movedAsideTo().empty());
  }
}

TEST(SaveStore, JournalOfADamagedFileMovesWithIt) {
  TempDir dir;
  vxtest::WriteFile(dir.file("save.db"), std::string(4096, '\x01'));
  vxtest::WriteFile(dir.file("save.db-wal"), std::string(4096, '\x02'));
  {
    SaveStore s(dir.str());
    s.SetInt("k", 1);
    s.Commit();
  }
  std::string kept = BrokenName(dir);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(vxtest::ReadFile(dir.file(kept + "-wal")), std::string(4096, '\x02'));
  SaveStore again(dir.str());
  EXPECT_EQ(again.GetInt("k"), 1);
}

TEST(SaveStore, ReadOnlyOpenNeverMovesOrWrites) {
  TempDir dir;
  vxtest::WriteFile(dir.file("save.db"), "garbage garbage garbage");
  SaveStore s(dir.str(), SaveStore::Mode::ReadOnly);
  EXPECT_EQ(s.state(), SaveStore::State::MemoryOnly);
  EXPECT_TRUE(BrokenName(dir).empty());
  s.SetInt("x", 1);
  EXPECT_FALSE(s.Commit());
  EXPECT_EQ(vxtest::ReadFile(dir.file("save.db")), "garbage garbage garbage");
}

// Rows edited into a bad shape read as missing; the rest of the store loads.
TEST(SaveStore, HandEditedRowsThatDoNotFitTheirTypeReadAsMissing) {
  TempDir dir;
  {
    SaveStore s(dir.str());
    s.SetInt("Good", 5);
    s.Commit();
  }
  RawSql(dir.file("save.db"),
         "INSERT INTO prefs VALUES ('Big', 'int', 4294967296);"
         "INSERT INTO prefs VALUES ('IntAsText', 'int', '12');"
         "INSERT INTO prefs VALUES ('IntAsReal', 'int', 1.5);"
         "INSERT INTO prefs VALUES ('FloatHuge', 'float', 1e300);"
         "INSERT INTO prefs VALUES ('FloatFromInt', 'float', 3);"
         "INSERT INTO prefs VALUES ('Blob', 'string', x'00ff');");
  auto s = std::make_unique<SaveStore>(dir.str());
  EXPECT_EQ(s->state(), SaveStore::State::Open);
  EXPECT_EQ(s->GetInt("Good"), 5);
  EXPECT_EQ(s->GetInt("Big", -1), -1);
  EXPECT_EQ(s->GetInt("IntAsText", -1), -1);
  EXPECT_EQ(s->GetInt("IntAsReal", -1), -1);
  EXPECT_EQ(s->GetFloat("FloatHuge", -1), -1);
  EXPECT_EQ(s->GetFloat("FloatFromInt"), 3.0f);
  EXPECT_FALSE(s->HasKey("Blob"));
  // Writing such a key replaces the bad row.
  s->SetInt("Big", 1);
  ASSERT_TRUE(s->Commit());
  s.reset();
  SaveStore again(dir.str());
  EXPECT_EQ(again.GetInt("Big"), 1);
}

// A second process on the same file reads it and plays on, saving nothing; the owner's file
// is untouched by it. (flock locks are per open file, so a second store in this process
// stands in for the second process.)
TEST(SaveStore, SecondOwnerReadsButNeverWrites) {
  TempDir dir;
  SaveStore first(dir.str());
  first.SetInt("Coins", 10);
  first.Commit();
  vx::LogBuffer::Get().Clear();
  {
    SaveStore second(dir.str());
    EXPECT_EQ(second.state(), SaveStore::State::InUse);
    EXPECT_EQ(second.GetInt("Coins"), 10);
    second.SetInt("Coins", 99);
    EXPECT_FALSE(second.Commit());
    EXPECT_TRUE(
        vx::LogBuffer::Get().Contains("save store " + dir.file("save.db") +
                                      " is in use by another Volarix process; this run plays on without saving"));
  }
  first.SetInt("Other", 1);
  EXPECT_TRUE(first.Commit());
  SaveStore reader(dir.str(), SaveStore::Mode::ReadOnly);
  EXPECT_EQ(reader.GetInt("Coins"), 10);
  EXPECT_EQ(reader.GetInt("Other"), 1);
}

TEST(SaveStore, OwnershipPassesOnWhenTheOwnerCloses) {
  TempDir dir;
  { SaveStore first(dir.str()); }
  SaveStore second(dir.str());
  EXPECT_EQ(second.state(), SaveStore::State::Open);
}

TEST(SaveStore, UnusableFolderKeepsValuesInMemory) {
  TempDir dir;
  vxtest::WriteFile(dir.file("plainfile"), "x");
  SaveStore s(dir.file("plainfile") + "/sub");
  EXPECT_EQ(s.state(), SaveStore::State::MemoryOnly);
  s.SetInt("k", 4);
  EXPECT_EQ(s.GetInt("k"), 4);
  EXPECT_FALSE(s.Commit());
}

TEST(SaveStore, DefaultDirectoryFollowsXdg) {
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/pilot", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(SaveStore::DefaultDirectory(), "/data/xdg/volarix");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(SaveStore::DefaultDirectory(), "/home/pilot/.local/share/volarix");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SaveStore::DefaultDirectory(), "/home/pilot/.local/share/volarix");
  if (oldXdg.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

TEST(Prefs, SharedStoreOpensInTheConfiguredFolderAndCommitsOnClose) {
  TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  vx::Prefs::SetInt("Pending", 8);
  EXPECT_EQ(vx::Prefs::Store().path(), dir.file("save.db"));
  vx::Prefs::Close();
  EXPECT_EQ(vx::Prefs::GetInt("Pending"), 8);  // reopened from the file
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");
}

TEST(Prefs, GoingToTheBackgroundCommits) {
  TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  vx::Engine engine;
  engine.AddModule(std::make_unique<vx::StoreModule>());
  vx::Prefs::SetInt("Coins", 3);
  engine.SetApplicationPaused(true);
  EXPECT_FALSE(vx::Prefs::Store().HasPending());
  SaveStore reader(dir.str(), SaveStore::Mode::ReadOnly);
  EXPECT_EQ(reader.GetInt("Coins"), 3);
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");
}
