// The settings table: each row reads and writes one member of Settings as text.
#include "engine/settings/settings.h"

#include <cerrno>
#include <cstdlib>

#include "engine/core/i18n.h"
#include "engine/core/log.h"
#include "engine/store/save_store.h"

namespace vx {

namespace {

using Getter = std::string (*)(const Settings&);
using Setter = bool (*)(Settings&, std::string_view, std::string*);

// One setting as text: get and set are plain function pointers, so the lambdas in the rows can't
// capture anything and reach a setting only through the Settings passed in. What get returns is
// what the store holds, so set must accept it again.
struct Row {
  const char* key;
  const char* kind;
  const char* help;
  Getter get;
  Setter set;
};

// The result is false in every case, so a setter can end with "parse || Fail(...)" and still
// report success or failure correctly. A null error just drops the text.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Spellings are matched exactly, so "On" is refused. On failure out keeps its old value.
bool ParseBool(std::string_view t, bool& out) {
  if (t == "on" || t == "true" || t == "yes" || t == "1") {
    out = true;
    return true;
  }
  if (t == "off" || t == "false" || t == "no" || t == "0") {
    out = false;
    return true;
  }
  return false;
}

// Takes the whole text as one decimal number within min..max, both included; on failure out is
// untouched. The bounds must fit an int, as that is what makes the cast at the end lossless.
bool ParseInt(std::string_view t, long min, long max, int& out) {
  std::string s(t);
  // Empty text has to be refused here: strtol would stop at once on the terminator, and "" would
  // pass as 0.
  if (s.empty() || s.size() > 12) return false;
  // strtol sets errno when the number overflows but never clears it, so an old error would
  // otherwise make a good number fail.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The end check refuses trailing text: "12px" stops at the p.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

std::string OnOff(bool b) { return b ? "on" : "off"; }

// MEMBER is pasted into both lambdas, so one name ties the key to the field it reads and writes.
#define VX_BOOL_ROW(KEY, MEMBER, HELP)                                                                                \
  Row {                                                                                                               \
    KEY, "on|off", HELP, [](const Settings& s) { return OnOff(s.MEMBER); },                                           \
        [](Settings& s, std::string_view t, std::string* e) {                                                         \
          return ParseBool(t, s.MEMBER) || Fail(e, std::string(KEY) + " is on or off, not '" + std::string(t) + "'"); \
        }                                                                                                             \
  }

// MIN and MAX are turned into text as well as compared, so the kind, the check and the error can't
// disagree: 50, 100 and " %" give "50..100 %". Pass them as literal numbers, since a named
// constant would show up by its name.
#define VX_INT_ROW(KEY, MEMBER, MIN, MAX, UNIT, HELP)                                                  \
  Row {                                                                                                \
    KEY, #MIN ".." #MAX UNIT, HELP, [](const Settings& s) { return std::to_string(s.MEMBER); },        \
        [](Settings& s, std::string_view t, std::string* e) {                                          \
          return ParseInt(t, MIN, MAX, s.MEMBER) ||                                                    \
                 Fail(e, std::string(KEY) + " takes a whole number from " #MIN " to " #MAX ", not '" + \
                             std::string(t) + "'");                                                    \
        }                                                                                              \
  }

// ACTION is a bare word used twice: fire makes the key "controls.fire" and is also the name given
// to ActionFromName, so it must be a name that function knows.
#define VX_KEYS_ROW(ACTION, DOES)                                                    \
  Row {                                                                              \
    "controls." #ACTION, "KEY [KEY]", "the key or two keys that " DOES,              \
        [](const Settings& s) { return s.bindings.Text(ActionFromName(#ACTION)); },  \
        [](Settings& s, std::string_view t, std::string* e) {                        \
          std::string why;                                                           \
          if (s.bindings.SetFromText(ActionFromName(#ACTION), t, &why)) return true; \
          return Fail(e, "controls." #ACTION ": " + why);                            \
        }                                                                            \
  }

// Built on the first call and never changed afterwards, so pointers to its rows stay good. The
// order here is the order in which settings are listed, read and written.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      VX_BOOL_ROW("display.fullscreen", fullscreen, "fullscreen (on) or a window (off); F11 toggles"),
      VX_INT_ROW("display.window_width", windowWidth, 64, 16384, " px", "the window's width"),
      VX_INT_ROW("display.window_height", windowHeight, 64, 16384, " px", "the window's height"),
      Row{"display.window_position", "center|X,Y", "where the window opens: centred, or at X,Y",
          [](const Settings& s) {
            // While centred, windowX and windowY don't appear in the text, so they are not carried
            // through the store: Read starts them again at 0,0.
            return s.windowCentered ? std::string("center")
                                    : std::to_string(s.windowX) + "," + std::to_string(s.windowY);
          },
          [](Settings& s, std::string_view t, std::string* e) {
            if (t == "center" || t == "centre") {
              s.windowCentered = true;
              return true;
            }
            size_t comma = t.find(',');
            // Both halves are parsed into locals before any member is set. "120,80" splits into
            // 120 and 80; "1,2,3" fails, because the second half "2,3" is not a whole number.
            int x = 0, y = 0;
            if (comma == std::string_view::npos || !ParseInt(t.substr(0, comma), -32768, 32767, x) ||
                !ParseInt(t.substr(comma + 1), -32768, 32767, y))
              return Fail(
                  e, "display.window_position is center or X,Y in screen coordinates, not '" + std::string(t) + "'");
            s.windowCentered = false;
            s.windowX = x;
            s.windowY = y;
            return true;
          }},
      VX_BOOL_ROW("display.vsync", vsync, "wait for the display's refresh before showing a frame"),
      Row{"display.frame_rate_cap", "0|20..300 fps", "frames per second at most; 0: no cap (vsync alone paces)",
          [](const Settings& s) { return std::to_string(s.frameRateCap); },
          [](Settings& s, std::string_view t, std::string* e) {
            int v = 0;
            // The range has a gap that ParseInt can't express: 0 and 20 to 300 pass, while 15
            // parses but is refused.
            if (ParseInt(t, 0, 300, v) && (v == 0 || v >= 20)) {
              s.frameRateCap = v;
              return true;
            }
            return Fail(e, "display.frame_rate_cap is 0 (no cap) or from 20 to 300, not '" + std::string(t) + "'");
          }},
      VX_INT_ROW("display.render_scale", renderScale, 50, 100, " %",
                 "draw the 3D scene at this share of the window's pixels (slow machines); the UI stays sharp"),
      Row{"display.language", "auto|en|de|fr|es|it|pt_BR|pl|ru|ja|ar",
          "the language of the game's texts; auto: the one LANGUAGE, LC_ALL, LC_MESSAGES or LANG asks for",
          [](const Settings& s) { return s.language; },
          [](Settings& s, std::string_view t, std::string* e) {
            // The check follows i18n::Languages(), but the kind and the error text list the codes
            // by hand, so a new language has to be added to those too.
            bool known = t == "auto";
            for (const i18n::Language& l : i18n::Languages()) known = known || t == l.code;
            if (!known)
              return Fail(e, "display.language is auto or one of en de fr es it pt_BR pl ru ja ar, not '" +
                                 std::string(t) + "'");
            s.language = t;
            return true;
          }},
      Row{"display.font", "FAMILY[:style=STYLE]",
          "the face of the game's texts, as fontconfig names it; characters it lacks come from other faces",
          [](const Settings& s) { return s.font; },
          [](Settings& s, std::string_view t, std::string* e) {
            // The limit is 200 bytes, not characters. Only the form is checked here, not whether
            // such a font is installed.
            bool plain = !t.empty() && t.size() <= 200;
            // Control characters are refused. Without the cast, the bytes of accented letters in
            // UTF-8 would be negative where char is signed, and refused as well.
            for (char c : t) plain = plain && static_cast<unsigned char>(c) >= 0x20;
            if (!plain)
              return Fail(e, "display.font is a font family name such as 'DejaVu Sans', not '" + std::string(t) + "'");
            s.font = t;
            return true;
          }},
      VX_KEYS_ROW(climb, "climb"),
      VX_KEYS_ROW(dive, "dive"),
      VX_KEYS_ROW(left, "steer left"),
      VX_KEYS_ROW(right, "steer right"),
      VX_KEYS_ROW(fire, "fire"),
      VX_KEYS_ROW(pause, "pause and resume"),
      VX_BOOL_ROW("controls.pause_on_focus_loss", pauseOnFocusLoss, "pause the run when the window loses focus"),
      VX_INT_ROW("controller.rumble", rumble, 0, 100, " %", "how strongly a game controller rumbles; 0 turns it off"),
      VX_INT_ROW("accessibility.ui_scale", uiScale, 75, 200, " %", "the size of menus, buttons and text"),
      VX_BOOL_ROW("accessibility.reduced_motion", reducedMotion,
                  "no camera shake and no screen flashes from explosions and power effects"),
      VX_BOOL_ROW("accessibility.captions", captions,
                  "show captions for the sounds that tell something (power running out, crash)"),
  };
  return rows;
}

// Keys match whole and by exact case; null means there is no such setting, and callers must check
// for it.
const Row* FindRow(std::string_view key) {
  for (const Row& r : Rows())
    if (key == r.key) return &r;
  return nullptr;
}

// "display.vsync" is stored as "settings.display.vsync".
std::string StoreKey(const Row& r) { return std::string(Settings::kPrefix) + r.key; }

}  // namespace

// The returned entries hold bare pointers. The default texts are therefore kept in a static
// vector, filled once and not touched again, so that the pointers outlive the call.
std::vector<SettingInfo> SettingTable() {
  static const Settings defaults;
  static std::vector<std::string> texts;
  if (texts.empty())
    for (const Row& r : Rows()) texts.push_back(r.get(defaults));
  std::vector<SettingInfo> out;
  for (size_t i = 0; i < Rows().size(); ++i)
    out.push_back(SettingInfo{Rows()[i].key, Rows()[i].kind, texts[i].c_str(), Rows()[i].help});
  return out;
}

bool Settings::Set(std::string_view key, std::string_view text, std::string* error) {
  const Row* r = FindRow(key);
  if (!r) return Fail(error, "no setting '" + std::string(key) + "' (volarix settings list shows them)");
  // The setter works on a copy that replaces the settings only on success, so a setter that fails
  // halfway leaves no trace.
  Settings copy = *this;
  if (!r->set(copy, text, error)) return false;
  *this = copy;
  return true;
}

// No copy is made here, unlike in Set: that a refused change alters nothing rests on
// KeyBindings::Set. The error gets the same "controls." prefix as the text route.
bool Settings::SetKeys(Action a, const std::vector<KeyCode>& keys, std::string* error) {
  std::string why;
  if (bindings.Set(a, keys, &why)) return true;
  return Fail(error, std::string("controls.") + ActionName(a) + ": " + why);
}

std::string Settings::Get(std::string_view key) const {
  const Row* r = FindRow(key);
  return r ? r->get(*this) : std::string();
}

// Starts from the defaults and lays each stored value over them through Set, so stored text passes
// the same checks as typed text, and a bad value costs only its own setting.
Settings Settings::Read(const SaveStore& store) {
  Settings s;
  for (const Row& r : Rows()) {
    std::string k = StoreKey(r);
    if (!store.HasKey(k)) continue;
    std::string why;
    if (!s.Set(r.key, store.GetString(k), &why))
      Log(LogLevel::Warning, "Setting " + k + " is not used: " + why + "; its default applies");
  }
  return s;
}

void Settings::Write(SaveStore& store) const {
  static const Settings defaults;
  for (const Row& r : Rows()) {
    std::string k = StoreKey(r), text = r.get(*this);
    // A key already stored is rewritten only when its text differs; a missing one is added only
    // when it differs from the default. So vsync left alone is never stored, but switched off,
    // written, then switched on again it is stored as "on". A stored text that Read refused is
    // replaced by the value in use.
    if (store.HasKey(k) ? store.GetString(k) != text : text != r.get(defaults)) store.SetString(k, text);
  }
}

bool Settings::Reset(SaveStore& store, std::string_view key) {
  const Row* r = FindRow(key);
  if (!r) return false;
  // The store has no single-key delete: the default's text is as good as no key.
  static const Settings defaults;
  std::string k = StoreKey(*r);
  // A key that is not stored is left out, as its default applies already. Settings in memory,
  // Current() included, keep their value.
  if (store.HasKey(k)) store.SetString(k, r->get(defaults));
  return true;
}

// One object for the whole process, holding the defaults until something is assigned to it.
// Changes made through the reference are seen by every caller at once but reach the store only
// through Write.
Settings& Settings::Current() {
  static Settings s;
  return s;
}

}  // namespace vx
