// Kills a writing process at random moments, over and over, and checks after each kill that
// the store opens and holds every value whose commit had returned.
//
// VX_FAULT_ROUNDS sets the number of kills (default 200, a few seconds); the soak script
// tests/store/fault_soak.sh runs thousands.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/store/save_store.h"
#include "temp_dir.h"

using vx::SaveStore;

namespace {

constexpr int kKeys = 12;

std::string Payload(int n) { return std::string(1500, static_cast<char>('a' + n % 26)) + std::to_string(n); }

// The child: commits round after round, each a full set of keys carrying the same number,
// and reports the number on the pipe once the commit has returned.
[[noreturn]] void Writer(const std::string& dir, int first, int reportFd) {
  SaveStore s(dir);
  if (s.state() != SaveStore::State::Open) _exit(3);
  for (int n = first;; ++n) {
    for (int k = 0; k < kKeys; ++k) {
      s.SetInt("n" + std::to_string(k), n);
      s.SetString("s" + std::to_string(k), Payload(n));
    }
    s.SetFloat("f", static_cast<float>(n) * 0.5f);
    if (!s.Commit()) _exit(4);
    if (write(reportFd, &n, sizeof n) != sizeof n) _exit(5);
  }
}

// What SQLite itself thinks of the file, read by a connection of its own.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace

TEST(SaveStoreFaults, KilledWritersNeverLoseACommitOrBreakTheFile) {
  int rounds = 200;
  if (const char* r = std::getenv("VX_FAULT_ROUNDS")) rounds = std::max(1, std::atoi(r));
  vxtest::TempDir dir;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  int lastCommitted = -1;  // highest number a writer reported committed

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(dir.str(), lastCommitted + 1, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    int n;
    ssize_t got;
    while ((got = read(fds[0], &n, sizeof n)) == sizeof n) lastCommitted = std::max(lastCommitted, n);
    close(fds[0]);

    if (std::filesystem::exists(dir.file("save.db"))) {
      ASSERT_EQ(IntegrityCheck(dir.file("save.db")), "ok");
    }
    SaveStore s(dir.str());
    ASSERT_EQ(s.state(), SaveStore::State::Open);
    ASSERT_TRUE(s.movedAsideTo().empty()) << "a kill left a file the store could not open";
    if (lastCommitted < 0 && !s.HasKey("n0")) continue;
    // Every reported commit is there; at most one more (committed, not yet reported).
    int stored = s.GetInt("n0", -1);
    ASSERT_GE(stored, lastCommitted);
    ASSERT_LE(stored, lastCommitted + 1);
    // A commit is all or nothing.
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(s.GetInt("n" + std::to_string(k), -1), stored);
      ASSERT_EQ(s.GetString("s" + std::to_string(k)), Payload(stored));
    }
    ASSERT_EQ(s.GetFloat("f"), static_cast<float>(stored) * 0.5f);
    lastCommitted = stored;
  }
  EXPECT_GT(lastCommitted, 0) << "no writer ever committed: the kills came too early to test anything";
}
