// The host bridge: our own stand-in for the Android host the game talks to. Classes are
// reached by name, with static fields, constructors and methods called by name, the way a
// Java bridge does it:
//
//   using namespace vx::host;
//   JObject intent = New("android.content.Intent");
//   Call(intent, "setAction", {GetStatic("android.content.Intent", "ACTION_VIEW")});
//   Call(intent, "setData", {CallStatic("android.net.Uri", "parse", {std::string(url)})});
//   JObject activity = AsObject(GetStatic(kPlayerClass, "currentActivity"));
//   if (activity) Call(activity, "startActivity", {intent});
//
// Failures (an unknown class or method, a wrong argument, an intent nothing handles) throw
// HostException, as the Java bridge would; callers catch them.
//
// The desktop activity behind currentActivity opens http and https links in the browser (no
// shell: xdg-open gets the URL as one argument), turns a store link into the store's web
// page, shares text by copying it to the clipboard with a notice, and records vibrations.
// Its package manager knows the desktop's installed applications (a package is installed
// when a desktop entry of that id exists) and their launch intents start them.
// In headless runs (or with no engine) it opens nothing and touches no clipboard. Every
// call is recorded (Host::Get().calls()) and so is every effect (effects()), so tests can
// read what the game asked of its host.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx::host {

class JavaObject;
using JObject = std::shared_ptr<JavaObject>;
// A boxed argument or result: nothing (null / void), bool, int, float, string or an object.
using JValue = std::variant<std::monostate, bool, int, float, std::string, JObject>;

// The class whose static currentActivity is the running activity.
inline constexpr const char* kPlayerClass = "vx.host.Player";

struct HostException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class JavaObject {
 public:
  explicit JavaObject(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }
  // The object's state, by name (an intent's "action", "type", "data", extras by key).
  std::map<std::string, JValue, std::less<>> fields;
  const JValue* Field(std::string_view name) const;

 private:
  std::string className_;
};

// --- the bridge calls
JObject New(std::string_view className, std::vector<JValue> args = {});
JValue GetStatic(std::string_view className, std::string_view field);
JValue CallStatic(std::string_view className, std::string_view method, std::vector<JValue> args = {});
JValue Call(const JObject& object, std::string_view method, std::vector<JValue> args = {});

// Typed reads of a result; HostException when it holds another type. AsObject of null is empty.
JObject AsObject(const JValue& v);
std::string AsString(const JValue& v);
bool AsBool(const JValue& v);
int AsInt(const JValue& v);
// A value as the record shows it: null, true, 100, "text", Intent{...}.
std::string Describe(const JValue& v);

struct HostCall {
  enum class Kind { New, GetStatic, CallStatic, Call };
  Kind kind;
  std::string className;
  std::string member;             // empty for New
  std::vector<std::string> args;  // Describe() of each argument
  std::string failure;            // the exception's text, or empty
};

struct HostEffect {
  enum class Kind { OpenUrl, Clipboard, Notice, Vibrate, LaunchApp };
  Kind kind;
  std::string text;        // the URL, the copied text, the notice, the milliseconds, the
                           // desktop entry launched
  bool performed = false;  // false when only recorded (headless, or the device refused)
};

class Host {
 public:
  static Host& Get();

  // The most recent calls and effects (the oldest are dropped past kMaxRecord).
  static constexpr size_t kMaxRecord = 4096;
  const std::vector<HostCall>& calls() const { return calls_; }
  const std::vector<HostEffect>& effects() const { return effects_; }
  // Notices for the player (share copied, and so on) not yet shown; the UI takes them.
  std::vector<std::string> TakeNotices();
  bool hasNotices() const { return !notices_.empty(); }
  void ClearRecord();

  // Whether effects reach the desktop. Default: when a non-headless engine runs.
  void SetLive(std::function<bool()> live) { live_ = std::move(live); }
  bool live() const;
  // How a URL reaches the browser, and text the clipboard; replaceable for tests. Each
  // returns whether it worked.
  void SetUrlOpener(std::function<bool(const std::string&)> f) { opener_ = std::move(f); }
  void SetClipboard(std::function<bool(const std::string&)> f) { clipboard_ = std::move(f); }
  // Vibration on the desktop: every connected game controller rumbles (SDL by default).
  void SetVibrator(std::function<bool(int milliseconds)> f) { vibrator_ = std::move(f); }
  // The store's web page for a package: this prefix followed by the package identifier.
  // Empty: store links cannot be opened (as on a device without a store app).
  void SetStoreWebPrefix(std::string p) { storeWebPrefix_ = std::move(p); }
  const std::string& storeWebPrefix() const { return storeWebPrefix_; }
  // Installed applications: a package counts as installed when a desktop entry whose id is
  // the package name ("<package>.desktop") is found in the XDG application folders
  // ($XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS), the first one found deciding
  // (Hidden=true or not an Application: not installed). Replaceable for tests.
  void SetApplicationDirs(std::vector<std::string> dirs) { appDirs_ = std::move(dirs); }
  std::vector<std::string> applicationDirs() const;
  // The desktop entry file that makes `package` installed, or "".
  std::string FindDesktopEntry(const std::string& package) const;
  // How an entry is started: the desktop's launcher (gio launch FILE), no shell. Returns
  // whether it started.
  void SetAppLauncher(std::function<bool(const std::string& desktopFile)> f) { launcher_ = std::move(f); }
  bool LaunchApp(const std::string& desktopFile);
  // Empty currentActivity, as before the host has started.
  void SetActivityPresent(bool present) { activityPresent_ = present; }
  bool activityPresent() const { return activityPresent_; }
  // Back to the start-up state: record cleared, default devices and settings.
  void Reset();

  // --- used by the classes of the bridge
  void Record(HostCall call);
  void Effect(HostEffect::Kind kind, std::string text, bool performed);
  void Notice(std::string text);
  bool OpenUrl(const std::string& url);
  bool CopyToClipboard(const std::string& text);
  bool Vibrate(int milliseconds);

 private:
  Host();
  std::vector<HostCall> calls_;
  std::vector<HostEffect> effects_;
  std::vector<std::string> notices_;
  std::function<bool()> live_;
  std::function<bool(const std::string&)> opener_;
  std::function<bool(const std::string&)> clipboard_;
  std::function<bool(int)> vibrator_;
  std::function<bool(const std::string&)> launcher_;
  std::vector<std::string> appDirs_;  // empty: from the XDG variables
  std::string storeWebPrefix_;
  bool activityPresent_ = true;
};

// True for an absolute http or https URL with a host and no spaces or control characters:
// the only links the desktop hands to the browser.
bool IsWebUrl(std::string_view url);

}  // namespace vx::host
