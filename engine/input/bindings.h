// Key bindings: the game's actions and the keys that do them.
//
//   vx::KeyBindings b = vx::KeyBindings::Defaults();
//   std::string err;
//   if (!b.Set(vx::Action::Fire, {vx::KeyCode::F}, &err)) ...   // "F already does climb"
//   if (vx::Input::GetActionDown(vx::Action::Climb)) ...        // with the bindings in force
//
// Each action has one or two keys (the first is the one menus show); a key does at most one
// action. Escape is the back key and F11 toggles fullscreen: neither can be given to an action
// other than pause (Pause and Escape pause by default).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace vx {

enum class Action : int { Climb = 0, Dive, Left, Right, Fire, Pause, Count };
inline constexpr int kActionCount = static_cast<int>(Action::Count);
inline constexpr int kKeysPerAction = 2;

// "climb", "dive", "left", "right", "fire", "pause".
const char* ActionName(Action a);
// "Climb", "Dive", "Steer left", ... (for a person).
const char* ActionLabel(Action a);
// Action::Count for an unknown name.
Action ActionFromName(std::string_view name);

class KeyBindings {
 public:
  // Climb Up/W, dive Down/S, left Left/A, right Right/D, fire Space, pause Pause/Escape.
  static KeyBindings Defaults();

  const std::vector<KeyCode>& Keys(Action a) const { return keys_[static_cast<size_t>(a)]; }
  // The action a key does, or Action::Count.
  Action ActionOf(KeyCode k) const;
  bool IsBound(Action a, KeyCode k) const;

  // Gives `keys` (1 or 2, distinct) to `a`, replacing its keys. Refused, with *error, when a
  // key already does another action or is reserved; nothing changes then.
  bool Set(Action a, const std::vector<KeyCode>& keys, std::string* error);
  // "UpArrow W": the key names, space-separated.
  std::string Text(Action a) const;
  // Reads Text()'s form ("UpArrow W", "F") and Set()s it.
  bool SetFromText(Action a, std::string_view text, std::string* error);

  bool operator==(const KeyBindings&) const = default;

 private:
  std::array<std::vector<KeyCode>, kActionCount> keys_;
};

namespace Input {
// The bindings in force: the live input module's (the defaults without one).
const KeyBindings& Bindings();
// The action's keys, with the bindings of the live input module (the defaults without one).
bool GetAction(Action a);
bool GetActionDown(Action a);
bool GetActionUp(Action a);
// Rumbles every open game controller at `strength` (0..1, scaled by the player's rumble
// setting) for `ms` milliseconds; nothing without a controller.
void Rumble(float strength, int ms);
}  // namespace Input

}  // namespace vx
