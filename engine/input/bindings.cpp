// Key bindings and the action queries.
#include "engine/input/bindings.h"

#include <algorithm>

#include "engine/core/i18n.h"
#include "engine/input/input_module.h"

namespace vx {

namespace {
// Maps game actions to keyboard keys and answers whether an action is held, pressed or released.
// One table gives each action its name and label, and KeyBindings keeps a key list per action,
// indexed by the action's enum value. Text settings are parsed into key codes and then pass
// through the same checks as direct changes, so both routes keep a key from serving two actions.
// The queries read the input module's current bindings on each call and ask about each bound key
// in turn.
struct ActionInfo {
  const char* name;
  const char* label;
};
// Rows are looked up by enum value, so their order must match Action.
constexpr ActionInfo kActions[kActionCount] = {
    {"climb", VX_N("Climb")},       {"dive", VX_N("Dive")}, {"left", VX_N("Steer left")},
    {"right", VX_N("Steer right")}, {"fire", VX_N("Fire")}, {"pause", VX_N("Pause")},
};

// F11 is refused for every action, while Escape is refused for all but Pause.
bool Reserved(Action a, KeyCode k) {
  if (k == KeyCode::F11) return true;
  return k == KeyCode::Escape && a != Action::Pause;
}
}  // namespace

const char* ActionName(Action a) {
  int i = static_cast<int>(a);
  return i >= 0 && i < kActionCount ? kActions[i].name : "none";
}

const char* ActionLabel(Action a) {
  int i = static_cast<int>(a);
  return i >= 0 && i < kActionCount ? kActions[i].label : "None";
}

// The match is exact, including case; Action::Count means no action has that name.
Action ActionFromName(std::string_view name) {
  for (int i = 0; i < kActionCount; ++i)
    if (name == kActions[i].name) return static_cast<Action>(i);
  return Action::Count;
}

KeyBindings KeyBindings::Defaults() {
  KeyBindings b;
  b.keys_[static_cast<size_t>(Action::Climb)] = {KeyCode::UpArrow, KeyCode::W};
  b.keys_[static_cast<size_t>(Action::Dive)] = {KeyCode::DownArrow, KeyCode::S};
  b.keys_[static_cast<size_t>(Action::Left)] = {KeyCode::LeftArrow, KeyCode::A};
  b.keys_[static_cast<size_t>(Action::Right)] = {KeyCode::RightArrow, KeyCode::D};
  b.keys_[static_cast<size_t>(Action::Fire)] = {KeyCode::Space};
  b.keys_[static_cast<size_t>(Action::Pause)] = {KeyCode::Pause, KeyCode::Escape};
  return b;
}

Action KeyBindings::ActionOf(KeyCode k) const {
  for (int i = 0; i < kActionCount; ++i)
    if (std::find(keys_[static_cast<size_t>(i)].begin(), keys_[static_cast<size_t>(i)].end(), k) !=
        keys_[static_cast<size_t>(i)].end())
      return static_cast<Action>(i);
  return Action::Count;
}

bool KeyBindings::IsBound(Action a, KeyCode k) const {
  const auto& ks = Keys(a);
  return std::find(ks.begin(), ks.end(), k) != ks.end();
}

// Every check runs before the assignment, so a refused change leaves the old keys in place.
bool KeyBindings::Set(Action a, const std::vector<KeyCode>& keys, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (static_cast<int>(a) < 0 || static_cast<int>(a) >= kActionCount) return fail("no such action");
  if (keys.empty() || keys.size() > static_cast<size_t>(kKeysPerAction))
    return fail(std::string(ActionName(a)) + " takes one or two keys");
  for (size_t i = 0; i < keys.size(); ++i) {
    KeyCode k = keys[i];
    if (k <= KeyCode::None || k >= KeyCode::Count) return fail("not a key");
    if (Reserved(a, k))
      return fail(std::string(KeyCodeName(k)) + (k == KeyCode::F11 ? " toggles fullscreen" : " is the back key") +
                  " and cannot " + ActionName(a));
    if (i == 1 && keys[0] == k) return fail(std::string(KeyCodeName(k)) + " is given twice");
    // A key the action already holds may be given again, but another action's key must be freed
    // first. From the defaults, giving W to Fire fails because Climb holds it.
    Action other = ActionOf(k);
    if (other != Action::Count && other != a)
      return fail(std::string(KeyCodeName(k)) + " already does " + ActionName(other) + "; give " + ActionName(other) +
                  " another key first");
  }
  keys_[static_cast<size_t>(a)] = keys;
  return true;
}

std::string KeyBindings::Text(Action a) const {
  std::string s;
  for (KeyCode k : Keys(a)) {
    if (!s.empty()) s += ' ';
    s += KeyCodeName(k);
  }
  return s;
}

bool KeyBindings::SetFromText(Action a, std::string_view text, std::string* error) {
  std::vector<KeyCode> keys;
  size_t i = 0;
  // Runs of spaces and commas count as one separator: "A, D" yields A from 0 to 1, skips to 3,
  // then yields D. Trailing separators add no key, and text with no names reaches Set as an empty
  // list, which it refuses.
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',') ++j;
    if (j > i) {
      std::string_view name = text.substr(i, j - i);
      KeyCode k = KeyCodeFromName(name);
      if (k == KeyCode::None) {
        if (error) *error = "'" + std::string(name) + "' is not a key name (e.g. Space, UpArrow, A, Alpha1, F5)";
        return false;
      }
      keys.push_back(k);
    }
    i = j;
  }
  return Set(a, keys, error);
}

namespace Input {
const KeyBindings& Bindings() {
  // Stands in while there is no input module, so queries still have keys to look up.
  static const KeyBindings defaults = KeyBindings::Defaults();
  InputModule* m = InputModule::Get();
  return m ? m->bindings() : defaults;
}

namespace {
template <class F>
bool AnyKey(Action a, F f) {
  // Keys are tested separately, so one matching key is enough whatever the other is doing.
  for (KeyCode k : Bindings().Keys(a))
    if (f(k)) return true;
  return false;
}
}  // namespace

bool GetAction(Action a) {
  return AnyKey(a, [](KeyCode k) { return GetKey(k); });
}
bool GetActionDown(Action a) {
  return AnyKey(a, [](KeyCode k) { return GetKeyDown(k); });
}
bool GetActionUp(Action a) {
  return AnyKey(a, [](KeyCode k) { return GetKeyUp(k); });
}

void Rumble(float strength, int ms) {
  // Without an input module the request is dropped silently.
  if (InputModule* m = InputModule::Get()) m->Rumble(strength, ms);
}
}  // namespace Input

}  // namespace vx
