// `volarix save dump` prints the store, one key a line; `volarix save erase` empties it after
// asking. Both work on the folder the game would use, or the one given with --data-dir.
#include "app/cmd_save.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/log.h"
#include "engine/store/save_store.h"

namespace {

// Goes to stdout with exit code 0 when asked for by --help, and to stderr with exit code 2 after a
// usage error.
const char* const kUsage =
    "usage: volarix save dump [--data-dir DIR]\n"
    "       volarix save erase [--yes] [--data-dir DIR]\n"
    "dump prints every key as KEY<TAB>TYPE<TAB>VALUE, sorted by key (tab, line feed, carriage\n"
    "return and backslash in keys and strings are written as \\t, \\n, \\r and \\\\).\n"
    "erase removes every saved value after a yes/no question (--yes: without asking).\n";

// One line per key, whatever the text holds.
std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // The backslash is escaped too, so the output can be turned back without doubt: a real tab
  // becomes \t, while a backslash followed by a 't' becomes \\t.
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

int Dump(const std::string& dir) {
  std::string path = (std::filesystem::path(dir) / vx::SaveStore::kFileName).string();
  if (!std::filesystem::exists(path)) return 0;  // no save yet: an empty store
  vx::SaveStore store(dir, vx::SaveStore::Mode::ReadOnly);
  if (store.state() == vx::SaveStore::State::MemoryOnly) return 1;  // the store said why
  for (const vx::StoreEntry& e : store.Entries())
    std::printf("%s\t%s\t%s\n", Escape(e.key).c_str(), vx::StoreTypeName(e.type), Escape(e.ValueText()).c_str());
  // What was left out is said, never skipped in silence.
  for (const std::string& key : store.skippedRows())
    std::fprintf(stderr, "save dump: skipped the row of key \"%s\": it holds no valid value of its type\n",
                 Escape(key).c_str());
  if (store.damagedPart())
    std::fprintf(stderr, "save dump: a damaged part of %s could not be read; its rows are not shown\n", path.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// The question goes to stderr, which keeps stdout free. Only "y" or "yes" in any case agrees; an
// empty line, or "yes" with a space after it, means no.
bool AskYes(const std::string& question) {
  std::fprintf(stderr, "%s [y/N] ", question.c_str());
  std::fflush(stderr);
  std::string answer;
  // End of input, as with an empty pipe, counts as no. The line feed stands in for the Enter that
  // was not typed.
  if (!std::getline(std::cin, answer)) {
    std::fprintf(stderr, "\n");
    return false;
  }
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return answer == "y" || answer == "yes";
}

// Runs its checks before asking, so nobody confirms an erase that cannot happen. Returns 0 when
// there is nothing to erase, and 1 when the store is unavailable, the answer is no or the commit
// fails.
int Erase(const std::string& dir, bool yes) {
  std::string path = (std::filesystem::path(dir) / vx::SaveStore::kFileName).string();
  if (!std::filesystem::exists(path)) {
    std::fprintf(stderr, "No save store at %s; nothing to erase.\n", path.c_str());
    return 0;
  }
  vx::SaveStore store(dir);
  if (store.state() == vx::SaveStore::State::Unsaved) {
    std::fprintf(stderr, "Nothing erased: the save store cannot be written now.\n");
    return 1;
  }
  if (store.state() != vx::SaveStore::State::Open) {
    std::fprintf(stderr, "Nothing erased: quit the game first.\n");
    return 1;
  }
  if (!yes && !AskYes("Erase every saved value in " + path + "? Scores, coins and unlocked planes are lost.")) {
    std::fprintf(stderr, "Nothing erased.\n");
    return 1;
  }
  store.DeleteAll();
  // Success is reported only after the commit, because DeleteAll alone does not settle the erase.
  if (!store.Commit()) {
    std::fprintf(stderr, "The save store could not be erased.\n");
    return 1;
  }
  std::fprintf(stderr, "Save store %s erased.\n", path.c_str());
  return 0;
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
  // The store's warnings (a file it had to set aside, one it cannot read) are for the person
  // at the terminal.
  vx::LogBuffer::Get().SetSecondEcho(stderr, vx::LogLevel::Warning);
  std::string action, dir;
  bool yes = false;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // Without a folder after it, --data-dir falls through to the unexpected-argument error.
    if (a == "--data-dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--yes" || a == "-y") {
      yes = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (action.empty() && (a == "dump" || a == "erase")) {
      action = a;
    } else {
      std::fprintf(stderr, "volarix save: unexpected argument '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // --yes has no meaning for dump, so the pair is treated as a usage error.
  if (action.empty() || (yes && action == "dump")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (dir.empty()) dir = vx::SaveStore::DefaultDirectory();
  return action == "dump" ? Dump(dir) : Erase(dir, yes);
}
