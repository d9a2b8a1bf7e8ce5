// The save store on SQLite. Sections: helpers | open and check | values | commit | the
// shared store | the engine module.
#include "engine/store/save_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// "Vlrx": marks a file as ours, so another program's database is never taken for a store.
constexpr int kApplicationId = 0x566C7278;
constexpr int kSchemaVersion = 1;

const char* const kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    // Written out, not as IN (...): SQLite checks an IN list through a temporary table,
    // which costs a page cache allocation on every write.
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    " value NOT NULL"
    ") WITHOUT ROWID;";

std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// One integer from a PRAGMA; false when the file cannot even be read.
bool PragmaInt(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(st);
  bool ok = rc == SQLITE_ROW;
  if (ok) out = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return ok;
}

// SQLite is never handed a file that is not one: given garbage beside a journal, it may
// reset the journal before it notices.
bool LooksLikeSqlite(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec || size == 0) return true;  // missing or empty: a new store
  if (size < 100) return false;
  char head[16] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // let the open report why
  size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// The first line of an SQLite diagnostic, short enough for one log line.
std::string FirstLine(std::string text) {
  size_t nl = text.find('\n');
  if (nl != std::string::npos) text.resize(nl);
  if (text.size() > 120) text.resize(120);
  return text;
}

}  // namespace

const char* StoreTypeName(StoreType t) {
  switch (t) {
    case StoreType::Int: return "int";
    case StoreType::Float: return "float";
    case StoreType::String: return "string";
  }
  return "?";
}

std::string StoreEntry::ValueText() const {
  switch (type) {
    case StoreType::Int: return std::to_string(i);
    case StoreType::Float: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, f);
      return std::string(buf, r.ptr);
    }
    case StoreType::String: return s;
  }
  return {};
}

std::string SaveStore::DefaultDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules: a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "volarix").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "volarix").string();
  return (fs::current_path() / ".volarix").string();
}

// ---------------------------------------------------------------------------------------------
// Open and check.

struct SaveStore::Sql {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* clear = nullptr;
};

SaveStore::SaveStore(std::string dir, Mode mode) : dir_(std::move(dir)), mode_(mode), sql_(std::make_unique<Sql>()) {
  path_ = (fs::path(dir_) / kFileName).string();
  if (mode_ == Mode::ReadOnly) {
    std::string why = LooksLikeSqlite(path_) ? "" : "file is not a database";
    if (why.empty() && fs::exists(path_) && OpenFile(false) && CheckAndLoad(why)) {
      state_ = State::InUse;
    } else {
      if (!why.empty()) Report("save store " + path_ + " is not readable (" + why + ")");
      CloseDb();
      values_.clear();
      state_ = State::MemoryOnly;
    }
    return;
  }

  std::error_code ec;
  fs::create_directories(dir_, ec);
  // Ownership is an advisory lock on a file beside the store (the kernel drops it when the
  // process dies, however it dies). SQLite's own locks guard each transaction; this one
  // keeps a second game from interleaving its saves with ours.
  std::string lockPath = path_ + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) {
    Report("save store folder " + dir_ + " cannot be used (" + std::strerror(errno) +
           "); this run keeps its progress in memory only");
    state_ = State::MemoryOnly;
    return;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd_);
    lockFd_ = -1;
    std::string why;
    bool read = LooksLikeSqlite(path_) && fs::exists(path_) && OpenFile(false) && CheckAndLoad(why);
    CloseDb();
    if (!read) values_.clear();
    state_ = State::InUse;
    Report("save store " + path_ + " is in use by another Volarix process; this run plays on without saving");
    return;
  }

  std::string why = LooksLikeSqlite(path_) ? "" : "file is not a database";
  if (why.empty() && OpenFile(true) && CheckAndLoad(why)) {
    state_ = State::Open;
    return;
  }
  if (why.empty()) why = sql_->db ? sqlite3_errmsg(sql_->db) : "cannot open";
  CloseDb();
  values_.clear();
  MoveAside(why);
  if (OpenFile(true) && CheckAndLoad(why)) {
    state_ = State::Open;
    return;
  }
  CloseDb();
  values_.clear();
  Report("save store " + path_ + " cannot be created (" + why + "); this run keeps its progress in memory only");
  state_ = State::MemoryOnly;
}

SaveStore::~SaveStore() {
  if (HasPending()) Commit();
  CloseDb();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

bool SaveStore::OpenFile(bool writable) {
  int flags = writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
  if (sqlite3_open_v2(path_.c_str(), &sql_->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return false;
  sqlite3_busy_timeout(sql_->db, 2000);
  sqlite3_extended_result_codes(sql_->db, 1);
  // No SQL from a hand-edited file may run: no triggers, views or virtual tables of its own.
  sqlite3_db_config(sql_->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(sql_->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  return true;
}

bool SaveStore::CheckAndLoad(std::string& why) {
  why.clear();
  int64_t appId = 0, version = 0, tables = 0;
  if (!PragmaInt(sql_->db, "PRAGMA application_id", appId) || !PragmaInt(sql_->db, "PRAGMA user_version", version) ||
      !PragmaInt(sql_->db, "SELECT count(*) FROM sqlite_schema", tables)) {
    why = sqlite3_errmsg(sql_->db);
    return false;
  }
  bool writable = !sqlite3_db_readonly(sql_->db, "main");
  if (appId == 0 && version == 0 && tables == 0) {
    if (!writable) return true;  // an empty file: an empty store
    // A new file: WAL with full syncs makes every commit durable and every crash harmless.
    if (!Exec(sql_->db, "PRAGMA journal_mode=WAL") || !Exec(sql_->db, "BEGIN IMMEDIATE") ||
        !Exec(sql_->db, kCreateSchema) ||
        !Exec(sql_->db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str()) ||
        !Exec(sql_->db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()) ||
        !Exec(sql_->db, "COMMIT")) {
      why = sqlite3_errmsg(sql_->db);
      return false;
    }
  } else if (appId != kApplicationId || version != kSchemaVersion) {
    why = "not a Volarix save store";
    return false;
  } else {
    std::string check;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(sql_->db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      check = t ? reinterpret_cast<const char*>(t) : "";
    } else {
      check = sqlite3_errmsg(sql_->db);
    }
    sqlite3_finalize(st);
    if (check != "ok") {
      // The first line only names the database ("*** in database main ***").
      if (check.rfind("***", 0) == 0 && check.find('\n') != std::string::npos) check.erase(0, check.find('\n') + 1);
      why = "damaged: " + FirstLine(check);
      return false;
    }
    if (writable && !Exec(sql_->db, "PRAGMA journal_mode=WAL")) {
      why = sqlite3_errmsg(sql_->db);
      return false;
    }
  }
  if (writable) Exec(sql_->db, "PRAGMA synchronous=FULL");

  // The rows. A row that does not hold a value of its type is left out (and said so), never
  // guessed at: the game then sees the key's default.
  values_.clear();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(sql_->db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    why = std::string("wrong layout: ") + sqlite3_errmsg(sql_->db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    const unsigned char* typeText = sqlite3_column_text(st, 1);
    std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
    int vt = sqlite3_column_type(st, 2);
    Value v;
    bool ok = false;
    if (type == "int" && vt == SQLITE_INTEGER) {
      int64_t n = sqlite3_column_int64(st, 2);
      ok = n >= INT32_MIN && n <= INT32_MAX;
      v.type = StoreType::Int;
      v.i = static_cast<int32_t>(n);
    } else if (type == "float" && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
      double d = sqlite3_column_double(st, 2);
      ok = std::isfinite(d) && std::fabs(d) <= FLT_MAX;
      v.type = StoreType::Float;
      v.f = ok ? static_cast<float>(d) : 0.0f;
    } else if (type == "string" && vt == SQLITE_TEXT) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      v.type = StoreType::String;
      v.s.assign(t ? t : "", sqlite3_column_bytes(st, 2));
      ok = true;
    }
    if (ok)
      values_[key] = std::move(v);
    else
      Logf("save store: key \"%.200s\" does not hold a valid %.20s value; it reads as missing", key.c_str(),
           type.c_str());
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = std::string("damaged: ") + sqlite3_errmsg(sql_->db);
    values_.clear();
    return false;
  }
  if (!writable) return true;

  const char* upsert =
      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
      " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
  if (sqlite3_prepare_v3(sql_->db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &sql_->upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(sql_->db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &sql_->begin, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v3(sql_->db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &sql_->commit, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(sql_->db, "ROLLBACK", -1, SQLITE_PREPARE_PERSISTENT, &sql_->rollback, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(sql_->db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &sql_->clear, nullptr) !=
          SQLITE_OK) {
    why = std::string("wrong layout: ") + sqlite3_errmsg(sql_->db);
    values_.clear();
    return false;
  }
  return true;
}

void SaveStore::CloseDb() {
  for (sqlite3_stmt** s : {&sql_->upsert, &sql_->begin, &sql_->commit, &sql_->rollback, &sql_->clear}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (sql_->db) sqlite3_close_v2(sql_->db);
  sql_->db = nullptr;
}

void SaveStore::MoveAside(const std::string& why) {
  if (!fs::exists(path_)) {
    Report("save store " + path_ + " cannot be opened (" + why + ")");
    return;
  }
  std::string base = path_ + ".broken-" + Timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path_, target, ec);
  if (ec) {
    Report("save store " + path_ + " is not readable (" + why + ") and could not be moved aside (" + ec.message() +
           ")");
    return;
  }
  // Its journal belongs to the old file; left behind, it would be replayed into the new one.
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    std::error_code e2;
    if (fs::exists(path_ + side, e2)) fs::rename(path_ + side, target + side, e2);
  }
  movedAside_ = target;
  Report("save store " + path_ + " was not readable; it was kept as " + target +
         " and the game starts with an empty save (" + FirstLine(why) + ")");
}

void SaveStore::Report(const std::string& text) {
  Log(text);
  std::fprintf(stderr, "volarix: %s\n", text.c_str());
}

// ---------------------------------------------------------------------------------------------
// Values.

int32_t SaveStore::GetInt(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoreType::Int ? it->second.i : def;
}

float SaveStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoreType::Float ? it->second.f : def;
}

std::string SaveStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoreType::String ? it->second.s : std::string(def);
}

bool SaveStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

SaveStore::Value& SaveStore::Slot(std::string_view key, StoreType type) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
  Value& v = it->second;
  if (!v.dirty) {
    v.dirty = true;
    ++pending_;
  }
  if (v.type != type) {
    v.type = type;
    v.i = 0;
    v.f = 0;
    v.s.clear();
  }
  return v;
}

void SaveStore::SetInt(std::string_view key, int32_t n) { Slot(key, StoreType::Int).i = n; }
void SaveStore::SetFloat(std::string_view key, float f) { Slot(key, StoreType::Float).f = f; }
void SaveStore::SetString(std::string_view key, std::string_view s) { Slot(key, StoreType::String).s.assign(s); }

void SaveStore::DeleteAll() {
  values_.clear();
  pending_ = 0;
  eraseAll_ = true;
}

std::vector<StoreEntry> SaveStore::Entries() const {
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  for (auto& [k, v] : values_) out.push_back(StoreEntry{k, v.type, v.i, v.f, v.s});
  return out;
}

// ---------------------------------------------------------------------------------------------
// Commit.

bool SaveStore::Commit() {
  if (!HasPending()) return true;
  if (state_ != State::Open) {
    if (!warnedNoSave_) Log("save store: not saved (the store is not writable in this run)");
    warnedNoSave_ = true;
    return false;
  }
  auto step = [](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  };
  bool ok = step(sql_->begin);
  if (ok && eraseAll_) ok = step(sql_->clear);
  for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
    const Value& v = it->second;
    if (!v.dirty) continue;
    sqlite3_bind_text(sql_->upsert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    sqlite3_bind_text(sql_->upsert, 2, StoreTypeName(v.type), -1, SQLITE_STATIC);
    switch (v.type) {
      case StoreType::Int: sqlite3_bind_int(sql_->upsert, 3, v.i); break;
      case StoreType::Float: sqlite3_bind_double(sql_->upsert, 3, v.f); break;
      case StoreType::String:
        sqlite3_bind_text(sql_->upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
        break;
    }
    ok = step(sql_->upsert);
    sqlite3_clear_bindings(sql_->upsert);
  }
  if (ok) ok = step(sql_->commit);
  if (!ok) {
    Logf("save store: commit failed (%s); the values stay pending", sqlite3_errmsg(sql_->db));
    if (!sqlite3_get_autocommit(sql_->db)) step(sql_->rollback);
    return false;
  }
  for (auto& [k, v] : values_) v.dirty = false;
  pending_ = 0;
  eraseAll_ = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The shared store.

namespace {
struct Shared {
  std::string dir;
  std::unique_ptr<SaveStore> store;
};
// Lives until the end of the process, so a clean exit commits what is pending.
Shared& shared() {
  static Shared s;
  return s;
}
}  // namespace

namespace Prefs {

void SetDataDirectory(std::string dir) { shared().dir = std::move(dir); }

SaveStore& Store() {
  Shared& s = shared();
  if (!s.store) {
    std::string dir = s.dir;
    if (dir.empty() && Engine::Exists()) dir = Engine::Get().config().dataDir;
    if (dir.empty()) dir = SaveStore::DefaultDirectory();
    s.store = std::make_unique<SaveStore>(dir);
  }
  return *s.store;
}

bool IsOpen() { return shared().store != nullptr; }
void Close() { shared().store.reset(); }

int32_t GetInt(std::string_view key, int32_t def) { return Store().GetInt(key, def); }
float GetFloat(std::string_view key, float def) { return Store().GetFloat(key, def); }
std::string GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
void SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
void DeleteAll() { Store().DeleteAll(); }
bool Save() { return Store().Commit(); }

}  // namespace Prefs

// ---------------------------------------------------------------------------------------------
// The engine module.

StoreModule::~StoreModule() {
  if (Prefs::IsOpen()) Prefs::Save();
}

void StoreModule::OnApplicationPause(bool paused) {
  if (paused && Prefs::IsOpen()) Prefs::Save();
}

}  // namespace vx
