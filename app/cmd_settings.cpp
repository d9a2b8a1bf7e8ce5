// `volarix settings` lists every setting with its value, default and range; `get KEY` prints
// one value; `set KEY VALUE` checks and stores it; `reset KEY` (or `reset --all`) goes back to
// the default. Changes need the save store to ourselves: not while the game runs.
#include "app/cmd_settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "engine/store/save_store.h"

namespace {

const char* const kUsage =
    "usage: volarix settings [list] [--data-dir DIR]\n"
    "       volarix settings get KEY [--data-dir DIR]\n"
    "       volarix settings set KEY VALUE [--data-dir DIR]\n"
    "       volarix settings reset KEY|--all [--data-dir DIR]\n"
    "Keys: `volarix settings list`. Key bindings are one or two key names: \"UpArrow W\", \"F\".\n";

int List(const std::string& dir) {
  // Starts with the defaults, and they are what gets listed when there is no save file yet. The
  // existence test comes first so that a store is opened only for a file that is there, and then
  // read-only.
  vx::Settings s;
  std::string path = (std::filesystem::path(dir) / vx::SaveStore::kFileName).string();
  if (std::filesystem::exists(path)) {
    vx::SaveStore store(dir, vx::SaveStore::Mode::ReadOnly);
    s = vx::Settings::Read(store);
  }
  // The first pass measures the widest key and value, the second pads both columns to those
  // widths. Since kw and vw are maxima, the unsigned subtractions below cannot wrap.
  size_t kw = 0, vw = 0;
  auto table = vx::SettingTable();
  for (const vx::SettingInfo& i : table) {
    kw = std::max(kw, std::string(i.key).size());
    vw = std::max(vw, s.Get(i.key).size());
  }
  for (const vx::SettingInfo& i : table) {
    std::string k = i.key, v = s.Get(i.key);
    std::printf("%s%s  %s%s  %s (default %s): %s\n", k.c_str(), std::string(kw - k.size(), ' ').c_str(), v.c_str(),
                std::string(vw - v.size(), ' ').c_str(), i.kind, i.defaults, i.help);
  }
  // Output is buffered, so a failed write may show only at the flush. It turns into exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

bool Known(const std::string& key) {
  for (const vx::SettingInfo& i : vx::SettingTable())
    if (key == i.key) return true;
  return false;
}

int Get(const std::string& dir, const std::string& key) {
  // Checked before the store is touched. Code 2 means the request was wrong, while the commands
  // that change settings return 1 when the store fails them.
  if (!Known(key)) {
    std::fprintf(stderr, "volarix settings: no setting '%s' (volarix settings list shows them)\n",
                 vx::WithoutControls(key).c_str());
    return 2;
  }
  vx::Settings s;
  if (std::filesystem::exists(std::filesystem::path(dir) / vx::SaveStore::kFileName)) {
    vx::SaveStore store(dir, vx::SaveStore::Mode::ReadOnly);
    s = vx::Settings::Read(store);
  }
  std::printf("%s\n", s.Get(key).c_str());
  return 0;
}

// Opens the store for writing; nullptr (said why) when another process has it.
bool OpenForChange(vx::SaveStore& store) {
  // The constructor has already tried to open the store, so this only reads the outcome. Callers
  // must stop on false, before they change anything.
  if (store.state() == vx::SaveStore::State::Open) return true;
  std::fprintf(stderr, "volarix settings: nothing changed: %s\n",
               store.state() == vx::SaveStore::State::InUse ? "the game is running on this save; quit it first"
                                                            : "the save store cannot be written");
  return false;
}

int Set(const std::string& dir, const std::string& key, const std::string& value) {
  vx::SaveStore store(dir);
  if (!OpenForChange(store)) return 1;
  // Reads the stored settings first, so that Write below gets the other settings with their
  // present values and not the defaults.
  vx::Settings s = vx::Settings::Read(store);
  std::string err;
  // Settings::Set judges both the key and the value, which is why there is no Known test here. A
  // refusal returns before Write, so nothing reaches the store.
  if (!s.Set(key, value, &err)) {
    std::fprintf(stderr, "volarix settings: %s\n", vx::WithoutControls(err).c_str());
    return 2;
  }
  s.Write(store);
  if (!store.Commit()) {
    std::fprintf(stderr, "volarix settings: the save store refused the change\n");
    return 1;
  }
  // Prints the value as the settings now hold it, not the text that was typed.
  std::printf("%s = %s\n", key.c_str(), s.Get(key).c_str());
  return 0;
}

int Reset(const std::string& dir, const std::string& key) {
  // "--all" arrives as an ordinary key and has to be let through, because it is not in the table.
  if (key != "--all" && !Known(key)) {
    std::fprintf(stderr, "volarix settings: no setting '%s' (volarix settings list shows them)\n",
                 vx::WithoutControls(key).c_str());
    return 2;
  }
  vx::SaveStore store(dir);
  if (!OpenForChange(store)) return 1;
  // One loop serves both forms: a single key matches its own row, "--all" matches every row. The
  // one Commit afterwards covers all the resets.
  for (const vx::SettingInfo& i : vx::SettingTable())
    if (key == "--all" || key == i.key) vx::Settings::Reset(store, i.key);
  if (!store.Commit()) {
    std::fprintf(stderr, "volarix settings: the save store refused the change\n");
    return 1;
  }
  return 0;
}

}  // namespace

// Reads argv from index 0, so it must hold only what follows `settings`. Options are taken out
// wherever they stand and the rest is collected in words, so "--data-dir DIR" may come before or
// after the action.
int RunSettingsCommand(int argc, char** argv) {
  std::vector<std::string> words;
  std::string dir;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data-dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      words.push_back(a);
    }
  }
  if (dir.empty()) dir = vx::SaveStore::DefaultDirectory();
  if (words.empty() || (words.size() == 1 && words[0] == "list")) return List(dir);
  if (words[0] == "get" && words.size() == 2) return Get(dir, words[1]);
  if (words[0] == "set" && words.size() >= 3) {
    std::string value = words[2];  // "set controls.climb UpArrow W" reads as "UpArrow W"
    // Unquoted words are joined with single spaces, so UpArrow W gives the same value with or
    // without shell quotes.
    for (size_t i = 3; i < words.size(); ++i) value += " " + words[i];
    return Set(dir, words[1], value);
  }
  if (words[0] == "reset" && words.size() == 2) return Reset(dir, words[1]);
  // Unknown actions end here, and so do known ones with the wrong number of words, such as "get"
  // without a key or "set" without a value.
  std::fputs(kUsage, stderr);
  return 2;
}
