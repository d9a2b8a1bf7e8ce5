// Every registered component class is in the game: a scene or template in assets/ holds it,
// or code creates it (`AddComponent<Name>`). Being named elsewhere (looked up, called, read) is
// not enough: nothing would ever find one. The few that are neither are listed with their
// reason in docs/components.md; that list must name only registered classes that really are
// not placed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/data/resources.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Source text without comments and string literals' contents are kept (a class named in a
// string is looked up by name, which is a use).
std::string StripComments(const std::string& src) {
  std::string out;
  out.reserve(src.size());
  for (size_t i = 0; i < src.size(); ++i) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
      out += '\n';
    } else if (src.compare(i, 2, "/*") == 0) {
      size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? src.size() : end + 1;
    } else {
      out += src[i];
    }
  }
  return out;
}

// Every component type named in the data: {"type": "X", ...} anywhere in a scene or template.
std::set<std::string> TypesInData(const fs::path& assets) {
  std::set<std::string> types;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object() && j.contains("type") && j["type"].is_string()) types.insert(j["type"].get<std::string>());
    if (j.is_structured())
      for (const auto& e : j) walk(e);
  };
  for (const auto& e : fs::recursive_directory_iterator(assets)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    walk(nlohmann::json::parse(ReadFile(e.path()), nullptr, /*allow_exceptions=*/false));
  }
  return types;
}

// The classes listed between the markers of docs/components.md, one "- `Name`: reason" a line.
std::set<std::string> DocumentedUnplaced(const fs::path& doc) {
  std::set<std::string> names;
  std::istringstream in(ReadFile(doc));
  std::string line;
  bool inside = false;
  const std::regex item(R"(^- `(\w+)`)");
  while (std::getline(in, line)) {
    if (line.find("<!-- unplaced: begin -->") != std::string::npos) inside = true;
    if (line.find("<!-- unplaced: end -->") != std::string::npos) inside = false;
    std::smatch m;
    if (inside && std::regex_search(line, m, item)) names.insert(m[1]);
  }
  return names;
}

TEST(Placed, EveryRegisteredComponentIsPlacedUsedByCodeOrListedWithItsReason) {
  const fs::path assets = vx::Resources::AssetDir();
  const fs::path root = assets.parent_path();
  const std::set<std::string> inData = TypesInData(assets);
  ASSERT_TRUE(inData.count("ToonPlane")) << "no scene data found under " << assets;

  // The engine's and the game's sources (tests and benchmarks do not count as uses).
  std::map<fs::path, std::string> sources;
  for (const char* dir : {"engine", "game", "app"})
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) sources[e.path()] = StripComments(ReadFile(e.path()));
    }
  ASSERT_GT(sources.size(), 50u);
  // The classes code creates: AddComponent<Name> or AddComponent<ns::Name>.
  std::set<std::string> addedInCode;
  const std::regex added(R"(AddComponent<\s*(?:\w+::)*(\w+)\s*>)");
  for (const auto& entry : sources)
    for (std::sregex_iterator m(entry.second.begin(), entry.second.end(), added), end; m != end; ++m)
      addedInCode.insert((*m)[1]);

  const std::set<std::string> listed = DocumentedUnplaced(root / "docs" / "components.md");
  std::vector<std::string> unused, listedButUsed;
  std::set<std::string> registered;
  for (const vx::ClassInfo* c : vx::ClassRegistry::Get().All()) {
    if (!c->create || !c->IsA(vx::Component::StaticClass())) continue;  // abstract, or not a component
    registered.insert(c->name);
    const bool used = inData.count(c->name) > 0 || addedInCode.count(c->name) > 0;
    if (!used && !listed.count(c->name)) unused.push_back(c->name);
    if (used && listed.count(c->name)) listedButUsed.push_back(c->name);
  }
  EXPECT_TRUE(unused.empty()) << "registered, but no scene or template holds them and no code adds them (place "
                                 "them, remove them, or list them with the reason in docs/components.md): "
                              << ::testing::PrintToString(unused);
  EXPECT_TRUE(listedButUsed.empty()) << "listed as unplaced in docs/components.md, but used: "
                                     << ::testing::PrintToString(listedButUsed);
  for (const std::string& name : listed) EXPECT_TRUE(registered.count(name)) << name << " is listed but not registered";
}

}  // namespace
