// The promotion feed: fetch, store, parse. Sections: settings | lifecycle | the fetch |
// parsing.
#include "game/promo/GamePromotion.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/resources.h"
#include "engine/net/json_text.h"
#include "engine/net/web_request.h"
#include "engine/store/save_store.h"
#include "game/host/AppInfo.h"

namespace volarix {

// Moves the promotion feed through the save store in two steps. The fetch parses the downloaded
// text for its side effects, chiefly writing a new version and the raw text to vx::Prefs, while
// ReadStoredFeed parses the stored text into the class-level promoList. Both use
// parseForAppPromotion, and its fromWeb flag tells them apart. A fetch does not replace a list
// already held, so a feed that arrives after the list was read shows up only after ResetRunState
// or in a later run.
VX_REGISTER(GamePromotion)

GamePromotion* GamePromotion::Instance = nullptr;
std::string GamePromotion::GSHEET_BASE_URL = "https://spreadsheets.google.com/tq?key=";


// ---------------------------------------------------------------------------------------------
// Settings.

namespace {
// Marks an attempt, successful or not, so that Awake neither repeats a failed read nor overrides
// settings loaded earlier from another path.
bool settingsLoaded = false;
constexpr const char* kQueryPath = "/tq?key=";
}  // namespace

bool GamePromotion::LoadFeedSettings(const std::string& relativePath) {
  settingsLoaded = true;
  const std::string path = vx::Resources::AssetDir() + "/" + relativePath;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  nlohmann::json j;
  std::string error;
  if (!in || !vx::net::ParseJsonText(text.str(), j, &error) || !j.is_object()) {
    vx::Log("GamePromotion: cannot read the feed settings " + path + (error.empty() ? "" : ": " + error) +
            "; using the built-in address");
    return false;
  }
  auto service = j.find("serviceAddress");
  auto key = j.find("fileKey");
  // Both members are checked before either is stored, so a failed read cannot pair a new address
  // with an old key.
  if (service == j.end() || !service->is_string() || key == j.end() || !key->is_string()) {
    vx::Log("GamePromotion: " + path + " needs the texts serviceAddress and fileKey; using the built-in address");
    return false;
  }
  std::string base = service->get<std::string>();
  while (!base.empty() && base.back() == '/') base.pop_back();
  GSHEET_BASE_URL = base + kQueryPath;
  settingsFileKey = key->get<std::string>();
  return true;
}

// An override is used as it stands, without escaping. When neither the scene nor the settings give
// a key, the address ends in the placeholder, which CheckForGamePromotions looks for.
std::string GamePromotion::FeedAddress() const {
  if (!feedAddressOverride.empty()) return feedAddressOverride;
  // The scene may name its own sheet; otherwise the settings file's key is used.
  const std::string& key = (GSHEET_FILE_KEY == "ENTER_FILE_KEY" && !settingsFileKey.empty()) ? settingsFileKey : GSHEET_FILE_KEY;
  return GSHEET_BASE_URL + vx::net::EscapeURL(key);
}

// Clearing the list is what lets ReadStoredFeed parse again. The save store and the feed settings
// are left as they are.
void GamePromotion::ResetRunState() {
  promoList.reset();
  promoVersion = "-1";
  showOnGameLaunch = DEFAULT_SHOW_ON_GAME_LAUNCH;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void GamePromotion::Awake() {
  if (Instance && Instance != this) {
    duplicate_ = true;
    vx::Destroy(gameObject());
    return;
  }
  Instance = this;
  vx::DontDestroyOnLoad(gameObject());
  if (!settingsLoaded) LoadFeedSettings();
}

void GamePromotion::OnEnable() {
  if (duplicate_) return;
  if (!promoList) StartCoroutine(CheckForGamePromotions(this));
}

void GamePromotion::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

const std::optional<PromoList>& GamePromotion::getPromoList() {
  ReadStoredFeed();
  return promoList;
}

// Takes the stored version even when no text is stored, since the network path compares against
// promoVersion. A failed parse leaves promoList empty, so the next call tries again; an empty list
// counts as held and is not read again.
void GamePromotion::ReadStoredFeed() {
  if (promoList) return;
  promoVersion = vx::Prefs::GetString(KEY_PROMO_VERSION, "-1");
  const std::string stored = vx::Prefs::GetString(KEY_PROMO_JSON, "");
  if (!stored.empty()) {
    std::string failure;
    UpdateJsonAndGameUI(stored, false, &failure);
    if (!failure.empty() && Log_Enabled) vx::Log("Parsing Exception <-- Error :: " + failure);
  }
}

// ---------------------------------------------------------------------------------------------
// The fetch.

vx::Task GamePromotion::CheckForGamePromotions(GamePromotion* self) {
  // The component is used only here, before the first wait; what follows works on class-level
  // state.
  const std::string address = self->FeedAddress();
  vx::Log("CheckForGamePromotions -- > " + address);
  // No sheet published yet (the key is still the placeholder, nothing replaces the address):
  // there is nothing to fetch, so no request leaves the machine; the window keeps its defaults.
  if (feedAddressOverride.empty() && address.size() >= 14 &&
      address.compare(address.size() - 14, 14, "ENTER_FILE_KEY") == 0) {
    if (Log_Enabled) vx::Log("CheckForGamePromotions <-- Error :: no feed published (file key ENTER_FILE_KEY)");
    co_return;
  }
  vx::net::RequestOptions options;
  options.maxBodyBytes = size_t{1} << 20;
  options.totalTimeoutMs = feedTimeoutMs;
  vx::net::WebRequest request = vx::net::WebRequest::Get(address, options);
  co_await request;
  if (request.error().empty()) {
    std::string failure;
    UpdateJsonAndGameUI(request.text(), true, &failure);
    // The task ends at a failed parse; whatever earlier rows stored stays stored.
    if (!failure.empty()) {
      if (Log_Enabled) vx::Log("CheckForGamePromotions <-- Parsing Exception :: " + failure);
      co_return;
    }
  } else if (Log_Enabled) {
    vx::Log("CheckForGamePromotions <-- Error :: " + request.error());
  }
  co_await vx::NextFrame();
}

void GamePromotion::UpdateJsonAndGameUI(const std::string& prefJsonData, bool fromWeb, std::string* failure) {
  if (prefJsonData.empty()) return;
  std::optional<PromoList> list = parseForAppPromotion(prefJsonData, fromWeb, failure);
  if (!list) {
    if (Log_Enabled && (!failure || failure->empty())) vx::Log("promoList is NULL");
    return;
  }
  if (Log_Enabled) {
    std::string line = "paresedList :: ";
    for (const MyPromo& p : *list) line += p.ToString() + " ";
    vx::Log(line);
  }
  // Only stored text becomes the list. For a web answer the lasting work was done inside the
  // parse, and the entries themselves are dropped.
  if (!fromWeb) promoList = std::move(list);
}

// ---------------------------------------------------------------------------------------------
// Parsing.

std::optional<std::string> GamePromotion::getValue(const std::optional<C>& c) {
  // Keeps two kinds of empty apart: a null cell reads as an empty text, a cell without a value as
  // no text. The parser depends on this: no text in cell 0 skips the control step and no text in
  // cell 2 fails the parse, while an empty text does neither.
  if (!c) return std::string();
  return c->getV();
}

std::optional<std::string> GamePromotion::getNumber(const std::optional<C>& c) {
  if (!c) return std::string("0");
  return c->getV();
}

bool GamePromotion::getGSheetFromJson(const std::string& jsonData, std::optional<GSheet>* sheet, std::string* failure) {
  // Strips a call wrapped around the JSON: f({"a":1}); is first cut after the opening bracket,
  // leaving {"a":1}); and then before the closing one, leaving {"a":1}. The store holds the raw
  // answer, so stored text needs this as much as a download.
  std::string_view text = jsonData;
  size_t open = text.find('(');
  if (open != std::string_view::npos && open > 0) text = text.substr(open + 1);
  size_t close = text.find(");");
  if (close != std::string_view::npos && close > 0) text = text.substr(0, close);
  if (Log_Enabled) vx::Log("Final jsonData : " + std::string(text));
  const char* ws = " \t\r\n\f\v";
  size_t b = text.find_first_not_of(ws);
  text = b == std::string_view::npos ? std::string_view() : text.substr(b, text.find_last_not_of(ws) - b + 1);
  std::string error;
  if (!ReadGSheet(std::string(text), sheet, &error)) {
    if (failure) *failure = "the feed is not a data table: " + error;
    return false;
  }
  if (Log_Enabled) vx::Log("gSheet : " + (*sheet ? (*sheet)->ToString() : std::string("null")));
  return true;
}

int GamePromotion::getStartIndex(const GSheet& gSheet, std::string* failure) {
  // The caller must have checked that the table and its rows exist.
  const auto& rows = *gSheet.getTable()->getRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& cells = rows[i].getC();
    if (cells.empty()) {
      if (failure) *failure = "row " + std::to_string(i) + " has no cells";
      return -1;
    }
    std::optional<std::string> text = getValue(cells[0]);
    // A marker in row 1 of 5 starts the list at row 2. A marker in the last row has nothing after
    // it, so reading starts at row 0 and can run up to that marker, where the parser stops.
    if (text && text->find(CATEGORY_END) != std::string::npos) return i + 1 < rows.size() ? static_cast<int>(i + 1) : 0;
  }
  return 0;
}

namespace {

// The whole text as a decimal int (surrounding white space allowed, as int.TryParse does).
bool ParseInt(std::string_view s, int* out) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stopping past 2147483648 keeps long runs of digits from overflowing the wider type. That
    // value itself passes because -2147483648 is a valid int; without the minus, the range check
    // below rejects it.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

std::optional<PromoList> GamePromotion::parseForAppPromotion(const std::string& prefJsonData, bool fromWeb,
                                                             std::string* failure) {
  auto fail = [failure](std::string why) -> std::optional<PromoList> {
    if (failure) *failure = std::move(why);
    return std::nullopt;
  };
  std::optional<GSheet> sheet;
  std::string why;
  if (!getGSheetFromJson(prefJsonData, &sheet, &why)) return fail(why);
  PromoList list;
  // A feed without a table or rows gives an empty list, not a failure.
  if (!sheet || !sheet->getTable() || !sheet->getTable()->getRows()) return list;
  const std::vector<Rows>& rows = *sheet->getTable()->getRows();
  int start = getStartIndex(*sheet, &why);
  if (start < 0) return fail(why);

  for (size_t i = static_cast<size_t>(start); i < rows.size(); ++i) {
    const auto& cells = rows[i].getC();
    auto at = [&](size_t k) -> const std::optional<C>* { return k < cells.size() ? &cells[k] : nullptr; };
    auto shortRow = [&](size_t k) {
      return fail("row " + std::to_string(i) + " has " + std::to_string(cells.size()) + " cells; cell " +
                  std::to_string(k) + " is missing (a promotion row has 7)");
    };
    // 1. Cells 0, 1 and 2 read in turn until one is present; all missing: not a promotion row.
    bool anyPresent = false;
    // Three null cells skip the row, but a row of only two null cells fails the whole parse at
    // cell 2. The loop stops at the first cell present, so an end marker alone in its row still
    // reaches the control step.
    for (size_t k = 0; k < 3 && !anyPresent; ++k) {
      const std::optional<C>* c = at(k);
      if (!c) return shortRow(k);
      anyPresent = c->has_value();
    }
    if (!anyPresent) continue;

    // 2. The control cell.
    std::optional<std::string> control = getValue(cells[0]);
    if (control) {
      if (control->find(CATEGORY_END) != std::string::npos) return list;
      // The number is read after the first 15 characters: SHOW_ON_LAUNCH:6 gives 6, and text that
      // is not a number leaves the setting unchanged. This comes before the version test, so it
      // takes effect on the network path too, even when the version is known.
      if (control->find(SHOW_ON_LAUNCH) != std::string::npos) {
        int value = 0;
        if (ParseInt(std::string_view(*control).substr(std::min(control->size(), SHOW_ON_LAUNCH.size())), &value))
          showOnGameLaunch = value;
        if (Log_Enabled) vx::Log("GamePromotion -- showOnGameLaunch " + std::to_string(showOnGameLaunch));
      }
      if (fromWeb) {
        // No failure is set here, which is how the callers tell an unchanged feed from an error.
        if (*control == promoVersion) {
          if (Log_Enabled) {
            vx::Log("GamePromotion -- returning as Versions are same :: ");
            vx::Log("GamePromotion -- promoVersion " + promoVersion + " : newVersion : " + *control);
          }
          return std::nullopt;
        }
        if (Log_Enabled) {
          vx::Log("GamePromotion -- Updating the pref");
          vx::Log("GamePromotion -- promoVersion " + promoVersion + " : newVersion : " + *control);
        }
        promoVersion = *control;
        // Only the network path writes; reading stored text must not store it again. The text is
        // saved raw because getGSheetFromJson unwraps it on each read.
        vx::Prefs::SetString(KEY_PROMO_VERSION, promoVersion);
        vx::Prefs::SetString(KEY_PROMO_JSON, prefJsonData);
        vx::Prefs::Save();
      }
    }

    // 3. The entry, from cells 1 to 6.
    std::optional<std::string> texts[7];
    // The indexes match the cell numbers, so texts[0] stays unused. All six positions must exist,
    // though only the package name needs a value.
    for (size_t k = 1; k <= 6; ++k) {
      const std::optional<C>* c = at(k);
      if (!c) return shortRow(k);
      texts[k] = getValue(*c);
    }
    if (!texts[2]) return fail("row " + std::to_string(i) + " has no package name");
    MyPromo promo(texts[1].value_or(""), *texts[2], texts[3].value_or(""), texts[4].value_or(""),
                  texts[5].value_or(""), texts[6].value_or(""));
    if (Log_Enabled) vx::Log("GamePromotion:: myPromo :: " + promo.ToString());

    // 4. The game's own package is not offered.
    if (!AppInfo::Instance) return fail("no AppInfo gives the game's own package");
    // Skipping leaves no hole: the next game moves up, so the window's slots follow this list and
    // not the sheet's rows.
    if (promo.getPackageName() != AppInfo::Instance->BUNDLE_ID) {
      list.push_back(std::move(promo));
    } else if (Log_Enabled) {
      vx::Log("GamePromotion:: skipping as same package :: " + promo.ToString());
    }
  }
  return list;
}

}  // namespace volarix
