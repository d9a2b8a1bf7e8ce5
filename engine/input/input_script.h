// Input scripts: input events scheduled by frame, and their text format.
//
// InputScript builds input programmatically (tests, replays, the headless pilot); the text
// format is what a recording saves and LoadScript reads (one event per line; '#' starts a
// comment; blank lines are skipped):
//   profile phone|desktop          optional, first: the device profile of the recording
//   <frame> key_down <KeyName>     <frame> key_up <KeyName>
//   <frame> button_down <0..2>     <frame> button_up <0..2>
//   <frame> pointer <x> <y>        absolute pixels, y up
//   <frame> scroll <x> <y>         notches
//   <frame> touch_begin|touch_move|touch_end|touch_cancel <finger> <x> <y>
//   <frame> accel <x> <y> <z>      in g
//   <frame> stick <x> <y>          -1..1
//   <frame> resize <w> <h>
// Frames count from the first frame of playback (0); numbers are written so that they read
// back to the same float.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace vx {

// One input event; frames count from the start of playback or recording.
struct InputEvent {
  enum class Type : uint8_t {
    KeyDown,
    KeyUp,  // key
    ButtonDown,
    ButtonUp,     // button (0..2)
    PointerMove,  // x, y: absolute pixels, y up
    Scroll,       // x, y: notches
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,    // finger; x, y
    Accelerometer,  // x, y, z in g (a real sensor)
    Stick,          // x, y: game controller left stick, -1..1
    Resize,         // x, y: new screen size in pixels
  };
  Type type = Type::KeyDown;
  KeyCode key = KeyCode::None;
  int button = 0;  // mouse button or finger id
  float x = 0, y = 0, z = 0;
};

// Builds input programmatically, frame by frame. Events scheduled for a frame are applied
// at the start of that frame; offsets count frames from the frame about to start.
class InputScript {
 public:
  // Key held from frame +`at` for `frames` frames (0: held until ReleaseKey).
  void PressKey(KeyCode key, int frames = 1, int at = 0);
  void HoldKey(KeyCode key, int at = 0) { PressKey(key, 0, at); }
  void ReleaseKey(KeyCode key, int at = 0);
  void MoveMouse(Vec2 pixels, int at = 0);
  void MouseButton(int button, bool down, int at = 0);
  void Click(Vec2 pixels, int button = 0, int at = 0);
  void Scroll(float notches, int at = 0);
  // Pointer down at `from`, moved evenly to `to` over `frames` frames, up on the last.
  // With `touch` the drag is a finger (which also drives the pointer); otherwise the mouse.
  void Swipe(Vec2 from, Vec2 to, int frames, bool touch = false, int at = 0);
  // A real accelerometer reading, in g. SetTilt(x) reads as (x, 0, -sqrt(1 - x²)).
  void SetAcceleration(Vec3 g, int at = 0);
  void SetTilt(float x, int at = 0);
  void SetStick(Vec2 stick, int at = 0);
  void Add(const InputEvent& e, int at = 0);

  // --- used by the module
  struct Timed {
    int64_t frame;
    InputEvent event;
  };
  void SetNow(int64_t frame) { now_ = frame; }
  int64_t now() const { return now_; }
  // Moves the events due at or before `frame` into `out`, in order of scheduling.
  void TakeDue(int64_t frame, std::vector<InputEvent>& out);
  bool empty() const { return events_.empty(); }
  size_t pending() const { return events_.size(); }
  void Clear() { events_.clear(); }
  // Latest frame with an event, -1 when empty.
  int64_t lastFrame() const;

 private:
  std::vector<Timed> events_;  // stable order: frame, then insertion
  int64_t now_ = 0;
};

namespace input_script {

// What a script text holds: its events in frame order and, when it names one, a profile.
struct Parsed {
  std::vector<InputScript::Timed> events;
  bool hasProfile = false;
  DeviceProfile profile = DeviceProfile::Desktop;
};

// Reads a script; false with "line N: why" in *error on the first bad line.
bool Parse(std::string_view text, Parsed& out, std::string* error = nullptr);
// Writes events (frames counted from the script's start) in the format Parse reads.
std::string Format(DeviceProfile profile, const std::vector<InputScript::Timed>& events);

}  // namespace input_script
}  // namespace vx
