// The host bridge's classes and the desktop activity. Sections: values | classes | the bridge
// calls | the host (record, devices).
#include "engine/host/host.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vx::host {

namespace {

// These class names do double duty: they are the keys of the class table built in Classes() and
// the className() values that StartActivity, setData and createChooser compare with. An object
// whose class name is not a key there fails in Call with ClassNotFoundException.
const char* const kIntent = "android.content.Intent";
const char* const kUri = "android.net.Uri";
const char* const kActivity = "vx.host.DesktopActivity";
const char* const kPackageManager = "android.content.pm.PackageManager";

const char* const kActionView = "android.intent.action.VIEW";
const char* const kActionSend = "android.intent.action.SEND";
const char* const kActionChooser = "android.intent.action.CHOOSER";
const char* const kActionMain = "android.intent.action.MAIN";
// Extras sit in the same field map as the short keys "action", "type", "data", "flags" and
// "package", so these long names also keep them apart from those.
const char* const kExtraText = "android.intent.extra.TEXT";
const char* const kExtraSubject = "android.intent.extra.SUBJECT";
const char* const kExtraTitle = "android.intent.extra.TITLE";
const char* const kExtraIntent = "android.intent.extra.INTENT";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values.

const JValue* JavaObject::Field(std::string_view name) const {
  // Gives nullptr for an absent field, which differs from a field that is there and holds null.
  // The pointer leads into the object's own map, so use it only while the object and that entry
  // last.
  auto it = fields.find(name);
  return it == fields.end() ? nullptr : &it->second;
}

// Both kinds of null, the empty value and a null object pointer, come out as nullptr, so callers
// need one test. Any other kind throws.
JObject AsObject(const JValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return nullptr;
  if (auto* o = std::get_if<JObject>(&v)) return *o;
  throw HostException("java.lang.ClassCastException: " + Describe(v) + " is not an object");
}

// Unlike AsObject, this does not let null through: a null argument where a string is needed raises
// ClassCastException.
std::string AsString(const JValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  throw HostException("java.lang.ClassCastException: " + Describe(v) + " is not a String");
}

bool AsBool(const JValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  throw HostException("java.lang.ClassCastException: " + Describe(v) + " is not a boolean");
}

// The variant must hold exactly an int; a float is not truncated and a bool does not count as 0 or
// 1.
int AsInt(const JValue& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  throw HostException("java.lang.ClassCastException: " + Describe(v) + " is not an int");
}

std::string Describe(const JValue& v) {
  struct V {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    // With %g, 0.5 prints as 0.5 and 2.0 prints as 2, so a whole float looks like an int in the
    // record.
    std::string operator()(float f) const {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", f);
      return buf;
    }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const JObject& o) const {
      if (!o) return "null";
      // Keeps what follows the last dot: "android.net.Uri" gives "Uri". For a name without a dot,
      // npos + 1 wraps to 0 and the whole name stays.
      std::string short_ = o->className().substr(o->className().rfind('.') + 1);
      if (o->fields.empty()) return short_;
      std::string out = short_ + "{";
      bool first = true;
      for (auto& [k, val] : o->fields) {
        out += (first ? "" : ", ") + k + "=" + Describe(val);
        first = false;
      }
      return out + "}";
    }
  };
  return std::visit(V{}, v);
}

// ---------------------------------------------------------------------------------------------
// Classes.

namespace {

using Args = std::vector<JValue>;
using StaticFn = std::function<JValue(Args&)>;
using MethodFn = std::function<JValue(const JObject&, Args&)>;

// What the bridge knows of one class. The std::less<> maps can be searched with a string_view
// without building a string. `constructible` concerns New() alone; handlers make objects through
// NewObject, which is how a Uri comes from parse while New() refuses it.
struct ClassDef {
  std::map<std::string, JValue, std::less<>> statics;
  std::map<std::string, StaticFn, std::less<>> staticMethods;
  std::map<std::string, MethodFn, std::less<>> methods;
  bool constructible = false;
};

// Handlers call this before they index their arguments; without it a[0] on an empty list would be
// undefined behaviour.
void Arity(const Args& a, size_t n, std::string_view method) {
  if (a.size() != n)
    throw HostException("java.lang.NoSuchMethodError: " + std::string(method) + " takes " + std::to_string(n) +
                        " argument(s), got " + std::to_string(a.size()));
}

JObject NewObject(const char* cls) { return std::make_shared<JavaObject>(cls); }

// The lenient reader: a null object, an absent field and a field that is not a string all give "",
// where AsString would throw. Callers treat "" as not set.
std::string FieldString(const JObject& o, std::string_view name) {
  const JValue* v = o ? o->Field(name) : nullptr;
  auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

// The intent itself must not be null. A missing or null "data" gives "", which View then turns
// down as having no handler.
std::string UriText(const JObject& intent) {
  const JValue* d = intent->Field("data");
  JObject uri = d ? AsObject(*d) : nullptr;
  return uri ? FieldString(uri, "uriString") : std::string();
}

// Does not return, so callers need no return after it and the code below such a call can rely on
// the check having passed.
[[noreturn]] void NoActivity(const JObject& intent) {
  throw HostException("android.content.ActivityNotFoundException: No Activity found to handle " + Describe(intent));
}

// A package identifier as stores write them: letters, digits, '_' and '.'.
bool IsPackageName(std::string_view p) {
  // With no '/' allowed, a name joined to a folder in FindDesktopEntry stays directly inside it,
  // and with no '&' or '?' it cannot add parts to the store URL. The unsigned char cast matters
  // because isalnum is undefined for negative values.
  return !p.empty() && p.size() <= 255 && std::all_of(p.begin(), p.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

// The desktop's answer to a view intent: a web link opens, a store link opens the store's web
// page, anything else has no handler.
void View(const JObject& intent) {
  Host& h = Host::Get();
  std::string url = UriText(intent);
  std::string target;
  constexpr std::string_view kStore = "market://details?id=";
  if (IsWebUrl(url)) {
    target = url;
  } else if (url.rfind(kStore, 0) == 0 && !h.storeWebPrefix().empty()) {
    std::string pkg = url.substr(kStore.size());
    // Cuts off further query parts: "com.a.b&hl=en" becomes "com.a.b". Without an '&', find gives
    // npos and the whole text is kept.
    pkg = pkg.substr(0, pkg.find('&'));
    if (IsPackageName(pkg)) target = h.storeWebPrefix() + pkg;
  }
  // The finished target is checked again because the store prefix is a setting of the host, not a
  // constant here.
  if (target.empty() || !IsWebUrl(target)) NoActivity(intent);
  // live() comes first, so a headless run never reaches the opener. The effect is noted either
  // way, with `performed` telling whether the link was really opened.
  bool performed = h.live() && h.OpenUrl(target);
  h.Effect(HostEffect::Kind::OpenUrl, target, performed);
}

// A text share: the subject and the text go to the clipboard, and the player is told.
void Share(const JObject& chooser, const JObject& send) {
  // `chooser` is null when a send intent was started directly; it is used for the title of the
  // notice and for the error text.
  Host& h = Host::Get();
  if (FieldString(send, "type") != "text/plain") NoActivity(chooser);
  std::string subject = FieldString(send, kExtraSubject);
  // The subject heads the text on a line of its own, unless it already ends in a break.
  if (!subject.empty() && !std::isspace(static_cast<unsigned char>(subject.back()))) subject += '\n';
  std::string text = subject + FieldString(send, kExtraText);
  bool performed = h.live() && h.CopyToClipboard(text);
  h.Effect(HostEffect::Kind::Clipboard, text, performed);
  std::string title = chooser ? FieldString(chooser, kExtraTitle) : std::string();
  h.Notice((title.empty() ? std::string("Share") : title) +
           (performed ? ": the invitation was copied to the clipboard" : ": the invitation is ready to share"));
}

// A launch intent from the package manager: the application's desktop entry is started.
void Launch(const JObject& intent) {
  Host& h = Host::Get();
  std::string package = FieldString(intent, "package");
  // The entry is looked up again instead of being carried in the intent, since a script can build
  // such an intent by hand and the application may have gone since getLaunchIntentForPackage ran.
  std::string entry = IsPackageName(package) ? h.FindDesktopEntry(package) : std::string();
  if (entry.empty()) NoActivity(intent);
  bool performed = h.live() && h.LaunchApp(entry);
  h.Effect(HostEffect::Kind::LaunchApp, entry, performed);
}

// Picks the handler by action. Each handled case returns from its branch, so whatever reaches the
// end, such as a main action without a package or a chooser around something other than a send,
// has no handler.
void StartActivity(const JObject& intent) {
  if (!intent || intent->className() != kIntent)
    throw HostException("java.lang.IllegalArgumentException: startActivity needs an Intent");
  std::string action = FieldString(intent, "action");
  if (action == kActionView) return View(intent);
  if (action == kActionMain && intent->Field("package")) return Launch(intent);
  if (action == kActionSend) return Share(nullptr, intent);
  if (action == kActionChooser) {
    const JValue* target = intent->Field(kExtraIntent);
    JObject send = target ? AsObject(*target) : nullptr;
    if (send && FieldString(send, "action") == kActionSend) return Share(intent, send);
  }
  NoActivity(intent);
}

// Built once, on the first bridge call that looks up a class. FindClass searches with find and not
// operator[], so asking for an unknown name does not add an empty class.
std::unordered_map<std::string, ClassDef>& Classes() {
  static std::unordered_map<std::string, ClassDef> classes = [] {
    std::unordered_map<std::string, ClassDef> c;

    // References into an unordered_map stay valid when later insertions rehash it, so `intent`
    // remains usable while the other classes are added.
    ClassDef& intent = c[kIntent];
    intent.constructible = true;
    // The explicit std::string matters: under older variant rules a bare const char* would turn
    // into the bool alternative.
    intent.statics = {
        {"ACTION_VIEW", std::string(kActionView)},       {"ACTION_SEND", std::string(kActionSend)},
        {"ACTION_CHOOSER", std::string(kActionChooser)}, {"ACTION_MAIN", std::string(kActionMain)},
        {"EXTRA_TEXT", std::string(kExtraText)},         {"EXTRA_SUBJECT", std::string(kExtraSubject)},
        {"EXTRA_TITLE", std::string(kExtraTitle)},       {"EXTRA_INTENT", std::string(kExtraIntent)},
        {"FLAG_ACTIVITY_NEW_TASK", 0x10000000}};
    // The returned lambda keeps the bare pointer, so `field` must be a string literal or something
    // else that outlives the table. The value's kind is not checked; a later FieldString reads a
    // non-string as "". Returning self lets calls be chained.
    auto setter = [](const char* field) {
      return [field](const JObject& self, Args& a) -> JValue {
        Arity(a, 1, field);
        self->fields[field] = a[0];
        return self;
      };
    };
    intent.methods["setAction"] = setter("action");
    intent.methods["setType"] = setter("type");
    // A null Uri is accepted and stored, and reads later as no data. An object of another class is
    // refused here, before the intent is changed.
    intent.methods["setData"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 1, "setData");
      JObject uri = AsObject(a[0]);
      if (uri && uri->className() != kUri) throw HostException("java.lang.ClassCastException: setData needs a Uri");
      self->fields["data"] = uri;
      return self;
    };
    intent.methods["putExtra"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 2, "putExtra");
      // The value may be of any kind, including null or another object, and a second putExtra with
      // the same key replaces the first.
      self->fields[AsString(a[0])] = a[1];
      return self;
    };
    intent.methods["addFlags"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 1, "addFlags");
      const JValue* f = self->Field("flags");
      // Flags add up bit by bit from 0: 0x10000000 and then 1 gives 0x10000001, and adding the
      // same flag twice changes nothing.
      self->fields["flags"] = (f ? AsInt(*f) : 0) | AsInt(a[0]);
      return self;
    };
    intent.methods["getAction"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 0, "getAction");
      const JValue* v = self->Field("action");
      return v ? *v : JValue{};
    };
    intent.methods["getStringExtra"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 1, "getStringExtra");
      const JValue* v = self->Field(AsString(a[0]));
      // An extra of another kind reads as null instead of raising an error.
      return v && std::holds_alternative<std::string>(*v) ? *v : JValue{};
    };
    intent.staticMethods["createChooser"] = [](Args& a) -> JValue {
      Arity(a, 2, "createChooser");
      JObject target = AsObject(a[0]);
      if (!target || target->className() != kIntent)
        throw HostException("java.lang.IllegalArgumentException: createChooser needs an Intent");
      JObject chooser = NewObject(kIntent);
      chooser->fields["action"] = std::string(kActionChooser);
      // The chooser shares the target instead of copying it, so changes made to the target before
      // startActivity are seen by Share.
      chooser->fields[kExtraIntent] = target;
      chooser->fields[kExtraTitle] = a[1];
      return chooser;
    };

    ClassDef& uri = c[kUri];
    // The text is not checked here, so any string makes a Uri; View decides later whether it can
    // be opened.
    uri.staticMethods["parse"] = [](Args& a) -> JValue {
      Arity(a, 1, "parse");
      JObject u = NewObject(kUri);
      u->fields["uriString"] = AsString(a[0]);
      return u;
    };
    uri.methods["toString"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 0, "toString");
      return FieldString(self, "uriString");
    };
    uri.methods["getScheme"] = [](const JObject& self, Args& a) -> JValue {
      Arity(a, 0, "getScheme");
      std::string s = FieldString(self, "uriString");
      size_t colon = s.find(':');
      return colon == std::string::npos ? JValue{} : JValue{s.substr(0, colon)};
    };

    ClassDef& pm = c[kPackageManager];
    // An installed desktop application of that id gives its launch intent; anything else null.
    pm.methods["getLaunchIntentForPackage"] = [](const JObject&, Args& a) -> JValue {
      Arity(a, 1, "getLaunchIntentForPackage");
      std::string package = AsString(a[0]);
      // Launch applies the same two tests, so an intent given out here is accepted by
      // startActivity as long as the entry stays in place.
      if (!IsPackageName(package) || Host::Get().FindDesktopEntry(package).empty()) return JValue{};
      JObject launch = NewObject(kIntent);
      launch->fields["action"] = std::string(kActionMain);
      launch->fields["package"] = package;
      return launch;
    };

    // Activity and package manager objects carry no state; each request makes a new one, so two of
    // them are different objects though they behave alike.
    ClassDef& activity = c[kActivity];
    activity.methods["startActivity"] = [](const JObject&, Args& a) -> JValue {
      Arity(a, 1, "startActivity");
      StartActivity(AsObject(a[0]));
      return JValue{};
    };
    activity.methods["getPackageManager"] = [](const JObject&, Args& a) -> JValue {
      Arity(a, 0, "getPackageManager");
      return NewObject(kPackageManager);
    };
    activity.methods["startVibrate"] = [](const JObject&, Args& a) -> JValue {
      Arity(a, 1, "startVibrate");
      Host& h = Host::Get();
      const int ms = AsInt(a[0]);
      const bool performed = h.live() && h.Vibrate(ms);
      // The request is noted even when nothing rumbled, with the milliseconds as its text.
      h.Effect(HostEffect::Kind::Vibrate, std::to_string(ms), performed);
      return JValue{};
    };

    // The entry has to exist though it stays empty: GetStatic calls FindClass before it looks at
    // the field, and would otherwise throw ClassNotFoundException for currentActivity.
    ClassDef& player = c[kPlayerClass];
    (void)player;  // currentActivity is answered live (see GetStatic)
    return c;
  }();
  return classes;
}

ClassDef& FindClass(std::string_view name) {
  auto& classes = Classes();
  auto it = classes.find(std::string(name));
  if (it == classes.end()) throw HostException("java.lang.ClassNotFoundException: " + std::string(name));
  return it->second;
}

std::vector<std::string> DescribeAll(const Args& a) {
  std::vector<std::string> out;
  for (auto& v : a) out.push_back(Describe(v));
  return out;
}

// Records the call, then runs it; a failure is recorded with its text and rethrown.
template <class Fn>
JValue Recorded(HostCall::Kind kind, std::string_view cls, std::string_view member, const Args& args, Fn&& fn) {
  Host& h = Host::Get();
  // The arguments are turned into text before `fn` runs, so the record shows them as passed even
  // if the call changes those objects.
  HostCall call{kind, std::string(cls), std::string(member), DescribeAll(args), {}};
  try {
    JValue r = fn();
    // The call is recorded once it has finished, so its effects are already in their own list by
    // then.
    h.Record(std::move(call));
    return r;
  } catch (const std::exception& e) {
    call.failure = e.what();
    h.Record(std::move(call));
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The bridge calls.

JObject New(std::string_view className, std::vector<JValue> args) {
  // The checks run inside the recorded function so that refused constructions show up in the
  // record too. An unknown class fails in FindClass first; a known one without a constructor, or
  // any argument at all, gives NoSuchMethodError.
  return AsObject(Recorded(HostCall::Kind::New, className, "", args, [&]() -> JValue {
    ClassDef& c = FindClass(className);
    if (!c.constructible || !args.empty())
      throw HostException("java.lang.NoSuchMethodError: no constructor of " + std::string(className) + " takes " +
                          std::to_string(args.size()) + " argument(s)");
    return std::make_shared<JavaObject>(std::string(className));
  }));
}

JValue GetStatic(std::string_view className, std::string_view field) {
  // currentActivity is worked out on each read, so a change of activityPresent() shows at once;
  // with no activity the result is null and not an error. Other fields are returned as copies,
  // which leaves the table untouched.
  return Recorded(HostCall::Kind::GetStatic, className, field, {}, [&]() -> JValue {
    ClassDef& c = FindClass(className);
    if (className == kPlayerClass && field == "currentActivity")
      return Host::Get().activityPresent() ? JValue{NewObject(kActivity)} : JValue{};
    auto it = c.statics.find(field);
    if (it == c.statics.end())
      throw HostException("java.lang.NoSuchFieldError: " + std::string(className) + "." + std::string(field));
    return it->second;
  });
}

JValue CallStatic(std::string_view className, std::string_view method, std::vector<JValue> args) {
  return Recorded(HostCall::Kind::CallStatic, className, method, args, [&]() -> JValue {
    ClassDef& c = FindClass(className);
    auto it = c.staticMethods.find(method);
    if (it == c.staticMethods.end())
      throw HostException("java.lang.NoSuchMethodError: no static method " + std::string(className) + "." +
                          std::string(method));
    // The handler gets this function's own copy of the argument list, so it may change the list
    // without the caller noticing.
    return it->second(args);
  });
}

JValue Call(const JObject& object, std::string_view method, std::vector<JValue> args) {
  // Worked out before recording, so a call on null is still recorded, under the class "null",
  // together with its NullPointerException text.
  std::string cls = object ? object->className() : std::string("null");
  return Recorded(HostCall::Kind::Call, cls, method, args, [&]() -> JValue {
    if (!object) throw HostException("java.lang.NullPointerException: " + std::string(method) + " on null");
    ClassDef& c = FindClass(cls);
    // Methods are looked up in the object's exact class alone; there is no base class to fall back
    // on.
    auto it = c.methods.find(method);
    if (it == c.methods.end())
      throw HostException("java.lang.NoSuchMethodError: no method " + cls + "." + std::string(method));
    return it->second(object, args);
  });
}

// ---------------------------------------------------------------------------------------------
// The host.

bool IsWebUrl(std::string_view url) {
  if (url.size() > 4096) return false;
  auto lower = [](std::string_view s) {
    std::string o(s);
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
  };
  size_t rest;
  if (lower(url.substr(0, 7)) == "http://")
    rest = 7;
  else if (lower(url.substr(0, 8)) == "https://")
    rest = 8;
  else
    return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;  // no host
  // The loop variable must be unsigned: as a signed char, a UTF-8 byte such as 0xC3 would be -61
  // and count as a control character. Spaces, line breaks and DEL are refused; bytes from 0x80 up
  // pass.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

namespace {

// Starts argv (no shell ever sees it) detached: two forks, so the launcher is never left as
// our zombie. True when the launcher process could be started.
bool SpawnDetached(const char* const argv[]) {
  // `argv` must end with a null pointer, as execvp requires. The middle child exits at once, which
  // hands the second child to the system to reap, so the wait below is short and does not last as
  // long as the launched program.
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (fork() == 0) {
      execvp(argv[0], const_cast<char* const*>(argv));
      // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
      // from the game, which plain exit would run a second time.
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// xdg-open with the URL as its one argument.
bool SpawnXdgOpen(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  return SpawnDetached(argv);
}

// A desktop has no vibration motor; a game controller's rumble stands in for it.
bool SdlRumble(int milliseconds) {
  // The test for zero and below must come before the cast to Uint32, which would turn -1 into a
  // rumble of many days.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || milliseconds <= 0) return false;
  bool any = false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Finds controllers that are already open and gives null for the rest; nothing is opened here.
    // Each open one is tried, and a single success is enough for true.
    SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (c && SDL_GameControllerRumble(c, 0xC000, 0xC000, static_cast<Uint32>(milliseconds)) == 0) any = true;
  }
  return any;
}

// The desktop's own launcher starts the entry (its Exec line, its terminal and start-up
// settings); the file name is one argument, no shell.
bool GioLaunch(const std::string& desktopFile) {
  const char* argv[] = {"gio", "launch", desktopFile.c_str(), nullptr};
  return SpawnDetached(argv);
}

// The [Desktop Entry] group's value of `key`, or "".
std::string EntryValue(const std::string& file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    // Files with Windows line ends would otherwise fail the comparison with the group header and
    // keep a stray '\r' in values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Leaving the group clears the flag, so a key of the same name under another header is not
      // taken.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup || line.compare(0, key.size(), key) != 0) continue;
    size_t at = key.size();
    while (at < line.size() && line[at] == ' ') ++at;
    // Rules out longer keys that start the same way: for "Type", the line "Type[de]=x" stops at
    // '[' and is skipped. "Type = Application" passes, and the value starts after the spaces.
    if (at >= line.size() || line[at] != '=') continue;
    ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    return line.substr(at);
  }
  return {};
}

bool SdlClipboard(const std::string& text) {
  // SDL's clipboard belongs to its video part, so without that the copy is reported as not done.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace

// Construction goes through Reset, so a fresh host and a reset one start from the same state.
Host::Host() { Reset(); }

Host& Host::Get() {
  static Host h;
  return h;
}

void Host::Reset() {
  calls_.clear();
  effects_.clear();
  notices_.clear();
  // Asked on each use and not stored as a result, so the host may exist before the engine does.
  // Exists() must come before Get().
  live_ = [] { return Engine::Exists() && !Engine::Get().config().headless; };
  opener_ = SpawnXdgOpen;
  clipboard_ = SdlClipboard;
  vibrator_ = SdlRumble;
  launcher_ = GioLaunch;
  // An empty list means the standard search in applicationDirs().
  appDirs_.clear();
  storeWebPrefix_ = "https://play.google.com/store/apps/details?id=";
  activityPresent_ = true;
}

bool Host::live() const { return live_ && live_(); }

std::vector<std::string> Host::TakeNotices() {
  std::vector<std::string> out;
  // Swapping empties the pending list, so each notice is handed out once; its copy among the
  // effects stays.
  out.swap(notices_);
  return out;
}

// Drops the history but keeps the installed functions and settings, which Reset would put back to
// their defaults.
void Host::ClearRecord() {
  calls_.clear();
  effects_.clear();
  notices_.clear();
}

namespace {
// A long session keeps its latest history, not all of it.
template <class T>
void Bounded(std::vector<T>& v, T item) {
  // Drops the oldest half in one go, so the costly shift is rare. With a limit of 100, the next
  // item after a full list removes 50 and leaves 51.
  if (v.size() >= Host::kMaxRecord) v.erase(v.begin(), v.begin() + Host::kMaxRecord / 2);
  v.push_back(std::move(item));
}
}  // namespace

void Host::Record(HostCall call) { Bounded(calls_, std::move(call)); }

void Host::Effect(HostEffect::Kind kind, std::string text, bool performed) {
  Bounded(effects_, HostEffect{kind, std::move(text), performed});
}

void Host::Notice(std::string text) {
  Log(text);
  // `text` is copied here and moved in the next step; the move has to stay last.
  Effect(HostEffect::Kind::Notice, text, true);
  notices_.push_back(std::move(text));
}

// The URL is checked here as well, so a direct caller cannot hand the opener another scheme. An
// unset opener gives false, as the other device calls do.
bool Host::OpenUrl(const std::string& url) { return IsWebUrl(url) && opener_ && opener_(url); }

bool Host::CopyToClipboard(const std::string& text) { return clipboard_ && clipboard_(text); }

bool Host::Vibrate(int milliseconds) { return vibrator_ && vibrator_(milliseconds); }

bool Host::LaunchApp(const std::string& desktopFile) { return launcher_ && launcher_(desktopFile); }

std::vector<std::string> Host::applicationDirs() const {
  // A list set on the host replaces the search completely; the environment is not consulted then.
  if (!appDirs_.empty()) return appDirs_;
  std::vector<std::string> dirs;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // The user's folder goes first because FindDesktopEntry takes the first match. A relative
  // XDG_DATA_HOME is ignored and HOME is tried instead.
  if (dataHome && dataHome[0] == '/') dirs.push_back(std::string(dataHome) + "/applications");
  else if (home && home[0] == '/') dirs.push_back(std::string(home) + "/.local/share/applications");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  // A variable that is set but empty counts as unset.
  std::string list = dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share";
  size_t from = 0;
  // "/a::/b" yields "/a", an empty piece that is skipped, and "/b". The <= lets a trailing colon
  // give one last empty piece, and substr at exactly size() is valid.
  while (from <= list.size()) {
    size_t colon = list.find(':', from);
    std::string d = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!d.empty() && d[0] == '/') dirs.push_back(d + "/applications");
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return dirs;
}

std::string Host::FindDesktopEntry(const std::string& package) const {
  // Checked here too, since the name becomes part of a path.
  if (!IsPackageName(package)) return {};
  std::error_code ec;
  for (const std::string& dir : applicationDirs()) {
    std::string file = dir + "/" + package + ".desktop";
    // The error_code form does not throw, so a folder that is missing or cannot be read just moves
    // the search on to the next one.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // The first entry of an id decides, even when it hides the application.
    if (EntryValue(file, "Type") != "Application" || EntryValue(file, "Hidden") == "true") return {};
    return file;
  }
  return {};
}

}  // namespace vx::host
