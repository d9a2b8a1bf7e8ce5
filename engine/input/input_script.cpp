// Input scripts: events scheduled by frame, and the text format of recordings.
#include "engine/input/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/input/script_checks.h"

namespace vx {

// --- InputScript

void InputScript::Add(const InputEvent& e, int at) {
  // A negative offset counts as 0, so nothing is scheduled before now_. With now_ at 5, an offset
  // of 3 gives frame 8.
  Timed t{now_ + std::max(0, at), e};
  // Keep the list ordered by frame, insertion order within a frame.
  auto it =
      std::upper_bound(events_.begin(), events_.end(), t.frame, [](int64_t f, const Timed& x) { return f < x.frame; });
  // upper_bound finds the place after every event of the same frame: adding frame 8 to 5, 8, 9
  // inserts between 8 and 9. Callers such as Click rely on this, because their move has to come
  // before their press within one frame.
  events_.insert(it, t);
}

void InputScript::PressKey(KeyCode key, int frames, int at) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  Add(e, at);
  // The release is an ordinary event further along the list: one frame at offset 0 puts the key
  // down on frame now_ and up on now_ + 1. With 0 frames no release is scheduled.
  if (frames > 0) ReleaseKey(key, at + frames);
}

void InputScript::ReleaseKey(KeyCode key, int at) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = key;
  Add(e, at);
}

void InputScript::MoveMouse(Vec2 p, int at) {
  InputEvent e;
  e.type = InputEvent::Type::PointerMove;
  e.x = p.x;
  e.y = p.y;
  Add(e, at);
}

void InputScript::MouseButton(int button, bool down, int at) {
  InputEvent e;
  e.type = down ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
  e.button = button;
  Add(e, at);
}

void InputScript::Click(Vec2 p, int button, int at) {
  // Button events carry no position, so the pointer has to be moved before the press. The release
  // comes one frame later, which leaves the button held for a frame.
  MoveMouse(p, at);
  MouseButton(button, true, at);
  MouseButton(button, false, at + 1);
}

void InputScript::Scroll(float notches, int at) {
  InputEvent e;
  e.type = InputEvent::Type::Scroll;
  e.y = notches;
  Add(e, at);
}

void InputScript::Swipe(Vec2 from, Vec2 to, int frames, bool touch, int at) {
  // At least one frame is needed: the count is the divisor below, and it keeps the release a frame
  // after the press.
  frames = std::max(1, frames);
  auto point = [&](InputEvent::Type type, Vec2 p, int when) {
    InputEvent e;
    e.type = type;
    e.button = 0;
    e.x = p.x;
    e.y = p.y;
    Add(e, when);
  };
  if (touch) {
    // The finger starts at `from` on the first frame, then moves by equal steps. From (640, 200)
    // to (640, 500) over 10 frames each step is 30 pixels, so i = 1 gives y = 230 and i = 10 gives
    // y = 500.
    point(InputEvent::Type::TouchBegin, from, at);
    for (int i = 1; i <= frames; ++i)
      point(InputEvent::Type::TouchMove, from + (to - from) * (static_cast<float>(i) / frames), at + i);
    // Shares its frame with the last move and is added after it, so the finger reaches `to` before
    // it lifts.
    point(InputEvent::Type::TouchEnd, to, at + frames);
  } else {
    // The mouse variant follows the same timing, but needs separate move and button events where a
    // touch event carries its own position.
    MoveMouse(from, at);
    MouseButton(0, true, at);
    for (int i = 1; i <= frames; ++i) MoveMouse(from + (to - from) * (static_cast<float>(i) / frames), at + i);
    MouseButton(0, false, at + frames);
  }
}

void InputScript::SetAcceleration(Vec3 g, int at) {
  InputEvent e;
  e.type = InputEvent::Type::Accelerometer;
  e.x = g.x;
  e.y = g.y;
  e.z = g.z;
  Add(e, at);
}

void InputScript::SetTilt(float x, int at) {
  // Beyond 1 g sideways no z could complete a vector of length 1, so x is limited first. A tilt of
  // 0.3 gives z = -sqrt(0.91), about -0.954, and a tilt of 1 leaves z at 0.
  x = math::Clamp(x, -1.0f, 1.0f);
  SetAcceleration(Vec3(x, 0, -std::sqrt(std::max(0.0f, 1 - x * x))), at);
}

void InputScript::SetStick(Vec2 s, int at) {
  InputEvent e;
  e.type = InputEvent::Type::Stick;
  e.x = s.x;
  e.y = s.y;
  Add(e, at);
}

void InputScript::TakeDue(int64_t frame, std::vector<InputEvent>& out) {
  size_t n = 0;
  // Relies on the list being in frame order: the scan stops at the first later event. With frames
  // 3, 5, 5, 9 and `frame` 5 it takes three. Comparing with <= also delivers events whose frame
  // has already passed. `out` is appended to, not cleared.
  while (n < events_.size() && events_[n].frame <= frame) {
    out.push_back(events_[n].event);
    ++n;
  }
  // The events taken form a prefix of the list, so one erase removes them and leaves the rest in
  // order.
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
}

// Add keeps the list sorted by frame, so the last element holds the highest one.
int64_t InputScript::lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

// --- the text format

namespace input_script {

namespace {

// These names are the words Parse compares against, so a change here needs the same change there
// or saved scripts stop loading.
const char* TypeName(InputEvent::Type t) {
  using T = InputEvent::Type;
  switch (t) {
    case T::KeyDown: return "key_down";
    case T::KeyUp: return "key_up";
    case T::ButtonDown: return "button_down";
    case T::ButtonUp: return "button_up";
    case T::PointerMove: return "pointer";
    case T::Scroll: return "scroll";
    case T::TouchBegin: return "touch_begin";
    case T::TouchMove: return "touch_move";
    case T::TouchEnd: return "touch_end";
    case T::TouchCancel: return "touch_cancel";
    case T::Accelerometer: return "accel";
    case T::Stick: return "stick";
    case T::Resize: return "resize";
  }
  return "?";
}

std::string Num(float v) {
  char buf[32];
  // Nine significant digits are enough for any finite float to read back to the same value; 0.1f
  // is written as 0.100000001. Fewer digits could make a replay drift from its recording.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

bool Parse(std::string_view text, Parsed& out, std::string* error) {
  // Events are collected in a local list and moved to `out` only at the end, so a bad line leaves
  // the caller's data untouched.
  std::vector<InputScript::Timed> parsed;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  bool hasProfile = false;
  DeviceProfile profile = DeviceProfile::Desktop;
  using script_checks::Quoted;
  const std::string kTooLarge = "a position or reading beyond a million";
  // Fills in the message when the caller wants one and returns false, so every failing check can
  // simply return its result.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    // The cut applies wherever the '#' stands, so a comment may follow an event on the same line.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string first;
    // Nothing is left on a blank or comment-only line. It is skipped but still counted, so error
    // messages give the line number in the text.
    if (!(ls >> first)) continue;
    if (first == "profile") {
      std::string p;
      ls >> p;
      if (p == "phone")
        profile = DeviceProfile::Phone;
      else if (p == "desktop")
        profile = DeviceProfile::Desktop;
      else
        return fail("unknown profile '" + Quoted(p) + "'");
      hasProfile = true;
      continue;
    }
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an older error would
    // otherwise reject a good number.
    errno = 0;
    long long frame = std::strtoll(first.c_str(), &end, 10);
    // The whole word has to be a number: for "12a" the end pointer stops at 'a' and the line is
    // refused.
    if (!end || *end || frame < 0 || errno == ERANGE)
      return fail("expected a frame number, got '" + Quoted(first) + "'");
    if (!script_checks::FrameFits(frame))
      return fail("frame " + first + " is beyond the last frame a replay can hold (" +
                  std::to_string(script_checks::kMaxFrame) + ")");
    std::string type;
    if (!(ls >> type)) return fail("missing event");
    InputEvent e;
    using T = InputEvent::Type;
    // Reads n numbers into e.x, e.y and e.z, setting those beyond n to 0. If a number is missing,
    // the event is left as it was.
    auto floats = [&](int n) {
      float v[3] = {0, 0, 0};
      for (int i = 0; i < n; ++i)
        if (!(ls >> v[i])) return false;
      e.x = v[0];
      e.y = v[1];
      e.z = v[2];
      return true;
    };
    if (type == "key_down" || type == "key_up") {
      std::string k;
      ls >> k;
      e.type = type == "key_down" ? T::KeyDown : T::KeyUp;
      e.key = KeyCodeFromName(k);
      if (e.key == KeyCode::None) return fail("unknown key '" + Quoted(k) + "'");
    } else if (type == "button_down" || type == "button_up") {
      e.type = type == "button_down" ? T::ButtonDown : T::ButtonUp;
      if (!(ls >> e.button) || e.button < 0 || e.button > 2) return fail("expected a button 0, 1 or 2");
    } else if (type == "pointer" || type == "scroll" || type == "stick" || type == "resize") {
      e.type = type == "pointer"  ? T::PointerMove
               : type == "scroll" ? T::Scroll
               : type == "stick"  ? T::Stick
                                  : T::Resize;
      if (!floats(2)) return fail("expected two numbers");
      // Sizes have their own, narrower range: both sides have to be at least 1 pixel, while
      // positions may be zero or negative.
      if (e.type == T::Resize && !(script_checks::ScreenSideFits(e.x) && script_checks::ScreenSideFits(e.y)))
        return fail("a window size is 1 to " + std::to_string(static_cast<int>(script_checks::kMaxScreenSide)) +
                    " pixels a side");
      if (!script_checks::CoordinateFits(e.x) || !script_checks::CoordinateFits(e.y)) return fail(kTooLarge);
    } else if (type == "accel") {
      e.type = T::Accelerometer;
      if (!floats(3)) return fail("expected three numbers");
      for (float v : {e.x, e.y, e.z})
        if (!script_checks::CoordinateFits(v)) return fail(kTooLarge);
    } else if (type.rfind("touch_", 0) == 0) {
      if (type == "touch_begin")
        e.type = T::TouchBegin;
      else if (type == "touch_move")
        e.type = T::TouchMove;
      else if (type == "touch_end")
        e.type = T::TouchEnd;
      else if (type == "touch_cancel")
        e.type = T::TouchCancel;
      else
        return fail("unknown event '" + Quoted(type) + "'");
      // Touch events keep the finger id in the field that mouse events use for the button.
      if (!(ls >> e.button) || !floats(2)) return fail("expected a finger and two numbers");
      if (e.button < 0 || e.button > script_checks::kMaxFinger) return fail("a finger is 0 to 9");
      if (!script_checks::CoordinateFits(e.x) || !script_checks::CoordinateFits(e.y)) return fail(kTooLarge);
    } else {
      return fail("unknown event '" + Quoted(type) + "'");
    }
    std::string extra;
    // Leftover words are an error, so "5 pointer 10 20 30" is refused instead of losing its third
    // number.
    if (ls >> extra) return fail("unexpected '" + Quoted(extra) + "'");
    parsed.push_back(InputScript::Timed{frame, e});
  }
  // Lines may stand in any frame order, but playback needs them sorted. The sort is stable so that
  // events of one frame keep their order in the text, such as a move before its press.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const InputScript::Timed& a, const InputScript::Timed& b) { return a.frame < b.frame; });
  out.events = std::move(parsed);
  out.hasProfile = hasProfile;
  out.profile = profile;
  return true;
}

std::string Format(DeviceProfile profile, const std::vector<InputScript::Timed>& events) {
  std::string out = "# volarix input script\n";
  out += profile == DeviceProfile::Phone ? "profile phone\n" : "profile desktop\n";
  using T = InputEvent::Type;
  // Each event becomes one line, for example "12 button_down 0", with the arguments in the order
  // Parse reads them.
  for (auto& t : events) {
    const InputEvent& e = t.event;
    out += std::to_string(t.frame) + " " + TypeName(e.type);
    switch (e.type) {
      case T::KeyDown:
      case T::KeyUp: out += std::string(" ") + KeyCodeName(e.key); break;
      case T::ButtonDown:
      case T::ButtonUp: out += " " + std::to_string(e.button); break;
      case T::Accelerometer: out += " " + Num(e.x) + " " + Num(e.y) + " " + Num(e.z); break;
      case T::TouchBegin:
      case T::TouchMove:
      case T::TouchEnd:
      case T::TouchCancel: out += " " + std::to_string(e.button) + " " + Num(e.x) + " " + Num(e.y); break;
      // Pointer, scroll, stick and resize events all take just x and y.
      default: out += " " + Num(e.x) + " " + Num(e.y); break;
    }
    out += "\n";
  }
  return out;
}

}  // namespace input_script
}  // namespace vx
