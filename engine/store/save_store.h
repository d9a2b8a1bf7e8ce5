// The save store: 32-bit integers, 32-bit floats and strings under string keys, kept in one
// SQLite file in the player's data folder.
//
//   vx::Prefs::SetDataDirectory(dir);          // optional, before first use (--data-dir)
//   int n = vx::Prefs::GetInt("GameLaunches", -1);
//   vx::Prefs::SetInt("GameLaunches", n + 1);  // visible to every reader at once
//   vx::Prefs::Save();                         // one transaction: everything pending, durably
//
// Reads come from memory (the whole store is read when it opens); writes stay pending until
// a commit, the app going to the background (StoreModule) or a clean exit (Prefs::Close, or
// the end of the process). A crash loses at most what was not committed.
//
// Opening never fails the game:
//   - only a file that is damaged (not a database, corrupt pages, another program's database,
//     a layout we do not know) is renamed to "<file>.broken-YYYYMMDD-HHMMSS"; a message says
//     where, and the store starts empty;
//   - a good file that cannot be written or read just now (disk full, read-only file or
//     folder, locked by another program, I/O error) stays where it is: its values are read
//     when they can be, the run plays on in memory (state() == Unsaved), a message says why
//     and what to do, and every commit tries again;
//   - when another Volarix process holds the store, this one reads it but saves nothing
//     (state() == InUse) and says so;
//   - when the folder cannot be used at all, the store lives in memory only.
// Triggers and views planted in the file are dropped when it opens: its SQL never runs.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace vx {

enum class StoreType : uint8_t { Int, Float, String };
const char* StoreTypeName(StoreType t);  // "int", "float", "string"

struct StoreEntry {
  std::string key;
  StoreType type = StoreType::Int;
  int32_t i = 0;
  float f = 0;
  std::string s;
  // The value as text: decimal integer, shortest round-trip float, or the string itself.
  std::string ValueText() const;
};

class SaveStore {
 public:
  static constexpr const char* kFileName = "save.db";

  enum class State {
    Open,        // owns the file: commits reach the disk
    InUse,       // another process owns it: values were read, commits save nothing
    Unsaved,     // the file is kept but cannot be used now; commits try again when they can
    MemoryOnly,  // no usable file: values live for this process only
  };
  enum class Mode {
    Normal,    // take ownership, or fall back to InUse when another process has it
    ReadOnly,  // never write, never move a file aside (save dump)
  };

  // Opens `dir`/save.db, creating the folder and the file as needed.
  explicit SaveStore(std::string dir, Mode mode = Mode::Normal);
  // Commits what is pending.
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // $XDG_DATA_HOME/volarix, or ~/.local/share/volarix.
  static std::string DefaultDirectory();

  State state() const { return state_; }
  const std::string& path() const { return path_; }
  // Where a damaged file was kept on open, or "" when none was.
  const std::string& movedAsideTo() const { return movedAside_; }
  // Rows the last read left out (keys whose row holds no valid value of its type), and
  // whether a damaged part of the file could not be read at all (ReadOnly mode).
  const std::vector<std::string>& skippedRows() const { return skipped_; }
  bool damagedPart() const { return damagedPart_; }

  // A missing key, or one holding another type, gives the default.
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int32_t v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  // Removes every key (from memory now; from the file at the next commit).
  void DeleteAll();

  // Writes every pending change in one transaction. False when nothing could be written
  // (the store is InUse or MemoryOnly, or the disk refused); pending values are kept, and an
  // Unsaved store first tries to take the file again.
  // It never waits for another program's lock (the commit fails at once, its values stay
  // pending and WaitsOnLock() says so) unless `mayWait`, which the last commit at exit uses.
  bool Commit(bool mayWait = false);
  bool HasPending() const { return pending_ > 0 || eraseAll_; }
  // The last commit failed on another program's lock and values wait for it.
  bool WaitsOnLock() const { return busy_ && HasPending(); }

  // Every key, sorted by key.
  std::vector<StoreEntry> Entries() const;

 private:
  struct Value {
    StoreType type = StoreType::Int;
    bool dirty = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
  };
  using Values = std::map<std::string, Value, std::less<>>;
  // What an open found: a usable file, a damaged one (set it aside), or one that cannot be
  // used just now (keep it; `code_` says why).
  enum class Verdict { Ok, Damaged, Unavailable };

  Value& Slot(std::string_view key, StoreType type);
  bool OpenFile(bool writable, bool immutable = false);
  // Opens what OpenFile opened: a new file gets its schema, ours is verified, the rows are
  // read, and a writable one gets the statements a commit needs.
  Verdict CheckAndLoad(Values& out, std::string& why);
  Verdict CreateSchema(std::string& why);
  Verdict Verify(bool writable, std::string& why);
  Verdict DropPlantedSql(std::string& why);
  Verdict ReadRows(Values& out, std::string& why);
  Verdict PrepareStatements(std::string& why);
  bool ReadRow(void* statement, std::string& key, Value& v);  // an sqlite3_stmt
  Values Salvage(bool& whole);
  void KeepSalvaged(Values rescued, bool whole, const std::vector<std::string>& bad, const std::string& why);
  Verdict Unavailable(std::string& why);
  Verdict ReadOnlyLoad(Values& out, std::string& why, int& code);
  void KeepUnsaved(const std::string& why, int code, bool haveValues, bool haveLock);
  bool TryTakeBack();
  void CloseDb();
  void MoveAside(const std::string& why, bool quiet = false);
  void Report(const std::string& text);

  std::string dir_;
  std::string path_;
  std::string movedAside_;
  Mode mode_;
  State state_ = State::MemoryOnly;
  int lockFd_ = -1;
  struct Sql;  // the open database and its prepared statements (save_store.cpp)
  std::unique_ptr<Sql> sql_;
  Values values_;
  // Unsaved: the file's values as read at open (compared before writing again, so a file
  // changed meanwhile is never overwritten), and whether commits may try again at all.
  Values baseline_;
  bool retry_ = false;
  int code_ = 0;  // SQLite result code of the last failure
  size_t pending_ = 0;
  bool eraseAll_ = false;
  bool warnedNoSave_ = false;
  bool warnedCommit_ = false;
  bool ours_ = false;  // the file opened last is a Volarix store (damage in it is salvaged)
  bool damagedPart_ = false;
  std::vector<std::string> skipped_;
  bool busy_ = false;    // the last commit met another program's lock
  bool waited_ = false;  // a commit already waited for it (at exit)
};

// The process-wide store the game uses.
namespace Prefs {
// Folder of the shared store; takes effect at the next open. Empty: the engine's configured
// data folder when an engine exists, else SaveStore::DefaultDirectory().
void SetDataDirectory(std::string dir);
// The shared store, opened on first use.
SaveStore& Store();
bool IsOpen();
// Commits and closes the shared store; the next use opens it again.
void Close();

int32_t GetInt(std::string_view key, int32_t def = 0);
float GetFloat(std::string_view key, float def = 0.0f);
std::string GetString(std::string_view key, std::string_view def = {});
bool HasKey(std::string_view key);
void SetInt(std::string_view key, int32_t v);
void SetFloat(std::string_view key, float v);
void SetString(std::string_view key, std::string_view v);
void DeleteAll();
// Commit.
bool Save();
// Commits again when the last commit met another program's lock (never waits).
bool RetryIfLocked();
// Commit from another thread (the stop watchdog), unless the store is being used right now.
// False when nothing was committed.
bool EmergencyCommit();
}  // namespace Prefs

// Engine module: commits the shared store when the app goes to the background, and when
// the engine shuts down.
class StoreModule : public EngineModule {
 public:
  ~StoreModule() override;
  ModuleSlot slot() const override { return ModuleSlot::Store; }
  void EndFrame() override;
  void OnApplicationPause(bool paused) override;

 private:
  static constexpr int kRetryFrames = 30;
  int frames_ = 0;
};

}  // namespace vx
