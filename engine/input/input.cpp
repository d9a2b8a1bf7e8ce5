/*
 * Answers the game's input queries from the state the current InputModule holds, and converts key
 * codes to and from names and labels. Each query looks the module up afresh, checks that it
 * exists, then reads one value; without a module it gives an idle value instead. No input state is
 * stored here, so two reads of a key within a frame agree: the module changes its keys, buttons
 * and touches only when BeginFrame applies the gathered events.
 */
#include "engine/input/input.h"

#include <cstring>

#include "engine/core/i18n.h"
#include "engine/input/input_module.h"

namespace vx {

namespace {
// Indexed by the KeyCode value, so the order must follow the enum: UpArrow is 12 and entry 12 is
// "UpArrow". The assert below compares only the counts and would not notice two swapped names.
const char* const kKeyNames[] = {
    "None",      "Backspace",  "Tab",         "Return",
    "Escape",    "Space",      "Delete",      "Insert",
    "Home",      "End",        "PageUp",      "PageDown",
    "UpArrow",   "DownArrow",  "RightArrow",  "LeftArrow",
    "Alpha0",    "Alpha1",     "Alpha2",      "Alpha3",
    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",    "Alpha9",     "A",           "B",
    "C",         "D",          "E",           "F",
    "G",         "H",          "I",           "J",
    "K",         "L",          "M",           "N",
    "O",         "P",          "Q",           "R",
    "S",         "T",          "U",           "V",
    "W",         "X",          "Y",           "Z",
    "F1",        "F2",         "F3",          "F4",
    "F5",        "F6",         "F7",          "F8",
    "F9",        "F10",        "F11",         "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",   "LeftCommand", "RightCommand",
    "Minus",     "Equals",     "Comma",       "Period",
    "Slash",     "Pause",
};
// The array takes its size from the entries, so a code added to the enum without a name stops the
// build instead of letting KeyCodeName read past the end.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(KeyCode::Count),
              "every key code needs a name");

// As the keycaps say them, for menus and captions.
// Shown to the player translated: the named keys are messages of context "key".
// clang-format off
const char* const kKeyLabels[] = {
    VX_NC("key", "None"), VX_NC("key", "Backspace"), VX_NC("key", "Tab"), VX_NC("key", "Enter"),
    VX_NC("key", "Esc"), VX_NC("key", "Space"), VX_NC("key", "Delete"), VX_NC("key", "Insert"),
    VX_NC("key", "Home"), VX_NC("key", "End"), VX_NC("key", "Page Up"), VX_NC("key", "Page Down"),
    VX_NC("key", "Up"), VX_NC("key", "Down"), VX_NC("key", "Right"), VX_NC("key", "Left"),
    "0",          "1",           "2",         "3",          "4",        "5",         "6",          "7",
    "8",          "9",           "A",         "B",          "C",        "D",         "E",          "F",
    "G",          "H",           "I",         "J",          "K",        "L",         "M",          "N",
    "O",          "P",           "Q",         "R",          "S",        "T",         "U",          "V",
    "W",          "X",           "Y",         "Z",          "F1",       "F2",        "F3",         "F4",
    "F5",         "F6",          "F7",        "F8",         "F9",       "F10",       "F11",        "F12",
    VX_NC("key", "Left Shift"), VX_NC("key", "Right Shift"), VX_NC("key", "Left Ctrl"), VX_NC("key", "Right Ctrl"),
    VX_NC("key", "Left Alt"), VX_NC("key", "Right Alt"), VX_NC("key", "Left Super"), VX_NC("key", "Right Super"),
    "-",          "=",           ",",         ".",          "/",        VX_NC("key", "Pause"),
};
// clang-format on
static_assert(sizeof(kKeyLabels) / sizeof(kKeyLabels[0]) == static_cast<size_t>(KeyCode::Count),
              "every key code needs a label");

// Null until a module is constructed and again once the current one is destroyed, so callers test
// the result on every call.
InputModule* Module() { return InputModule::Get(); }
}  // namespace

// Compares exactly, case included: "escape" gives None. The scan starts at 1 because "None" ends
// in the same result anyway, so a caller can't tell that name from an unknown one.
KeyCode KeyCodeFromName(std::string_view name) {
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

// Count, or an integer cast from outside the enum, gives "None" rather than an index past the
// table.
const char* KeyCodeName(KeyCode k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(KeyCode::Count) ? kKeyNames[i] : "None";
}

// Returns the table entry as it stands; no translation is looked up in this function.
const char* KeyCodeLabel(KeyCode k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(KeyCode::Count) ? kKeyLabels[i] : "None";
}

namespace Input {

namespace {
// InputModule::key() indexes its array unchecked, so the key queries must pass this test first.
// None is refused as well as anything from Count up.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
}  // namespace

// The order of the tests matters: module, then range, then the array access.
bool GetKey(KeyCode key) {
  InputModule* m = Module();
  return m && ValidKey(key) && m->key(key).held;
}
// A key pressed and released between two frames still reads true here and in GetKeyUp for that
// frame, while GetKey reads false.
bool GetKeyDown(KeyCode key) {
  InputModule* m = Module();
  return m && ValidKey(key) && m->key(key).down;
}
bool GetKeyUp(KeyCode key) {
  InputModule* m = Module();
  return m && ValidKey(key) && m->key(key).up;
}
bool anyKey() {
  InputModule* m = Module();
  return m && m->anyKey();
}
bool anyKeyDown() {
  InputModule* m = Module();
  return m && m->anyKeyDown();
}

// No range check is needed: button() sends any number outside 0..2 to a spare fourth entry that
// Apply never writes, so button 7 reads as idle.
bool GetMouseButton(int button) {
  InputModule* m = Module();
  return m && m->button(button).held;
}
bool GetMouseButtonDown(int button) {
  InputModule* m = Module();
  return m && m->button(button).down;
}
bool GetMouseButtonUp(int button) {
  InputModule* m = Module();
  return m && m->button(button).up;
}
Vec3 mousePosition() {
  InputModule* m = Module();
  if (!m) return Vec3(0);
  Vec2 p = m->pointer();
  return Vec3(p.x, p.y, 0);
}
Vec2 mouseScrollDelta() {
  InputModule* m = Module();
  return m ? m->scroll() : Vec2(0);
}

// The flag picks raw key values; false takes the ones UpdateAxes eases over several frames.
float GetAxis(std::string_view name) {
  InputModule* m = Module();
  return m ? m->Axis(name, false) : 0.0f;
}
float GetAxisRaw(std::string_view name) {
  InputModule* m = Module();
  return m ? m->Axis(name, true) : 0.0f;
}

Vec3 acceleration() {
  InputModule* m = Module();
  return m ? m->acceleration() : Vec3(0, 0, -1);
}

// Includes touches that ended or were canceled this frame, as they stay listed until the next
// BeginFrame.
int touchCount() {
  InputModule* m = Module();
  return m ? static_cast<int>(m->touches().size()) : 0;
}
// The empty Touch has finger 0 and phase Began, like a real one might, so compare the index with
// touchCount() rather than examining the result.
Touch GetTouch(int index) {
  InputModule* m = Module();
  if (!m || index < 0 || index >= static_cast<int>(m->touches().size())) return Touch{};
  return m->touches()[static_cast<size_t>(index)];
}
// Goes by the device profile, not the hardware: under another profile this is false even while
// touches are being listed.
bool touchSupported() {
  InputModule* m = Module();
  return m && m->profile() == DeviceProfile::Phone;
}

}  // namespace Input
}  // namespace vx
