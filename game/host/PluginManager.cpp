// The host bridge component.
#include "game/host/PluginManager.h"

#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "game/host/HostSettings.h"

namespace volarix {

using namespace vx::host;

VX_REGISTER(PluginManager)

PluginManager* PluginManager::Instance = nullptr;

namespace {
// The identifiers come from the settings file the first time a bridge is made.
bool TakeSettings() {
  // The static initialiser runs once per process. Later bridges skip it, so they do not overwrite
  // values assigned to these statics in the meantime.
  static const bool once = [] {
    const HostSettings& s = HostSettings::Get();
    PluginManager::PACKAGE_IDENTIFIER = s.packageIdentifier;
    PluginManager::STORE_WEB_PREFIX = s.storeWebPrefix;
    PluginManager::SOCIAL_PAGE_ADDRESS = s.FacebookPage();
    return true;
  }();
  return once;
}
}  // namespace

// The comma operator makes TakeSettings() finish before the prefix and identifier are joined, so
// `body` is built from the loaded settings rather than the header's defaults. The text is fixed
// here: changing the statics afterwards does not alter the body of an existing bridge.
PluginManager::PluginManager()
    : subject("Hey I am playing this awesome new game called VOLARIX,do give it try and enjoy \n"),
      body((TakeSettings(), STORE_WEB_PREFIX + PACKAGE_IDENTIFIER)) {}

// The bridge that woke last wins; an earlier one stays alive but is no longer reached through
// Instance.
void PluginManager::Awake() { Instance = this; }

void PluginManager::OnDestroy() {
  // When a replacement has already woken, destroying the older bridge must not clear the pointer
  // to the new one.
  if (Instance == this) Instance = nullptr;
}

// --- links

void PluginManager::RateApp() { OpenURLAndroid("market://details?id=" + PACKAGE_IDENTIFIER); }
void PluginManager::openFacebookLikePage() { OpenURLAndroid(SOCIAL_PAGE_ADDRESS); }

// Builds an ACTION_VIEW intent around the parsed address and starts it from the player's current
// activity, leaving the host to pick the app that handles the scheme. Being static, it works
// without a bridge in the scene, and a standard exception from the host calls is logged rather
// than passed to the caller.
void PluginManager::OpenURLAndroid(std::string url) {
  vx::Log("PluginManager:: OpenURLAndroid : " + url);
  try {
    JObject intent = New("android.content.Intent");
    Call(intent, "setAction", {GetStatic("android.content.Intent", "ACTION_VIEW")});
    Call(intent, "setData", {CallStatic("android.net.Uri", "parse", {url})});
    // This activity is asked of the player class on each call; it is unrelated to `curActivity`,
    // which serves only Query. With none, nothing is launched and the earlier log line is the only
    // trace.
    JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
    if (activity) {
      vx::Log("PluginManager:: OpenURLAndroid : launching intent");
      Call(activity, "startActivity", {intent});
    }
  } catch (const std::exception& e) {
    vx::Log(std::string("PluginManager:: OpenURLAndroid Exception : ") + e.what());
  }
}

// --- sharing: every entry point shows the same share sheet

void PluginManager::shareGame() { StartCoroutine(ShareAndroidText(this)); }
void PluginManager::shareAndroidGame() { StartCoroutine(ShareAndroidText(this)); }
void PluginManager::shareGameOnFB() { StartCoroutine(ShareAndroidText(this)); }
// The score is dropped: the sheet shows the same fixed subject and body as shareGame.
void PluginManager::shareMyScoreOnFB(int) { StartCoroutine(ShareAndroidText(this)); }
// The file path is dropped too, so no image is attached; the intent's type is plain text.
void PluginManager::shareMyScreenShot(const std::string&) { StartCoroutine(ShareAndroidText(this)); }

// `self` is used again after the wait, so the component must still exist at the end of the frame.
vx::Task PluginManager::ShareAndroidText(PluginManager* self) {
  co_await vx::EndOfFrame();
  // A failing host ends this share only; it must not take the game down with it.
  try {
    const char* cls = "android.content.Intent";
    JObject intent = New(cls);
    Call(intent, "setAction", {GetStatic(cls, "ACTION_SEND")});
    Call(intent, "setType", {std::string("text/plain")});
    Call(intent, "putExtra", {GetStatic(cls, "EXTRA_SUBJECT"), self->subject});
    Call(intent, "putExtra", {GetStatic(cls, "EXTRA_TITLE"), std::string("TITLE")});
    Call(intent, "putExtra", {GetStatic(cls, "EXTRA_TEXT"), self->body});
    JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
    // Wrapping the intent in a chooser makes the host show its list of apps under this title
    // instead of going straight to a default one.
    JValue chooser = CallStatic(cls, "createChooser", {intent, std::string("Share Via")});
    Call(activity, "startActivity", {chooser});
  } catch (const std::exception& e) {
    vx::Log(std::string("PluginManager:: ShareAndroidText Exception : ") + e.what());
  }
}

// --- host activity

JValue PluginManager::Query(const char* method, std::vector<JValue> args, JValue fallback) {
  // Having no activity is an ordinary state, so it gives the fallback without logging; only a call
  // that throws is logged.
  if (!curActivity) return fallback;
  try {
    return Call(curActivity, method, std::move(args));
  } catch (const std::exception& e) {
    vx::Log(std::string("PluginManager:: ") + method + " Exception : " + e.what());
    return fallback;
  }
}

namespace {
// A second guard after Query's own fallback: an answer of another type gives the default here,
// where a plain std::get would throw.
std::string StringOr(const JValue& v, const std::string& fallback) {
  auto* s = std::get_if<std::string>(&v);
  return s ? *s : fallback;
}
bool BoolOr(const JValue& v, bool fallback) {
  auto* b = std::get_if<bool>(&v);
  return b ? *b : fallback;
}
}  // namespace

void PluginManager::PerformVibrate() { Query("startVibrate", {100}, {}); }
std::string PluginManager::getScreenShotDirectory() { return StringOr(Query("getScreenShotDirectory", {}, {}), ""); }
// False means either no network or no answer from the host; callers cannot tell the two apart.
bool PluginManager::isNetwrokAvailable() { return BoolOr(Query("isNetworkAvailable", {}, false), false); }
std::string PluginManager::getTodaysDateStr() { return StringOr(Query("getTodaysDateStr", {}, {}), ""); }
// Without a host activity this and isDateAfter are both false, so two false answers do not prove
// that the given date lies ahead.
bool PluginManager::isDateEquals(std::string lastDateStr) {
  return BoolOr(Query("isDateEquals", {lastDateStr}, false), false);
}
bool PluginManager::isDateAfter(std::string lastDateStr) {
  return BoolOr(Query("isDateAfter", {lastDateStr}, false), false);
}
std::string PluginManager::remainingTimeForNextMission() {
  return StringOr(Query("remainingTimeForNextMission", {}, {}), "00:00");
}
void PluginManager::reportGameLauchedOnNextDay() { Query("reportGameLauchedOnNextDay", {}, {}); }
bool PluginManager::isTabletScreen() { return BoolOr(Query("isTabletScreen", {}, false), false); }
void PluginManager::openYoutubeTutorialVideo() { Query("openYoutubeTutorialVideo", {}, {}); }

// --- no leaderboard in this game
void PluginManager::OnClickLeaderBoard() {}
void PluginManager::SubmitScoreToLeaderBoard(int) {}
void PluginManager::moreGames() {}

}  // namespace volarix
