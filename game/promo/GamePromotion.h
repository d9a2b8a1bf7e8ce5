// GamePromotion: keeps the list of the maker's other games for the promotion window. It
// fetches the promotion spreadsheet once per run (a stepped task on a web request), stores
// the raw answer and its version in the save store when the version changed, and parses the
// stored text into MyPromo entries the first time the window asks for them. The feed also
// sets showOnGameLaunch, which the main screen reads.
//
// One lives for the whole run: the first becomes Instance and survives scene loads; later
// ones destroy themselves. The list, the version and the other settings are class-level.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/net/web_request.h"
#include "game/promo/GSheet.h"
#include "game/promo/MyPromo.h"

namespace volarix {

using PromoList = std::vector<MyPromo>;

class GamePromotion : public vx::Component {
  VX_CLASS(GamePromotion, vx::Component)
 public:
  static GamePromotion* Instance;
  static inline std::string CATEGORY_END = "####";
  // The query address; its scheme and host come from the settings file (LoadFeedSettings).
  static std::string GSHEET_BASE_URL;
  VX_FIELD(std::string, GSHEET_FILE_KEY, "ENTER_FILE_KEY");
  static constexpr const char* KEY_PROMO_VERSION = "KEY_PROMO_VERSION";
  static constexpr const char* KEY_PROMO_JSON = "KEY_PROMO_JSON";
  static inline std::string promoVersion = "-1";
  static inline std::string SHOW_ON_LAUNCH = "SHOW_ON_LAUNCH:";
  static inline int DEFAULT_SHOW_ON_GAME_LAUNCH = 4;
  static inline int showOnGameLaunch = DEFAULT_SHOW_ON_GAME_LAUNCH;
  static inline std::optional<PromoList> promoList;
  static inline bool Log_Enabled = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // The list for the window; parses the stored feed the first time stored text exists.
  const std::optional<PromoList>& getPromoList();
  // Parses the stored feed unless a list is already held, so that what it sets (the launch
  // rule's showOnGameLaunch among it) is in force before anyone reads it.
  static void ReadStoredFeed();

  // --- parsing, usable without an instance. A failed parse (a text that is not a data
  // table, a short row, a row without a package name, no AppInfo) gives no list and, when
  // `failure` is given, says why; "no list" without a failure is the network path's "same
  // version".
  static std::optional<PromoList> parseForAppPromotion(const std::string& prefJsonData, bool fromWeb,
                                                       std::string* failure = nullptr);
  // The unwrapped text read as a sheet: no sheet for a JSON null; false on a failed read.
  static bool getGSheetFromJson(const std::string& jsonData, std::optional<GSheet>* sheet, std::string* failure);
  // The row after the first "####" row, or 0; -1 (and *failure) when a row has no cells.
  static int getStartIndex(const GSheet& gSheet, std::string* failure = nullptr);
  static std::optional<std::string> getValue(const std::optional<C>& c);
  static std::optional<std::string> getNumber(const std::optional<C>& c);

  // --- settings
  // The feed's service address (scheme and host) and file key, from the settings file
  // (assets/settings/promo_feed.json). Called once at boot; tests may point it elsewhere.
  static bool LoadFeedSettings(const std::string& relativePath = "settings/promo_feed.json");
  // --promo-feed: the whole query address (base and key); empty: built from the settings.
  static inline std::string feedAddressOverride;
  // How long the fetch may take as a whole (the web layer's own limit unless a test shortens it).
  static inline long feedTimeoutMs = vx::net::RequestOptions{}.totalTimeoutMs;
  // The address CheckForGamePromotions asks.
  std::string FeedAddress() const;
  // A new run's class-level state: no list, version "-1", the default launch setting.
  static void ResetRunState();

 private:
  static void UpdateJsonAndGameUI(const std::string& prefJsonData, bool fromWeb, std::string* failure = nullptr);
  static vx::Task CheckForGamePromotions(GamePromotion* self);
  static inline std::string settingsFileKey;
  bool duplicate_ = false;
};

}  // namespace volarix
