// Fuzzes the save store's opening: any bytes as save.db. The store must open (as it is, or
// with the file set aside), read, take a value and commit, whatever the file held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/store/save_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One folder per process, in memory where there is a tmpfs for it (commits sync).
  static const std::string dir = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("vx-fuzz-store-" + std::to_string(::getpid()));
    return d.string();
  }();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir + "/save.db").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  {
    vx::SaveStore reader(dir, vx::SaveStore::Mode::ReadOnly);
    for (const vx::StoreEntry& e : reader.Entries()) (void)e.ValueText();
  }
  {
    vx::SaveStore store(dir);
    for (const vx::StoreEntry& e : store.Entries()) (void)e.ValueText();
    store.SetInt("TotalScoreCoins", 7);
    store.SetString("Name", "fuzz");
    bool saved = store.Commit();
    if (store.state() == vx::SaveStore::State::Open && !saved) __builtin_trap();
  }
  {
    // What was saved is there on the next open.
    vx::SaveStore again(dir);
    if (again.state() == vx::SaveStore::State::Open && again.GetInt("TotalScoreCoins") != 7) __builtin_trap();
  }
  return 0;
}
