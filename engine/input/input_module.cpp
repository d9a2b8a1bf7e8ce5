// The input module: one event queue for every source, applied at the start of each frame.
//
// Script format (text, one event per line; '#' starts a comment; blank lines are skipped):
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
#include "engine/input/input_module.h"

#include <cerrno>

#include "engine/input/script_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/sdl_state.h"

namespace vx {

namespace {
InputModule* g_current = nullptr;

bool IsSteerKey(KeyCode k) {
  return k == KeyCode::LeftArrow || k == KeyCode::RightArrow || k == KeyCode::A || k == KeyCode::D;
}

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
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
}  // namespace

// --- InputScript

void InputScript::Add(const InputEvent& e, int at) {
  Timed t{now_ + std::max(0, at), e};
  // Keep the list ordered by frame, insertion order within a frame.
  auto it = std::upper_bound(events_.begin(), events_.end(), t.frame,
                             [](int64_t f, const Timed& x) { return f < x.frame; });
  events_.insert(it, t);
}

void InputScript::PressKey(KeyCode key, int frames, int at) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  Add(e, at);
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
    point(InputEvent::Type::TouchBegin, from, at);
    for (int i = 1; i <= frames; ++i)
      point(InputEvent::Type::TouchMove, from + (to - from) * (static_cast<float>(i) / frames), at + i);
    point(InputEvent::Type::TouchEnd, to, at + frames);
  } else {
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
  while (n < events_.size() && events_[n].frame <= frame) {
    out.push_back(events_[n].event);
    ++n;
  }
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
}

int64_t InputScript::lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

// --- InputModule

InputModule::InputModule() {
  g_current = this;
  // A frame's events go through these lists; room up front keeps frames allocation-free.
  queue_.reserve(64);
  due_.reserve(64);
  if (Engine::Exists()) {
    profile_ = Engine::Get().profile();
    screenW_ = Engine::Get().screenWidth();
    screenH_ = Engine::Get().screenHeight();
  }
}

InputModule::~InputModule() {
  if (g_current == this) g_current = nullptr;
}

InputModule* InputModule::Get() { return g_current; }

void InputModule::Queue(const InputEvent& e) { queue_.push_back(e); }

void InputModule::BeginFrame() {
  ++frame_;
  for (auto& k : keys_) k.down = k.up = false;
  for (auto& b : buttons_) b.down = b.up = false;
  anyDown_ = false;
  pointerDelta_ = Vec2(0);
  scroll_ = Vec2(0);
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }

  due_.clear();
  script_.TakeDue(frame_, due_);
  due_.insert(due_.end(), queue_.begin(), queue_.end());
  queue_.clear();
  for (const InputEvent& e : due_) {
    if (recording_) recorded_.push_back(InputScript::Timed{frame_ - recordStart_, e});
    Apply(e);
  }
  script_.SetNow(frame_ + 1);

  anyHeld_ = false;
  for (auto& k : keys_) anyHeld_ = anyHeld_ || k.held;
  float dt = 0;
  if (Engine::Exists()) {
    const Engine& en = Engine::Get();
    // The clock advances after this phase: headless frames are all one fixed step.
    dt = en.config().headless ? en.config().fixedStep : en.unscaledDeltaTime();
    if (dt <= 0) dt = en.config().fixedStep;
  }
  UpdateAxes(dt);
  UpdateTilt(dt);
}

void InputModule::OnApplicationPause(bool paused) {
  if (!paused) return;
  // Keys released while the app was away never arrive: let go of everything.
  for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i)
    if (keys_[i].held) {
      InputEvent e;
      e.type = InputEvent::Type::KeyUp;
      e.key = static_cast<KeyCode>(i);
      Queue(e);
    }
  for (int b = 0; b < 3; ++b)
    if (buttons_[b].held && pointerFinger_ < 0) {
      InputEvent e;
      e.type = InputEvent::Type::ButtonUp;
      e.button = b;
      Queue(e);
    }
  for (auto& t : touches_) {
    InputEvent e;
    e.type = InputEvent::Type::TouchCancel;
    e.button = t.fingerId;
    e.x = t.position.x;
    e.y = t.position.y;
    Queue(e);
  }
}

void InputModule::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  auto press = [](ButtonState& s, bool down) {
    if (down && !s.held) {
      s.held = true;
      s.down = true;
    } else if (!down && s.held) {
      s.held = false;
      s.up = true;
    }
  };
  auto movePointer = [this](Vec2 p) {
    pointerDelta_ += p - pointer_;
    pointer_ = p;
  };
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp: {
      int k = static_cast<int>(e.key);
      if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) return;
      bool wasDown = keys_[k].down;
      press(keys_[k], e.type == T::KeyDown);
      if (keys_[k].down && !wasDown) anyDown_ = true;
      if (e.type == T::KeyDown && IsSteerKey(e.key)) tiltSource_ = TiltSource::Keys;
      break;
    }
    case T::ButtonDown:
    case T::ButtonUp:
      if (e.button < 0 || e.button > 2) return;
      press(buttons_[e.button], e.type == T::ButtonDown);
      break;
    case T::PointerMove: {
      Vec2 p(e.x, e.y);
      if (std::fabs(p.x - pointer_.x) >= 4 && !buttons_[0].held) {
        if (tiltSource_ != TiltSource::Pointer && lastPointerX_ >= 0) tiltSource_ = TiltSource::Pointer;
      }
      lastPointerX_ = p.x;
      movePointer(p);
      break;
    }
    case T::Scroll: scroll_ += Vec2(e.x, e.y); break;
    case T::TouchBegin: {
      Touch t;
      t.fingerId = e.button;
      t.position = Vec2(e.x, e.y);
      t.phase = TouchPhase::Began;
      touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                    [&](const Touch& o) { return o.fingerId == e.button; }),
                     touches_.end());
      touches_.push_back(t);
      if (pointerFinger_ < 0) {
        pointerFinger_ = e.button;
        movePointer(t.position);
        press(buttons_[0], true);
      }
      break;
    }
    case T::TouchMove: {
      for (auto& t : touches_)
        if (t.fingerId == e.button) {
          Vec2 p(e.x, e.y);
          t.deltaPosition += p - t.position;
          t.position = p;
          if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
        }
      if (e.button == pointerFinger_) movePointer(Vec2(e.x, e.y));
      break;
    }
    case T::TouchEnd:
    case T::TouchCancel: {
      for (auto& t : touches_)
        if (t.fingerId == e.button) {
          Vec2 p(e.x, e.y);
          t.deltaPosition += p - t.position;
          t.position = p;
          t.phase = e.type == T::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        }
      if (e.button == pointerFinger_) {
        movePointer(Vec2(e.x, e.y));
        press(buttons_[0], false);
        pointerFinger_ = -1;
      }
      break;
    }
    case T::Accelerometer:
      sensor_ = Vec3(e.x, e.y, e.z);
      hasSensor_ = true;
      break;
    case T::Stick:
      if (std::fabs(e.x) > 0.2f && std::fabs(stick_.x) <= 0.2f) tiltSource_ = TiltSource::Stick;
      stick_ = Vec2(e.x, e.y);
      break;
    case T::Resize:
      screenW_ = static_cast<int>(e.x);
      screenH_ = static_cast<int>(e.y);
      break;
  }
}

void InputModule::UpdateAxes(float dt) {
  auto held = [this](KeyCode k) { return keys_[static_cast<int>(k)].held; };
  auto step = [dt](float& value, float raw) {
    constexpr float kSensitivity = 3, kGravity = 3;
    if (raw != 0) {
      // Snap: turning round starts from the middle.
      if (value != 0 && (raw > 0) != (value > 0)) value = 0;
      value = math::MoveTowards(value, raw, kSensitivity * dt);
    } else {
      value = math::MoveTowards(value, 0, kGravity * dt);
    }
  };
  float h = (held(KeyCode::RightArrow) || held(KeyCode::D) ? 1.0f : 0.0f) -
            (held(KeyCode::LeftArrow) || held(KeyCode::A) ? 1.0f : 0.0f);
  float v = (held(KeyCode::UpArrow) || held(KeyCode::W) ? 1.0f : 0.0f) -
            (held(KeyCode::DownArrow) || held(KeyCode::S) ? 1.0f : 0.0f);
  step(horizontal_, h);
  step(vertical_, v);
}

float InputModule::Axis(std::string_view name, bool raw) const {
  constexpr float kStickDead = 0.19f;
  auto held = [this](KeyCode k) { return keys_[static_cast<int>(k)].held; };
  auto withStick = [&](float keys, float stick) {
    float s = std::fabs(stick) > kStickDead ? stick : 0.0f;
    return std::fabs(s) > std::fabs(keys) ? s : keys;
  };
  if (name == "Horizontal") {
    float keys = raw ? (held(KeyCode::RightArrow) || held(KeyCode::D) ? 1.0f : 0.0f) -
                           (held(KeyCode::LeftArrow) || held(KeyCode::A) ? 1.0f : 0.0f)
                     : horizontal_;
    return withStick(keys, stick_.x);
  }
  if (name == "Vertical") {
    float keys = raw ? (held(KeyCode::UpArrow) || held(KeyCode::W) ? 1.0f : 0.0f) -
                           (held(KeyCode::DownArrow) || held(KeyCode::S) ? 1.0f : 0.0f)
                     : vertical_;
    return withStick(keys, stick_.y);
  }
  // Pointer movement in pixels and wheel notches, scaled to the usual axis ranges.
  if (name == "Mouse X") return pointerDelta_.x * 0.1f;
  if (name == "Mouse Y") return pointerDelta_.y * 0.1f;
  if (name == "Mouse ScrollWheel") return scroll_.y * 0.1f;
  if (!warnedAxis_) {
    warnedAxis_ = true;
    Log("Input axis " + std::string(name) + " is not set up");
  }
  return 0;
}

void InputModule::UpdateTilt(float dt) {
  if (hasSensor_) {
    acceleration_ = sensor_;
    return;
  }
  if (profile_ != DeviceProfile::Phone) {
    acceleration_ = Vec3(0, 0, -1);
    return;
  }
  float target = 0;
  switch (tiltSource_) {
    case TiltSource::Keys: {
      auto held = [this](KeyCode k) { return keys_[static_cast<int>(k)].held; };
      target = ((held(KeyCode::RightArrow) || held(KeyCode::D) ? 1.0f : 0.0f) -
                (held(KeyCode::LeftArrow) || held(KeyCode::A) ? 1.0f : 0.0f)) *
               maxEmulatedTilt;
      break;
    }
    case TiltSource::Stick: target = math::Clamp(stick_.x, -1.0f, 1.0f) * maxEmulatedTilt; break;
    case TiltSource::Pointer: {
      int w = screenW_ > 0 ? screenW_ : (Engine::Exists() ? Engine::Get().screenWidth() : 0);
      if (w > 0) target = math::Clamp(pointer_.x / static_cast<float>(w) * 2 - 1, -1.0f, 1.0f) * maxEmulatedTilt;
      break;
    }
    case TiltSource::None: break;
  }
  tilt_ = math::SmoothDamp(tilt_, target, tiltVelocity_, std::max(1e-3f, tiltSmoothTime), 1e9f, dt);
  if (std::fabs(tilt_ - target) < 1e-5f && std::fabs(tiltVelocity_) < 1e-4f) {
    tilt_ = target;
    tiltVelocity_ = 0;
  }
  float x = math::Clamp(tilt_, -1.0f, 1.0f);
  acceleration_ = Vec3(x, 0, -std::sqrt(std::max(0.0f, 1 - x * x)));
}

// --- scripts

bool InputModule::LoadScriptText(std::string_view text, std::string* error) {
  std::vector<InputScript::Timed> parsed;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  bool hasProfile = false;
  DeviceProfile profile = profile_;
  using script_checks::Quoted;
  const std::string kTooLarge = "a position or reading beyond a million";
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string first;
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
    errno = 0;
    long long frame = std::strtoll(first.c_str(), &end, 10);
    if (!end || *end || frame < 0 || errno == ERANGE) return fail("expected a frame number, got '" + Quoted(first) + "'");
    if (!script_checks::FrameFits(frame))
      return fail("frame " + first + " is beyond the last frame a replay can hold (" +
                  std::to_string(script_checks::kMaxFrame) + ")");
    std::string type;
    if (!(ls >> type)) return fail("missing event");
    InputEvent e;
    using T = InputEvent::Type;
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
      e.type = type == "pointer" ? T::PointerMove : type == "scroll" ? T::Scroll : type == "stick" ? T::Stick : T::Resize;
      if (!floats(2)) return fail("expected two numbers");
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
      if (!(ls >> e.button) || !floats(2)) return fail("expected a finger and two numbers");
      if (e.button < 0 || e.button > script_checks::kMaxFinger) return fail("a finger is 0 to 9");
      if (!script_checks::CoordinateFits(e.x) || !script_checks::CoordinateFits(e.y)) return fail(kTooLarge);
    } else {
      return fail("unknown event '" + Quoted(type) + "'");
    }
    std::string extra;
    if (ls >> extra) return fail("unexpected '" + Quoted(extra) + "'");
    parsed.push_back(InputScript::Timed{frame, e});
  }
  if (hasProfile) profile_ = profile;
  // Frame 0 of the script is the next frame.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const InputScript::Timed& a, const InputScript::Timed& b) { return a.frame < b.frame; });
  for (auto& t : parsed) script_.Add(t.event, static_cast<int>(t.frame));
  return true;
}

bool InputModule::LoadScript(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string err;
  if (!LoadScriptText(ss.str(), &err)) {
    if (error) *error = path + ": " + err;
    return false;
  }
  return true;
}

void InputModule::StartRecording() {
  recorded_.clear();
  recording_ = true;
  recordStart_ = frame_ + 1;
}

void InputModule::StopRecording() { recording_ = false; }

std::string InputModule::RecordingText() const {
  std::string out = "# volarix input script\n";
  out += profile_ == DeviceProfile::Phone ? "profile phone\n" : "profile desktop\n";
  using T = InputEvent::Type;
  for (auto& t : recorded_) {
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
      default: out += " " + Num(e.x) + " " + Num(e.y); break;
    }
    out += "\n";
  }
  return out;
}

bool InputModule::SaveRecording(const std::string& path, std::string* error) const {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      if (error) *error = "cannot write " + path;
      return false;
    }
    out << RecordingText();
    if (!out.flush()) {
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

InputModule* InstallInput(Engine& engine) {
  if (auto* m = engine.GetModule<InputModule>()) return m;
  auto m = std::make_unique<InputModule>();
  InputModule* raw = m.get();
  engine.AddModule(std::move(m));
  // With a window up, SDL is running: open the controllers and the accelerometer now.
  if (raw->SdlVideoRunning()) raw->OpenSdlDevices();
  return raw;
}

}  // namespace vx
