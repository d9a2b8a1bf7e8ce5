// HostSettings: the game's own store and social identifiers, read once from
// assets/data/links.json (the one place they are written). The host bridge, the share texts,
// the free-gift pages and GameInfo / AppInfo all take them from here.
//
//   const volarix::HostSettings& s = volarix::HostSettings::Get();
//   s.StoreWebPage();   // "https://play.google.com/store/apps/details?id=com.orlek.volarix"
//
// A missing or broken file logs one line and leaves the built-in values (the same as the
// shipped file), so links keep working.
#pragma once
#include <string>

namespace volarix {

struct HostSettings {
  std::string appName = "Volarix";
  std::string packageIdentifier = "com.orlek.volarix";
  std::string appStoreId = "6450012345";
  std::string storeAppPrefix = "market://details?id=";
  std::string storeWebPrefix = "https://play.google.com/store/apps/details?id=";
  std::string iosStoreAppPrefix = "itms-apps://itunes.apple.com/app/id";
  std::string iosStoreWebPrefix = "https://apps.apple.com/app/id";
  std::string appStorePublisherPage = "https://apps.apple.com/developer/orlek-games/id1650012345";
  std::string playStorePublisherName = "Orlek Games";
  std::string facebookPageId = "orlekgames";
  std::string facebookProfilePrefix = "https://www.facebook.com/";
  std::string twitterName = "orlekgames";
  std::string twitterProfilePrefix = "https://twitter.com/";
  std::string supportEmail = "support@orlek-games.example";

  std::string StoreWebPage() const { return storeWebPrefix + packageIdentifier; }
  std::string StoreAppPage() const { return storeAppPrefix + packageIdentifier; }
  std::string FacebookPage() const { return facebookProfilePrefix + facebookPageId; }
  std::string TwitterPage() const { return twitterProfilePrefix + twitterName; }

  static const HostSettings& Get();
  // Reads a settings file; false (and *error) when it cannot be read or a value is not text.
  static bool Read(const std::string& path, HostSettings& out, std::string* error);
};

}  // namespace volarix
