// A fresh folder per test, removed afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

namespace vxtest {

// Creates a uniquely named folder under the system's temporary directory and deletes it with its
// contents on destruction. Keep one owner per folder, since a copy holds the same path and would
// delete it too.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-store-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs this writable buffer.
    char* made = mkdtemp(tmpl.data());
    path = made ? made : tmpl;
  }
  ~TempDir() {
    // With ec, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  // Every file name in the folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
    return out;
  }
};

inline std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace vxtest
