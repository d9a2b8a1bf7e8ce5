// The input module: one event queue for every source, applied at the start of each frame.
// The script format is in input_script.h, recording in input_recording.h, the SDL back end
// in input_sdl.cpp.
#include "engine/input/input_module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/input/sdl_state.h"

namespace vx {

namespace {
// Doesn't own the module. The constructor sets it and the destructor clears it; the engine holds
// the module itself.
InputModule* g_current = nullptr;
}  // namespace

// --- InputModule

InputModule::InputModule() {
  g_current = this;
  // A frame's events go through these lists; room up front keeps frames allocation-free.
  queue_.reserve(64);
  due_.reserve(64);
  // A module can be built without an engine; it then keeps the Desktop profile and a screen size
  // of 0.
  if (Engine::Exists()) {
    profile_ = Engine::Get().profile();
    screenW_ = Engine::Get().screenWidth();
    screenH_ = Engine::Get().screenHeight();
  }
}

InputModule::~InputModule() {
  // If a later module has taken over, destroying this one must leave that pointer alone.
  if (g_current == this) g_current = nullptr;
}

InputModule* InputModule::Get() { return g_current; }

// Changes no visible state by itself: the event waits for the next BeginFrame and keeps its place
// in the order of arrival.
void InputModule::Queue(const InputEvent& e) { queue_.push_back(e); }

// Runs one frame of input: clears what lasted a single frame, gathers the due events, applies them
// in order, then derives the axes and the tilt. The clearing must come before Apply, which sets
// the same flags and sums again, and the derived values must come last, since they read the new
// key, stick and pointer state.
void InputModule::BeginFrame() {
  ++frame_;
  for (auto& k : keys_) k.down = k.up = false;
  for (auto& b : buttons_) b.down = b.up = false;
  anyDown_ = false;
  pointerDelta_ = Vec2(0);
  scroll_ = Vec2(0);
  // Finished touches stayed listed for the frame in which they ended so the game could see that
  // phase; now they go.
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches_.end());
  for (auto& t : touches_) {
    // Remaining touches count as still until a TouchMove applied below turns them to Moved.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }

  due_.clear();
  // Script events go in ahead of the device's, so when both concern the same key in one frame, the
  // device's event is applied last.
  script_.TakeDue(frame_, due_);
  due_.insert(due_.end(), queue_.begin(), queue_.end());
  queue_.clear();
  for (const InputEvent& e : due_) {
    // Recording sits after the merge, so the recorder is handed scripted events as well as device
    // events, with the frame they were applied in.
    recorder_.Record(frame_, e);
    Apply(e);
  }
  // This frame's events have already been taken, so the script is given the number of the coming
  // one.
  script_.SetNow(frame_ + 1);

  // Covers keys only, not mouse buttons. It is worked out after all events, so a key tapped within
  // the frame sets anyDown_ but not this.
  anyHeld_ = false;
  for (auto& k : keys_) anyHeld_ = anyHeld_ || k.held;
  float dt = 0;
  if (Engine::Exists()) {
    const Engine& en = Engine::Get();
    // The clock advances after this phase: headless frames are all one fixed step.
    dt = en.config().headless ? en.config().fixedStep : en.unscaledDeltaTime();
    // A time step of zero or less would leave the smoothed values stuck, so one fixed step stands
    // in.
    if (dt <= 0) dt = en.config().fixedStep;
  }
  UpdateAxes(dt);
  UpdateTilt(dt);
}

// Releases are queued rather than written into the state, so the game sees ordinary "up" flags at
// the next BeginFrame and the recorder gets them too.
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
  // While a finger drives the pointer no ButtonUp is queued; the cancel queued for that touch
  // below releases button 0.
  for (int b = 0; b < 3; ++b)
    if (buttons_[b].held && pointerFinger_ < 0) {
      InputEvent e;
      e.type = InputEvent::Type::ButtonUp;
      e.button = b;
      Queue(e);
    }
  // The cancel carries the touch's last position, so it adds no movement.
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
  // Only a change of state sets a flag, so a repeated KeyDown for a held key gives no second
  // "down". Neither flag is cleared here, so a press and release in one frame leave both set.
  auto press = [](ButtonState& s, bool down) {
    if (down && !s.held) {
      s.held = true;
      s.down = true;
    } else if (!down && s.held) {
      s.held = false;
      s.up = true;
    }
  };
  // Adds up the frame's moves: going from x 100 to 104 and then to 110 leaves a delta of 10.
  auto movePointer = [this](Vec2 p) {
    pointerDelta_ += p - pointer_;
    pointer_ = p;
  };
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp: {
      int k = static_cast<int>(e.key);
      // The code indexes keys_, so None and values outside the enum are dropped.
      if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) return;
      bool wasDown = keys_[k].down;
      press(keys_[k], e.type == T::KeyDown);
      if (keys_[k].down && !wasDown) anyDown_ = true;
      // Pressing a steering key, as currently bound, makes the keys drive the emulated tilt. A
      // release leaves them in charge, so the tilt eases back to level instead of following the
      // pointer.
      if (e.type == T::KeyDown && (bindings_.IsBound(Action::Left, e.key) || bindings_.IsBound(Action::Right, e.key)))
        tiltSource_ = TiltSource::Keys;
      break;
    }
    case T::ButtonDown:
    case T::ButtonUp:
      if (e.button < 0 || e.button > 2) return;
      press(buttons_[e.button], e.type == T::ButtonDown);
      break;
    case T::PointerMove: {
      Vec2 p(e.x, e.y);
      // The pointer takes over the tilt only on a sideways move of at least 4 pixels in one event
      // with button 0 up: from x 300, 303 changes nothing and 304 switches. Small moves don't add
      // up, because pointer_ follows each one. lastPointerX_ starts at -1, so the first move only
      // sets a position.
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
      // A finger id that begins again without having ended replaces its old entry, keeping one
      // touch per id.
      touches_.erase(
          std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& o) { return o.fingerId == e.button; }),
          touches_.end());
      touches_.push_back(t);
      // The first finger down acts as mouse and button 0. When it lifts, fingers already down
      // don't inherit the role; the next TouchBegin does.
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
          // A touch that began this frame keeps Began even if it also moved, so the game doesn't
          // miss its start; the movement still shows in deltaPosition.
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
      // Only the finger driving the pointer releases button 0. Setting -1 frees the role for a
      // later touch.
      if (e.button == pointerFinger_) {
        movePointer(Vec2(e.x, e.y));
        press(buttons_[0], false);
        pointerFinger_ = -1;
      }
      break;
    }
    case T::Accelerometer:
      sensor_ = Vec3(e.x, e.y, e.z);
      // With this set, UpdateTilt takes the sensor's readings and skips the emulation, whatever
      // the profile.
      hasSensor_ = true;
      break;
    case T::Stick:
      // The stick takes over the tilt only as it crosses 0.2: going from 0.1 to 0.5 switches, 0.5
      // to 0.6 doesn't. A stick held over therefore can't take the tilt back from a key pressed
      // later.
      if (std::fabs(e.x) > 0.2f && std::fabs(stick_.x) <= 0.2f) tiltSource_ = TiltSource::Stick;
      stick_ = Vec2(e.x, e.y);
      break;
    case T::Resize:
      screenW_ = static_cast<int>(e.x);
      screenH_ = static_cast<int>(e.y);
      break;
  }
}

// Both directions held cancel out to 0, and two held keys of one action count once.
float InputModule::KeyAxis(Action negative, Action positive) const {
  auto held = [this](Action a) {
    for (KeyCode k : bindings_.Keys(a))
      if (keys_[static_cast<int>(k)].held) return true;
    return false;
  };
  return (held(positive) ? 1.0f : 0.0f) - (held(negative) ? 1.0f : 0.0f);
}

// Moves the key axes by 3 units a second: at 60 frames a second that is 0.05 a frame, so a held
// key takes about 20 frames to reach 1 and as long to fall back. Turning from -0.6 to the right
// starts at 0 and reaches 0.05 in the same frame.
void InputModule::UpdateAxes(float dt) {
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
  step(horizontal_, KeyAxis(Action::Left, Action::Right));
  step(vertical_, KeyAxis(Action::Dive, Action::Climb));
}

float InputModule::Axis(std::string_view name, bool raw) const {
  constexpr float kStickDead = 0.19f;
  // The larger deflection wins and a tie goes to the keys: keys at 0.3 with the stick at -0.5 give
  // -0.5. Stick values inside the dead zone count as 0; those beyond it are used unscaled and
  // unsmoothed, even when raw is false.
  auto withStick = [&](float keys, float stick) {
    float s = std::fabs(stick) > kStickDead ? stick : 0.0f;
    return std::fabs(s) > std::fabs(keys) ? s : keys;
  };
  if (name == "Horizontal") return withStick(raw ? KeyAxis(Action::Left, Action::Right) : horizontal_, stick_.x);
  if (name == "Vertical") return withStick(raw ? KeyAxis(Action::Dive, Action::Climb) : vertical_, stick_.y);
  // Pointer movement in pixels and wheel notches, scaled to the usual axis ranges.
  if (name == "Mouse X") return pointerDelta_.x * 0.1f;
  if (name == "Mouse Y") return pointerDelta_.y * 0.1f;
  if (name == "Mouse ScrollWheel") return scroll_.y * 0.1f;
  // One flag serves all names, so a module logs only the first unknown axis it is asked for. It is
  // mutable because this method is const.
  if (!warnedAxis_) {
    warnedAxis_ = true;
    Log("Input axis " + std::string(name) + " is not set up");
  }
  return 0;
}

// A real sensor reading comes first, under any profile; without one, only the Phone profile
// emulates a tilt and the others read as lying flat.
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
    case TiltSource::Keys: target = KeyAxis(Action::Left, Action::Right) * maxEmulatedTilt; break;
    case TiltSource::Stick: target = math::Clamp(stick_.x, -1.0f, 1.0f) * maxEmulatedTilt; break;
    case TiltSource::Pointer: {
      int w = screenW_ > 0 ? screenW_ : (Engine::Exists() ? Engine::Get().screenWidth() : 0);
      // Maps the screen's width to -1..1 with the middle level: x 960 on a width of 1280 gives
      // 0.5, which is 0.3 g at the default maximum. With no known width the target stays 0.
      if (w > 0) target = math::Clamp(pointer_.x / static_cast<float>(w) * 2 - 1, -1.0f, 1.0f) * maxEmulatedTilt;
      break;
    }
    case TiltSource::None: break;
  }
  // tiltSmoothTime is a public setting and may be 0, so a small floor keeps the time positive.
  tilt_ = math::SmoothDamp(tilt_, target, tiltVelocity_, std::max(1e-3f, tiltSmoothTime), 1e9f, dt);
  // Ends the easing exactly on the target. The speed must be small too, or a tilt merely passing
  // through the target would be stopped there.
  if (std::fabs(tilt_ - target) < 1e-5f && std::fabs(tiltVelocity_) < 1e-4f) {
    tilt_ = target;
    tiltVelocity_ = 0;
  }
  // Builds a vector of length 1, as gravity alone would give: x 0.6 makes z -0.8. The clamp
  // matters because maxEmulatedTilt can be set above 1.
  float x = math::Clamp(tilt_, -1.0f, 1.0f);
  acceleration_ = Vec3(x, 0, -std::sqrt(std::max(0.0f, 1 - x * x)));
}

// --- scripts

bool InputModule::LoadScriptText(std::string_view text, std::string* error) {
  // Parsing goes into a local first, so a script with an error leaves the profile and the
  // scheduled events as they were.
  input_script::Parsed parsed;
  if (!input_script::Parse(text, parsed, error)) return false;
  if (parsed.hasProfile) profile_ = parsed.profile;
  // Frame 0 of the script is the next frame.
  for (auto& t : parsed.events) script_.Add(t.event, static_cast<int>(t.frame));
  return true;
}

bool InputModule::LoadScript(const std::string& path, std::string* error) {
  std::string text;
  std::string why;
  if (!ReadScriptFile(path, text, why)) {
    if (error) *error = why;
    return false;
  }
  std::string err;
  if (!LoadScriptText(text, &err)) {
    // Parse errors don't know the file, so its path is put in front; ReadScriptFile's messages
    // already name it.
    if (error) *error = path + ": " + err;
    return false;
  }
  return true;
}

// Only a regular file, and at most kMaxScriptBytes of it: a FIFO would block the start for
// ever, /dev/zero would fill the memory, a folder would play nothing.
bool InputModule::ReadScriptFile(const std::string& path, std::string& text, std::string& why) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The checks use fstat on the
  // open descriptor, so they concern the very file that is read, even if the path is replaced
  // meanwhile.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Failures from here on clear ok instead of returning, so the descriptor is closed on every
  // path.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    why = "cannot read " + path + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = path + " is " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file (a pipe or a device)") +
          "; an input script must be a file";
    ok = false;
  } else if (st.st_size > kMaxScriptBytes) {
    why = path + " is " + std::to_string(st.st_size / (1024 * 1024)) + " MiB; an input script may be at most " +
          std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
    ok = false;
  }
  // Read in pieces, never past the cap (the file may grow meanwhile).
  char buf[64 * 1024];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before it got any data; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read " + path + ": " + std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (text.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxScriptBytes)) {
      why = path + " grew past " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
            " MiB while it was read; an input script may be at most that";
      ok = false;
    } else {
      // Appends without clearing, so the caller passes an empty string. After a failure it may
      // hold part of the file.
      text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

// The current frame's events have already been applied, so recording starts from the next one,
// which is also where LoadScriptText puts a script's frame 0.
void InputModule::StartRecording() { recorder_.Start(frame_ + 1); }

void InputModule::StopRecording() { recorder_.Stop(); }

// Uses the profile in force when the text is made, not the one from when recording began.
std::string InputModule::RecordingText() const { return recorder_.Text(profile_); }

bool InputModule::SaveRecording(const std::string& path, std::string* error) const {
  return recorder_.Save(path, profile_, error);
}

// The raw pointer is taken before the move, since the engine owns the module afterwards.
// Constructing it already makes it the one Get() returns.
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
