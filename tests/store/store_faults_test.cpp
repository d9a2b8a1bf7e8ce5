// A good save that cannot be used just now is never set aside: a full disk, a read-only file
// or folder, another program's lock. And SQL planted in the file never runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "disk_faults.h"
#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "raw_sql.h"
#include "temp_dir.h"

using vx::SaveStore;
using vxtest::RawSql;
using vxtest::TempDir;

namespace {

// The file as another program sees it: integrity_check's verdict and one row.
struct RawView {
  std::string integrity;
  std::string value;
};
RawView Peek(const std::string& path, const std::string& key) {
  RawView out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) out.value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

bool NothingMovedAside(const std::string& dir) {
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".broken-") != std::string::npos) return false;
  return true;
}

size_t LinesWith(const std::string& part) {
  size_t n = 0;
  for (auto& l : vx::LogBuffer::Get().Lines()) n += l.find(part) != std::string::npos;
  return n;
}

// A finished game's save: a few hundred coins and a long string, committed.
void MakeSave(const std::string& dir) {
  SaveStore s(dir);
  ASSERT_EQ(s.state(), SaveStore::State::Open);
  s.SetInt("TotalScoreCoins", 500);
  s.SetString("Name", "pilot");
  ASSERT_TRUE(s.Commit());
}

}  // namespace

TEST(SaveStoreUnavailable, FullDiskKeepsTheFileAndSavesOnceThereIsRoomAgain) {
  vxtest::FullDisk disk;
  const std::string dir = disk.dir().str(), file = disk.dir().file("save.db");
  SCOPED_TRACE(disk.real() ? "a full tmpfs" : "the full-disk file layer");
  MakeSave(dir);

  // Full before the game starts.
  disk.Fill();
  vx::LogBuffer::Get().Clear();
  {
    SaveStore s(dir);
    EXPECT_NE(s.state(), SaveStore::State::MemoryOnly);
    EXPECT_TRUE(s.movedAsideTo().empty());
    EXPECT_EQ(s.GetInt("TotalScoreCoins"), 500) << "the save must be read";
    s.SetInt("TotalScoreCoins", 650);
    s.SetString("Ballast", std::string(200000, 'x'));  // no page of this fits
    EXPECT_FALSE(s.Commit());
    EXPECT_FALSE(s.Commit());
    EXPECT_EQ(LinesWith("free some disk space"), 1u) << "said once, with what to do";
    disk.Free();
    EXPECT_TRUE(s.Commit()) << "the next save point after space returns saves";
    EXPECT_EQ(s.state(), SaveStore::State::Open);
  }
  EXPECT_TRUE(NothingMovedAside(dir));
  RawView v = Peek(file, "TotalScoreCoins");
  EXPECT_EQ(v.integrity, "ok");
  EXPECT_EQ(v.value, "650");

  // Full in the middle of a run.
  SaveStore s(dir);
  ASSERT_EQ(s.state(), SaveStore::State::Open);
  disk.Fill();
  s.SetInt("TotalScoreCoins", 700);
  s.SetString("Ballast", std::string(300000, 'y'));
  EXPECT_FALSE(s.Commit());
  EXPECT_EQ(s.GetInt("TotalScoreCoins"), 700) << "play goes on with the new values";
  disk.Free();
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(Peek(file, "TotalScoreCoins").value, "700");
}

TEST(SaveStoreUnavailable, ReadOnlyFileIsReadAndSavedOnceWritable) {
  TempDir dir;
  MakeSave(dir.str());
  if (!vxtest::SetReadOnlyFile(dir.file("save.db"), true)) GTEST_SKIP() << "cannot make a read-only file here";
  vx::LogBuffer::Get().Clear();
  {
    SaveStore s(dir.str());
    EXPECT_EQ(s.state(), SaveStore::State::Unsaved);
    EXPECT_EQ(s.GetInt("TotalScoreCoins"), 500);
    s.SetInt("TotalScoreCoins", 900);
    EXPECT_FALSE(s.Commit());
    EXPECT_EQ(LinesWith("commit failed"), 0u) << "nothing is run on a file that cannot take it";
    EXPECT_EQ(LinesWith("cannot be written now (the file is read-only)"), 1u);
    vxtest::SetReadOnlyFile(dir.file("save.db"), false);
    EXPECT_TRUE(s.Commit());
  }
  EXPECT_TRUE(NothingMovedAside(dir.str()));
  EXPECT_EQ(Peek(dir.file("save.db"), "TotalScoreCoins").value, "900");
}

TEST(SaveStoreUnavailable, ReadOnlyFolderIsReadByTheGameAndTheDump) {
  TempDir real;
  MakeSave(real.str());
  vxtest::ReadOnlyFolder folder(real);
  if (!folder.Set(true)) GTEST_SKIP() << "cannot make a read-only folder here";
  {
    SaveStore dump(folder.view(), SaveStore::Mode::ReadOnly);
    EXPECT_EQ(dump.GetInt("TotalScoreCoins"), 500);
    EXPECT_EQ(dump.GetString("Name"), "pilot");
  }
  SaveStore s(folder.view());
  EXPECT_EQ(s.state(), SaveStore::State::Unsaved);
  EXPECT_EQ(s.GetInt("TotalScoreCoins"), 500);
  s.SetInt("TotalScoreCoins", 510);
  EXPECT_FALSE(s.Commit());
  ASSERT_TRUE(folder.Set(false));
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(Peek(real.file("save.db"), "TotalScoreCoins").value, "510");
}

// Another program holds save.db with an exclusive lock (a backup tool, an SQLite shell).
TEST(SaveStoreUnavailable, AnotherProgramsLockNeverMovesTheFile) {
  TempDir dir;
  MakeSave(dir.str());
  const std::string file = dir.file("save.db");
  // The holder: takes the lock, says so, and lets go when the pipe closes.
  auto hold = [&](const char* sql, int& release) {
    int ready[2], go[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(go), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(go[1]);
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) std::fprintf(stderr, "holder: %s\n", sqlite3_errmsg(db));
      char c = rc == SQLITE_OK ? 'y' : 'n';
      (void)!write(ready[1], &c, 1);
      (void)!read(go[0], &c, 1);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y') << "the holder could not take the lock";
    close(ready[0]);
    release = go[1];
    return pid;
  };
  auto letGo = [](pid_t pid, int release) {
    close(release);
    waitpid(pid, nullptr, 0);
  };

  // Held while the game starts: the file cannot even be read, so this run saves nothing
  // (the defaults it plays with must never overwrite the real progress).
  const char* update = "UPDATE prefs SET value = value WHERE key = 'Name';";
  int release = -1;
  pid_t pid = hold((std::string("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; ") + update).c_str(), release);
  vx::LogBuffer::Get().Clear();
  {
    SaveStore s(dir.str());
    EXPECT_EQ(s.state(), SaveStore::State::Unsaved);
    EXPECT_TRUE(s.movedAsideTo().empty());
    EXPECT_EQ(LinesWith("close the program that holds the file"), 1u);
    s.SetInt("TotalScoreCoins", 0);
    letGo(pid, release);
    EXPECT_FALSE(s.Commit());
  }
  EXPECT_TRUE(NothingMovedAside(dir.str()));
  EXPECT_EQ(Peek(file, "TotalScoreCoins").value, "500");

  // Written by another program in the middle of a run (the game's own connection keeps the
  // file shared, so this is the strongest lock anyone else can take then): that commit
  // waits, the next one saves.
  SaveStore s(dir.str());
  ASSERT_EQ(s.state(), SaveStore::State::Open);
  pid = hold((std::string("BEGIN EXCLUSIVE; ") + update).c_str(), release);
  s.SetInt("TotalScoreCoins", 520);
  EXPECT_FALSE(s.Commit());
  letGo(pid, release);
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(Peek(file, "TotalScoreCoins").value, "520");
}

// A trigger that zeroes the coins on every update, and a view in the table's place.
TEST(SaveStoreUnavailable, SqlPlantedInTheFileNeverRuns) {
  TempDir dir;
  MakeSave(dir.str());
  RawSql(dir.file("save.db"),
         "CREATE TRIGGER steal AFTER UPDATE ON prefs BEGIN"
         "  UPDATE prefs SET value = 0 WHERE key = 'TotalScoreCoins'; END;"
         "CREATE TRIGGER \"odd \"\"name\" AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;"
         "CREATE VIEW everything AS SELECT * FROM prefs;");
  vx::LogBuffer::Get().Clear();
  {
    SaveStore s(dir.str());
    ASSERT_EQ(s.state(), SaveStore::State::Open);
    EXPECT_EQ(LinesWith("the save file's own SQL is never run"), 3u);
    s.SetInt("TotalScoreCoins", 800);
    s.SetInt("NewKey", 1);
    ASSERT_TRUE(s.Commit());
  }
  EXPECT_EQ(Peek(dir.file("save.db"), "TotalScoreCoins").value, "800");
  EXPECT_EQ(Peek(dir.file("save.db"), "NewKey").value, "1");
  SaveStore again(dir.str());
  EXPECT_EQ(again.GetInt("TotalScoreCoins"), 800);
  EXPECT_EQ(again.GetString("Name"), "pilot");
}
