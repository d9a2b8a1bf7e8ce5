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
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/log.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// "Vlrx": marks a file as ours, so another program's database is never taken for a store.
constexpr int kApplicationId = 0x566C7278;
constexpr int kSchemaVersion = 1;
// How long the commit at exit (and `save dump`) waits for another program's lock.
constexpr int kExitWaitMs = 2000;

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

// A key for a message: quoted, control bytes as \xNN, at most 60 bytes.
std::string EscapedKey(const std::string& key) {
  std::string out = "\"";
  for (size_t n = 0; n < key.size() && n < 60; ++n) {
    auto c = static_cast<unsigned char>(key[n]);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (key.size() > 60 ? "...\"" : "\"");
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

namespace {

// Only these say the file itself is bad. Full disks, I/O errors, locks, permissions and
// read-only files say nothing about what the file holds.
bool IsDamage(int code) {
  int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What the player can do about a file that cannot be used now.
const char* Advice(int code) {
  switch (code & 0xFF) {
    case SQLITE_FULL: return "free some disk space";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "close the program that holds the file";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return "make the file and its folder writable";
    default: return "check the disk";
  }
}

int ErrnoCode(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT: return SQLITE_FULL;
    case EROFS:
    case EACCES:
    case EPERM: return SQLITE_READONLY;
    default: return SQLITE_IOERR;
  }
}

// An identifier from the file, as SQL text that can only ever name it.
std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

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
    std::string why;
    int code = 0;
    Verdict v = Verdict::Damaged;
    if (!LooksLikeSqlite(path_))
      why = "file is not a database";
    else if (fs::exists(path_))
      v = ReadOnlyLoad(values_, why, code);
    CloseDb();
    if (v == Verdict::Damaged && ours_ && OpenFile(false)) {
      // `save dump` of a damaged save shows what still reads, and says what does not.
      bool whole = true;
      values_ = Salvage(whole);
      damagedPart_ = !whole;
      CloseDb();
      Report("save store " + path_ + " is damaged (" + FirstLine(why) + "); only the values that still read are shown");
      v = Verdict::Ok;
    }
    if (v == Verdict::Ok) {
      state_ = State::InUse;
    } else {
      if (!why.empty()) Report("save store " + path_ + " is not readable (" + why + ")");
      values_.clear();
      state_ = State::MemoryOnly;
    }
    return;
  }

  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (!fs::is_directory(dir_, ec)) {
    Report("save store folder " + dir_ + " cannot be used (" + (ec ? ec.message() : "not a folder") +
           "); this run keeps its progress in memory only");
    state_ = State::MemoryOnly;
    return;
  }
  // Ownership is an advisory lock on a file beside the store (the kernel drops it when the
  // process dies, however it dies). SQLite's own locks guard each transaction; this one
  // keeps a second game from interleaving its saves with ours.
  std::string lockPath = path_ + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) {
    // A read-only folder (or a full one): read what is there, save when it can be.
    int err = errno;
    int code = ErrnoCode(err);
    std::string why = std::string("its folder cannot be written: ") + std::strerror(err);
    if (err == EISDIR) {
      // Something else made a folder where the lock file goes: only the player can sort it out.
      code = SQLITE_CANTOPEN;
      why = "its lock file " + lockPath + " is a folder; move that folder away";
    }
    std::string readWhy;
    int readCode = 0;
    bool read =
        !fs::exists(path_) || (LooksLikeSqlite(path_) && ReadOnlyLoad(values_, readWhy, readCode) == Verdict::Ok);
    CloseDb();
    if (!read) values_.clear();
    KeepUnsaved(why, code, read, false);
    return;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd_);
    lockFd_ = -1;
    std::string why;
    int code = 0;
    bool read = LooksLikeSqlite(path_) && fs::exists(path_) && ReadOnlyLoad(values_, why, code) == Verdict::Ok;
    CloseDb();
    if (!read) values_.clear();
    state_ = State::InUse;
    Report("save store " + path_ + " is in use by another Volarix process; this run plays on without saving");
    return;
  }

  std::string why;
  Verdict v = Verdict::Damaged;
  if (!LooksLikeSqlite(path_))
    why = "file is not a database";
  else if (!OpenFile(true))
    v = Unavailable(why);
  else
    v = CheckAndLoad(values_, why);
  if (v == Verdict::Ok && state_ == State::Open) return;
  if (v == Verdict::Ok) {
    // Read, but the file is read-only: the values are here, saving waits.
    CloseDb();
    KeepUnsaved("the file is read-only", SQLITE_READONLY, true, true);
    return;
  }
  CloseDb();
  values_.clear();
  if (v == Verdict::Unavailable) {
    // A good file that cannot be used now stays where it is. Read it if reading works.
    int code = code_, readCode = 0;
    std::string readWhy;
    bool read = (code & 0xFF) != SQLITE_BUSY && (code & 0xFF) != SQLITE_LOCKED &&
                ReadOnlyLoad(values_, readWhy, readCode) == Verdict::Ok;
    CloseDb();
    if (!read) values_.clear();
    KeepUnsaved(why, code, read, true);
    return;
  }
  // Our own file, damaged: what still reads is kept before the file goes aside.
  bool salvage = ours_;
  bool whole = true;
  Values rescued;
  std::vector<std::string> bad;
  if (salvage && OpenFile(false)) {
    rescued = Salvage(whole);
    bad = skipped_;
  }
  CloseDb();
  std::string damage = why;
  MoveAside(why, salvage);
  salvage = salvage && !movedAside_.empty();
  v = OpenFile(true) ? CheckAndLoad(values_, why) : Unavailable(why);
  if (v == Verdict::Ok && state_ == State::Open) {
    if (salvage) KeepSalvaged(std::move(rescued), whole, bad, damage);
    return;
  }
  CloseDb();
  values_.clear();
  if (fs::exists(path_) && v == Verdict::Damaged) {
    Report("save store " + path_ + " cannot be created (" + why + "); this run keeps its progress in memory only");
    state_ = State::MemoryOnly;
    return;
  }
  KeepUnsaved(why, v == Verdict::Ok ? SQLITE_READONLY : code_, true, true);
}

SaveStore::~SaveStore() {
  if (HasPending() && !Commit(!waited_) && busy_)
    Report("save store " + path_ +
           " was still locked by another program at exit; the progress since then is not saved");
  CloseDb();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

bool SaveStore::OpenFile(bool writable, bool immutable) {
  int flags = writable ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
  std::string name = path_;
  if (immutable) {
    // A URI, so the path is escaped: only '%', '?' and '#' mean something in one.
    name = "file:";
    for (char c : path_) {
      if (c == '%' || c == '?' || c == '#') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        name += hex;
      } else {
        name += c;
      }
    }
    name += "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  int rc = sqlite3_open_v2(name.c_str(), &sql_->db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    code_ = sql_->db ? sqlite3_extended_errcode(sql_->db) : rc;
    return false;
  }
  // The game's frames never wait on another program's lock: a commit that meets one fails at
  // once and is tried again on a later frame (StoreModule). Only the reader of `save dump`
  // and the last commit at exit wait a little.
  sqlite3_busy_timeout(sql_->db, mode_ == Mode::ReadOnly ? kExitWaitMs : 0);
  sqlite3_extended_result_codes(sql_->db, 1);
  // No SQL from a hand-edited file may run: no triggers, views or virtual tables of its own.
  sqlite3_db_config(sql_->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(sql_->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  return true;
}

// The last failure on the connection: damage, or a file that cannot be used now.
SaveStore::Verdict SaveStore::Unavailable(std::string& why) {
  if (sql_->db) {
    code_ = sqlite3_extended_errcode(sql_->db);
    why = sqlite3_errmsg(sql_->db);
    // SQLite reports a full disk met while sizing its lock file as an I/O error.
    int sys = sqlite3_system_errno(sql_->db);
    if ((code_ & 0xFF) == SQLITE_IOERR && (sys == ENOSPC || sys == EDQUOT)) {
      code_ = SQLITE_FULL;
      why += std::string(": ") + std::strerror(sys);
    }
  } else if (why.empty()) {
    why = sqlite3_errstr(code_);
  }
  return IsDamage(code_) ? Verdict::Damaged : Verdict::Unavailable;
}

// Reads the file without writing anything. When even that fails for want of room or rights
// (a WAL file needs its lock file beside it, and room to size it) and no journal is left
// beside the file, the file alone holds every committed value and is read as it is on disk.
// Never done for a lock: then someone is writing.
SaveStore::Verdict SaveStore::ReadOnlyLoad(Values& out, std::string& why, int& code) {
  Verdict v = OpenFile(false) ? CheckAndLoad(out, why) : Unavailable(why);
  std::error_code ec;
  int primary = code_ & 0xFF;
  bool noJournal = !fs::exists(path_ + "-wal", ec) || fs::file_size(path_ + "-wal", ec) == 0;
  if (v == Verdict::Unavailable && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && noJournal) {
    CloseDb();
    std::string firstWhy = why;
    int firstCode = code_;
    v = OpenFile(false, true) ? CheckAndLoad(out, why) : Unavailable(why);
    if (v != Verdict::Ok) {
      why = firstWhy;
      code_ = firstCode;
    }
  }
  code = code_;
  return v;
}

SaveStore::Verdict SaveStore::CheckAndLoad(Values& out, std::string& why) {
  why.clear();
  state_ = State::MemoryOnly;
  ours_ = false;
  int64_t appId = 0, version = 0, tables = 0;
  if (!PragmaInt(sql_->db, "PRAGMA application_id", appId) || !PragmaInt(sql_->db, "PRAGMA user_version", version) ||
      !PragmaInt(sql_->db, "SELECT count(*) FROM sqlite_schema", tables))
    return Unavailable(why);
  bool writable = !sqlite3_db_readonly(sql_->db, "main");
  Verdict v;
  if (appId == 0 && version == 0 && tables == 0) {
    out.clear();
    if (!writable) return Verdict::Ok;  // an empty file: an empty store
    v = CreateSchema(why);
  } else if (appId != kApplicationId || version != kSchemaVersion) {
    why = "not a Volarix save store";
    return Verdict::Damaged;
  } else {
    ours_ = true;  // damage from here on leaves rows worth salvaging
    v = Verify(writable, why);
  }
  if (v == Verdict::Ok && writable && !Exec(sql_->db, "PRAGMA synchronous=FULL")) v = Unavailable(why);
  if (v == Verdict::Ok && writable) v = DropPlantedSql(why);
  if (v == Verdict::Ok) v = ReadRows(out, why);
  if (v != Verdict::Ok || !writable) return v;
  return PrepareStatements(why);
}

// A new file: WAL with full syncs makes every commit durable and every crash harmless.
SaveStore::Verdict SaveStore::CreateSchema(std::string& why) {
  if (!Exec(sql_->db, "PRAGMA journal_mode=WAL") || !Exec(sql_->db, "BEGIN IMMEDIATE") ||
      !Exec(sql_->db, kCreateSchema) ||
      !Exec(sql_->db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str()) ||
      !Exec(sql_->db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()) || !Exec(sql_->db, "COMMIT")) {
    Verdict v = Unavailable(why);
    if (!sqlite3_get_autocommit(sql_->db)) Exec(sql_->db, "ROLLBACK");
    return v;
  }
  return Verdict::Ok;
}

// Our own file: SQLite's full check, then what that check lets through.
SaveStore::Verdict SaveStore::Verify(bool writable, std::string& why) {
  std::string check;
  sqlite3_stmt* st = nullptr;
  // The full check, not quick_check: that one never compares the rows with the order of
  // their keys. Keys out of order (found by fuzzing) read fine, but an upsert then looks
  // for its key in the wrong place and adds a second row beside the old one, and the next
  // open reads the old value: a commit that returned true and was lost. A save is a few
  // pages, so the whole check costs nothing to speak of.
  if (sqlite3_prepare_v2(sql_->db, "PRAGMA integrity_check(1)", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    check = t ? reinterpret_cast<const char*>(t) : "";
  } else {
    sqlite3_finalize(st);
    return Unavailable(why);
  }
  sqlite3_finalize(st);
  if (check != "ok") {
    // The first line only names the database ("*** in database main ***").
    if (check.rfind("***", 0) == 0 && check.find('\n') != std::string::npos) check.erase(0, check.find('\n') + 1);
    why = "damaged: " + FirstLine(check);
    return Verdict::Damaged;
  }
  // A header whose free-page count exceeds the file passes the check while nothing is
  // written, and turns into damage at the first commit: found by fuzzing.
  int64_t freePages = 0, pages = 0;
  if (!PragmaInt(sql_->db, "PRAGMA freelist_count", freePages) || !PragmaInt(sql_->db, "PRAGMA page_count", pages))
    return Unavailable(why);
  if (freePages >= pages) {
    why =
        "damaged: the header counts " + std::to_string(freePages) + " free pages in a file of " + std::to_string(pages);
    return Verdict::Damaged;
  }
  // The same for the first free page, which no pragma shows: read from the file itself when
  // no journal holds a newer header.
  std::error_code ec;
  if (!fs::exists(path_ + "-wal", ec) || fs::file_size(path_ + "-wal", ec) == 0) {
    unsigned char head[68] = {};
    FILE* f = std::fopen(path_.c_str(), "rb");
    size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f) std::fclose(f);
    if (got == sizeof head) {
      auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               head[at + 3];
      };
      uint32_t trunk = be32(32), count = be32(36);
      if ((trunk == 0) != (count == 0) || trunk > static_cast<uint64_t>(pages)) {
        why = "damaged: the header's free-page list starts at page " + std::to_string(trunk) + " of " +
              std::to_string(pages);
        return Verdict::Damaged;
      }
      // Our stores never use auto-vacuum; a header that claims it (half of it, as the
      // fuzzer found, breaks at the first commit) is not a layout we know.
      if (be32(52) != 0 || be32(64) != 0) {
        why = "damaged: the header asks for auto-vacuum, which a Volarix store never uses";
        return Verdict::Damaged;
      }
    }
  }
  if (writable && !Exec(sql_->db, "PRAGMA journal_mode=WAL")) return Unavailable(why);
  return Verdict::Ok;
}

// SQL stored in the file is not ours: a planted trigger would run on our next commit, a
// view could stand in for the table. Dropped before anything is written.
SaveStore::Verdict SaveStore::DropPlantedSql(std::string& why) {
  std::vector<std::pair<std::string, std::string>> planted;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(sql_->db, "SELECT type, name FROM sqlite_schema WHERE type = 'trigger' OR type = 'view'", -1,
                         &st, nullptr) != SQLITE_OK)
    return Unavailable(why);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* type = sqlite3_column_text(st, 0);
    const unsigned char* name = sqlite3_column_text(st, 1);
    if (type && name) planted.emplace_back(reinterpret_cast<const char*>(type), reinterpret_cast<const char*>(name));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return Unavailable(why);
  for (auto& [type, name] : planted) {
    std::string sql = (type == "trigger" ? "DROP TRIGGER IF EXISTS " : "DROP VIEW IF EXISTS ") + QuotedName(name);
    if (!Exec(sql_->db, sql.c_str())) return Unavailable(why);
    Logf(LogLevel::Warning, "save store: dropped the %s \"%.200s\" found in %s: the save file's own SQL is never run",
         type.c_str(), name.c_str(), path_.c_str());
  }
  return Verdict::Ok;
}

// One row of `st` (key, type, value). A row that does not hold a value of its type is left
// out (and said so), never guessed at: the game then sees the key's default.
bool SaveStore::ReadRow(void* statement, std::string& key, Value& v) {
  auto* st = static_cast<sqlite3_stmt*>(statement);
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
    skipped_.push_back("(a row without a text key)");
    return false;
  }
  key.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
  const unsigned char* typeText = sqlite3_column_text(st, 1);
  std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
  int vt = sqlite3_column_type(st, 2);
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
  if (!ok) {
    Logf(LogLevel::Warning, "save store: key \"%.200s\" does not hold a valid %.20s value; it reads as missing",
         key.c_str(), type.c_str());
    skipped_.push_back(key);
  }
  return ok;
}

SaveStore::Verdict SaveStore::ReadRows(Values& out, std::string& why) {
  Values loaded;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(sql_->db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    int code = sqlite3_extended_errcode(sql_->db);
    if ((code & 0xFF) != SQLITE_ERROR) return Unavailable(why);
    why = std::string("wrong layout: ") + sqlite3_errmsg(sql_->db);
    return Verdict::Damaged;
  }
  skipped_.clear();
  int rc;
  std::string key;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Value v;
    if (ReadRow(st, key, v)) loaded[key] = std::move(v);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(sql_->db);
    code_ = sqlite3_extended_errcode(sql_->db);
    if (IsDamage(code_)) why = "damaged: " + why;
    return IsDamage(code_) ? Verdict::Damaged : Verdict::Unavailable;
  }
  out = std::move(loaded);
  return Verdict::Ok;
}

SaveStore::Verdict SaveStore::PrepareStatements(std::string& why) {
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
    int code = sqlite3_extended_errcode(sql_->db);
    if ((code & 0xFF) != SQLITE_ERROR) return Unavailable(why);
    why = std::string("wrong layout: ") + sqlite3_errmsg(sql_->db);
    return Verdict::Damaged;
  }
  state_ = State::Open;  // every statement a commit needs is ready
  return Verdict::Ok;
}

// A damaged file of ours, open read-only: every row that still reads, in key order from the
// front and, past a damaged part, from the back. `whole` is false when a part could not be
// read at all (its rows are lost, unnamed); rows of the wrong shape are in skipped_.
SaveStore::Values SaveStore::Salvage(bool& whole) {
  Values got;
  whole = true;
  skipped_.clear();
  // Lowest and highest keys read so far; the scan from the back stops at the first.
  std::optional<std::string> front;
  for (bool backwards : {false, true}) {
    const char* sql = backwards ? "SELECT key, type, value FROM prefs WHERE ?1 IS NULL OR key > ?1 ORDER BY key DESC"
                                : "SELECT key, type, value FROM prefs ORDER BY key";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(sql_->db, sql, -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      whole = false;
      return got;  // the schema itself does not read
    }
    if (backwards && front) sqlite3_bind_text(st, 1, front->data(), static_cast<int>(front->size()), SQLITE_TRANSIENT);
    int rc;
    std::string key;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      Value v;
      bool ok = ReadRow(st, key, v);
      if (!backwards) front = key;
      if (ok) got[key] = std::move(v);
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return got;  // the rest read to its end
    whole = false;
  }
  return got;
}

// A fresh save after a damaged one: every row that still read goes in, and the player hears
// what was kept and what was lost.
void SaveStore::KeepSalvaged(Values rescued, bool whole, const std::vector<std::string>& bad, const std::string& why) {
  for (auto& [k, v] : rescued) {
    v.dirty = true;
    values_[k] = std::move(v);
  }
  pending_ = values_.size();
  std::string lost;
  for (size_t n = 0; n < bad.size() && n < 8; ++n) lost += (n ? ", " : "") + EscapedKey(bad[n]);
  if (bad.size() > 8) lost += " and " + std::to_string(bad.size() - 8) + " more";
  std::string text = "save store " + path_ + " was damaged (" + FirstLine(why) + "); it was kept as " + movedAside_ +
                     " and the new save holds the " + std::to_string(rescued.size()) + " value" +
                     (rescued.size() == 1 ? "" : "s") + " that still read";
  if (!bad.empty()) text += "; lost: " + lost;
  if (!whole)
    text +=
        std::string(bad.empty() ? "; lost: " : ", and ") + "whatever stood in a part of the file that no longer reads";
  if (bad.empty() && whole) text += "; nothing was lost";
  Report(text);
  if (!rescued.empty() && !Commit()) Log("save store: the values kept from the damaged save wait for the next commit");
}

// The file stays as it is; the run plays on in memory. With the file's values known, every
// commit tries to take the file again; without them nothing is ever written, since the
// defaults the game sees would overwrite the real progress.
void SaveStore::KeepUnsaved(const std::string& why, int code, bool haveValues, bool haveLock) {
  state_ = State::Unsaved;
  code_ = code;
  retry_ = haveValues;
  if (haveValues) baseline_ = values_;
  if (!haveLock && lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
  if (haveValues)
    Report("save store " + path_ + " cannot be written now (" + FirstLine(why) +
           "); it is kept as it is and this run keeps its progress in memory: " + Advice(code) +
           " and the game saves at its next save point");
  else
    Report("save store " + path_ + " cannot be read now (" + FirstLine(why) +
           "); it is kept as it is and this run plays on without saving: " + Advice(code) +
           ", then start the game again");
}

// An Unsaved store tries to own and open its file again. Only a file that still holds what
// was read at open is written.
bool SaveStore::TryTakeBack() {
  if (!retry_) return false;
  if (lockFd_ < 0) {
    lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return false;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(lockFd_);
      lockFd_ = -1;
      return false;
    }
  }
  std::string why;
  Values onDisk;
  Verdict v = LooksLikeSqlite(path_) && OpenFile(true) ? CheckAndLoad(onDisk, why) : Verdict::Damaged;
  if (v == Verdict::Ok && state_ == State::Open) {
    auto same = [](const Values& a, const Values& b) {
      if (a.size() != b.size()) return false;
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || ia->second.type != ib->second.type || ia->second.i != ib->second.i ||
            ia->second.f != ib->second.f || ia->second.s != ib->second.s)
          return false;
      return true;
    };
    if (same(onDisk, baseline_)) {
      baseline_.clear();
      Report("save store " + path_ + " can be written again; progress is saved");
      // Every value this run holds goes in, not only the dirty ones: the file may be new.
      for (auto& [k, val] : values_)
        if (!val.dirty) {
          val.dirty = true;
          ++pending_;
        }
      return true;
    }
    Report("save store " + path_ +
           " was changed by another program meanwhile; it is left as it is and this run's progress is not saved");
    retry_ = false;
    ::close(lockFd_);
    lockFd_ = -1;
  } else if (v == Verdict::Damaged) {
    retry_ = false;  // not ours to touch now
  }
  CloseDb();
  state_ = State::Unsaved;
  return false;
}

void SaveStore::CloseDb() {
  for (sqlite3_stmt** s : {&sql_->upsert, &sql_->begin, &sql_->commit, &sql_->rollback, &sql_->clear}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (sql_->db) sqlite3_close_v2(sql_->db);
  sql_->db = nullptr;
}

void SaveStore::MoveAside(const std::string& why, bool quiet) {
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
  if (quiet) return;  // the caller tells what was kept
  Report("save store " + path_ + " was not readable; it was kept as " + target +
         " and the game starts with an empty save (" + FirstLine(why) + ")");
}

// A warning: the app echoes warnings to the terminal, so the player reads it too.
void SaveStore::Report(const std::string& text) { Log(LogLevel::Warning, text); }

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

bool SaveStore::Commit(bool mayWait) {
  if (!HasPending()) return true;
  if (state_ == State::Unsaved) TryTakeBack();
  if (state_ != State::Open || !sql_->upsert) {
    if (!warnedNoSave_) Log("save store: not saved (the store is not writable in this run)");
    warnedNoSave_ = true;
    return false;
  }
  auto step = [](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  };
  // Waiting is for the last commit only: once per run, never twice at exit.
  if (mayWait) {
    waited_ = true;
    sqlite3_busy_timeout(sql_->db, kExitWaitMs);
  }
  bool ok = step(sql_->begin);
  if (mayWait) sqlite3_busy_timeout(sql_->db, 0);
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
    code_ = sqlite3_extended_errcode(sql_->db);
    busy_ = (code_ & 0xFF) == SQLITE_BUSY || (code_ & 0xFF) == SQLITE_LOCKED;
    std::string why = sqlite3_errmsg(sql_->db);
    Logf("save store: commit failed (%s); the values stay pending", why.c_str());
    if (!sqlite3_get_autocommit(sql_->db)) step(sql_->rollback);
    // Once per spell of failures on the terminal: the player must hear that progress waits.
    if (!warnedCommit_)
      Report("save store " + path_ + " cannot be written now (" + FirstLine(why) +
             "); this run keeps its progress in memory: " + Advice(code_) +
             " and the game saves at its next save point");
    warnedCommit_ = true;
    return false;
  }
  if (warnedCommit_) Report("save store " + path_ + " can be written again; progress is saved");
  warnedCommit_ = false;
  busy_ = false;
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
  // The game uses the store from its main thread only; the lock is for EmergencyCommit,
  // which a stop watchdog may call while the main thread is stuck in a frame.
  std::mutex lock;
};
// Lives until the end of the process, so a clean exit commits what is pending.
Shared& shared() {
  static Shared s;
  return s;
}
SaveStore& OpenedStore(Shared& s) {
  if (!s.store) {
    std::string dir = s.dir;
    if (dir.empty() && Engine::Exists()) dir = Engine::Get().config().dataDir;
    if (dir.empty()) dir = SaveStore::DefaultDirectory();
    s.store = std::make_unique<SaveStore>(dir);
  }
  return *s.store;
}
template <class F>
decltype(auto) Locked(F&& f) {
  Shared& s = shared();
  std::lock_guard<std::mutex> g(s.lock);
  return f(OpenedStore(s));
}
}  // namespace

namespace Prefs {

void SetDataDirectory(std::string dir) {
  std::lock_guard<std::mutex> g(shared().lock);
  shared().dir = std::move(dir);
}

SaveStore& Store() {
  return Locked([](SaveStore& s) -> SaveStore& { return s; });
}

bool IsOpen() { return shared().store != nullptr; }
void Close() {
  std::lock_guard<std::mutex> g(shared().lock);
  shared().store.reset();
}

bool EmergencyCommit() {
  Shared& s = shared();
  std::unique_lock<std::mutex> g(s.lock, std::try_to_lock);
  if (!g.owns_lock() || !s.store) return false;  // in use right now: not safe to touch
  return s.store->Commit();
}

int32_t GetInt(std::string_view key, int32_t def) {
  return Locked([&](SaveStore& s) { return s.GetInt(key, def); });
}
float GetFloat(std::string_view key, float def) {
  return Locked([&](SaveStore& s) { return s.GetFloat(key, def); });
}
std::string GetString(std::string_view key, std::string_view def) {
  return Locked([&](SaveStore& s) { return s.GetString(key, def); });
}
bool HasKey(std::string_view key) {
  return Locked([&](SaveStore& s) { return s.HasKey(key); });
}
void SetInt(std::string_view key, int32_t v) {
  Locked([&](SaveStore& s) { s.SetInt(key, v); });
}
void SetFloat(std::string_view key, float v) {
  Locked([&](SaveStore& s) { s.SetFloat(key, v); });
}
void SetString(std::string_view key, std::string_view v) {
  Locked([&](SaveStore& s) { s.SetString(key, v); });
}
void DeleteAll() {
  Locked([](SaveStore& s) { s.DeleteAll(); });
}
bool Save() {
  return Locked([](SaveStore& s) { return s.Commit(); });
}
bool RetryIfLocked() {
  return Locked([](SaveStore& s) { return s.WaitsOnLock() && s.Commit(); });
}

}  // namespace Prefs

// ---------------------------------------------------------------------------------------------
// The engine module.

StoreModule::~StoreModule() {
  if (Prefs::IsOpen()) Prefs::Save();
}

// A commit that met another program's lock is tried again twice a second, without waiting.
void StoreModule::EndFrame() {
  if (++frames_ % kRetryFrames != 0 || !Prefs::IsOpen()) return;
  Prefs::RetryIfLocked();
}

void StoreModule::OnApplicationPause(bool paused) {
  if (paused && Prefs::IsOpen()) Prefs::Save();
}

}  // namespace vx
