// Reading the store and social settings.
#include "game/host/HostSettings.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include <nlohmann/json.hpp>

namespace volarix {

// Values are gathered in a local copy and moved into `out` only after the last row passes, so a
// false return leaves `out` exactly as it was. `error` may be null.
bool HostSettings::Read(const std::string& path, HostSettings& out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = path + ": " + e.what();
    return false;
  }
  // Valid JSON need not be an object: a file holding just `[]` parses without an exception, finds
  // none of the keys and would otherwise pass as a file of defaults.
  if (!j.is_object()) {
    if (error) *error = path + ": expected an object of texts";
    return false;
  }
  HostSettings s;
  std::pair<const char*, std::string*> rows[] = {
      {"appName", &s.appName},
      {"packageIdentifier", &s.packageIdentifier},
      {"appStoreId", &s.appStoreId},
      {"storeAppPrefix", &s.storeAppPrefix},
      {"storeWebPrefix", &s.storeWebPrefix},
      {"iosStoreAppPrefix", &s.iosStoreAppPrefix},
      {"iosStoreWebPrefix", &s.iosStoreWebPrefix},
      {"appStorePublisherPage", &s.appStorePublisherPage},
      {"playStorePublisherName", &s.playStorePublisherName},
      {"facebookPageId", &s.facebookPageId},
      {"facebookProfilePrefix", &s.facebookProfilePrefix},
      {"twitterName", &s.twitterName},
      {"twitterProfilePrefix", &s.twitterProfilePrefix},
      {"supportEmail", &s.supportEmail},
  };
  for (auto& [key, value] : rows) {
    auto it = j.find(key);
    // An absent key keeps the built-in value from the member initialiser, not what `out` held
    // before; keys outside the table are ignored.
    if (it == j.end()) continue;
    if (!it->is_string()) {
      if (error) *error = path + ": /" + key + ": expected a text";
      return false;
    }
    *value = it->get<std::string>();
  }
  out = std::move(s);
  return true;
}

const HostSettings& HostSettings::Get() {
  // Runs on the first call only, so later edits to the file go unseen until the next launch. One
  // non-text value discards the whole file, not just its own row.
  static const HostSettings settings = [] {
    HostSettings s;
    std::string error;
    if (!Read(vx::Resources::AssetDir() + "/data/links.json", s, &error))
      vx::Log(vx::LogLevel::Warning, error + "; using the built-in store and social addresses");
    return s;
  }();
  return settings;
}

}  // namespace volarix
