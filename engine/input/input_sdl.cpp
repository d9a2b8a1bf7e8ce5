// SDL back end: turns SDL events into input events. The render module owns the window and
// pumps SDL's events; it hands each one to OnPlatformEvent (the native record is an SDL_Event).
#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/input/sdl_state.h"

namespace vx {

namespace {

// The SDL record of a platform event from the window's pump.
const SDL_Event& SdlEventOf(const PlatformEvent& pe) { return *static_cast<const SDL_Event*>(pe.native); }

// Relies on three runs being contiguous and in the same order in both enums: letters, digits and
// F1 to F12. SDLK_c is 2 past SDLK_a, so it becomes KeyCode::A + 2. Reordering those parts of
// KeyCode would silently remap keys. Everything else goes through the switch, and an unlisted key
// gives None, which OnSdlKey drops.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_RGUI: return KeyCode::RightCommand;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_PAUSE: return KeyCode::Pause;
    default: return KeyCode::None;
  }
}

// The keys a controller button stands for: the menus' key (the D-pad's arrows, A as Space
// to press, B and Back as Escape, Start as Pause), and the first key of the button's action
// in flight when the player has given that action another key. The menus' key goes along only
// while no other action has it, so a rebound key never does two things (Escape, the back key,
// always goes).
struct ButtonKeys {
  // Slot 0 is for the menus' key and slot 1 for the rebound key. Either may stay None, so a reader
  // must skip None instead of stopping at it.
  KeyCode keys[2] = {KeyCode::None, KeyCode::None};
};
// With Left bound only to A and LeftArrow bound to nothing, D-pad left gives {LeftArrow, A}. If
// LeftArrow is bound to Fire instead, slot 0 stays None and only A is sent. B and Back have no
// action, so they give Escape alone; an unlisted button gives two Nones.
ButtonKeys MapControllerButton(Uint8 b, const KeyBindings& bindings) {
  Action action = Action::Count;
  KeyCode menuKey = KeyCode::None;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: action = Action::Left, menuKey = KeyCode::LeftArrow; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: action = Action::Right, menuKey = KeyCode::RightArrow; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: action = Action::Climb, menuKey = KeyCode::UpArrow; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: action = Action::Dive, menuKey = KeyCode::DownArrow; break;
    case SDL_CONTROLLER_BUTTON_A: action = Action::Fire, menuKey = KeyCode::Space; break;  // fire, press
    case SDL_CONTROLLER_BUTTON_START: action = Action::Pause, menuKey = KeyCode::Pause; break;  // pause, press
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: menuKey = KeyCode::Escape; break;  // the back key
    default: break;
  }
  ButtonKeys out;
  // Action::Count stands for "no action" here, both for a key nobody has bound and for a button
  // without an action.
  const Action menuKeyDoes = bindings.ActionOf(menuKey);
  if (menuKey == KeyCode::Escape || menuKeyDoes == Action::Count || menuKeyDoes == action) out.keys[0] = menuKey;
  // When the action's own bindings include the menus' key, slot 0 already triggers it, so a second
  // key would press the same action twice.
  if (action != Action::Count && !bindings.Keys(action).empty() && !bindings.IsBound(action, menuKey))
    out.keys[1] = bindings.Keys(action)[0];
  return out;
}

// The left stick changes band past this deflection and lets go below the second.
constexpr float kStickBandOn = 0.6f, kStickBandOff = 0.35f;

}  // namespace

// Closes what is still in the lists. A controller unplugged earlier has been taken out by
// OnSdlController, so no handle is closed twice.
InputModule::SdlState::~SdlState() {
  for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
  for (SDL_Sensor* s : sensors) SDL_SensorClose(s);
}

// Returns the number of mappings SDL added, or -1 with the reason in *error. The controller
// subsystem is started on demand, so this may be called before any device has been opened.
int InputModule::AddControllerMappings(std::string_view text, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("SDL game controllers: ") + SDL_GetError();
    return -1;
  }
  // The stream reads `text` in place without copying it. That is enough because it is consumed
  // before this method returns, and the 1 passed below makes SDL close the stream itself, even on
  // failure.
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  int n = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
  if (n < 0 && error) *error = SDL_GetError();
  if (n >= 0) OpenSdlDevices();  // a joystick that just got a mapping is a controller now
  return n;
}

// Same contract as AddControllerMappings, with the path named in the error when the file can't be
// read.
int InputModule::AddControllerMappingsFromFile(const std::string& path, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("SDL game controllers: ") + SDL_GetError();
    return -1;
  }
  int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
  if (n < 0 && error) *error = "cannot read controller mappings from " + path + ": " + SDL_GetError();
  if (n >= 0) OpenSdlDevices();
  return n;
}

// Names come in the order the controllers were opened. The list is empty until the SDL state
// exists.
std::vector<std::string> InputModule::ControllerNames() const {
  std::vector<std::string> names;
  if (sdl_)
    for (SDL_GameController* c : sdl_->controllers) {
      const char* n = SDL_GameControllerName(c);
      names.push_back(n ? n : "unnamed");
    }
  return names;
}

// The two strengths are clamped separately and then multiplied, so rumbleStrength can only weaken
// the request: 0.5 at a setting of 0.5 is 0.25, or level 16383 of 65535. Both motors of each open
// controller get that level. A zero result returns early and so does not stop a rumble already
// running.
void InputModule::Rumble(float strength, int ms) {
  if (!sdl_ || ms <= 0) return;
  float s = math::Clamp(strength, 0.0f, 1.0f) * math::Clamp(rumbleStrength, 0.0f, 1.0f);
  if (s <= 0) return;
  auto level = static_cast<Uint16>(s * 65535.0f);
  for (SDL_GameController* c : sdl_->controllers) SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(ms));
}

bool InputModule::SdlVideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Opens the controllers and accelerometers that aren't open yet. Repeating it is harmless, which
// is why it can run after each new mapping and each device-added event. False means a subsystem
// failed to start; the other one's devices are still opened.
bool InputModule::OpenSdlDevices() {
  if (!sdl_) sdl_ = std::make_unique<SdlState>();
  bool ok = true;
  // SDL counts subsystem starts, so the WasInit test keeps repeated calls from raising the count.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) ok = false;
  if (!SDL_WasInit(SDL_INIT_SENSOR) && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) ok = false;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) {
        // The loop index is only a position in the current device list and can shift as devices
        // come and go. The instance id stays with a connected device, so it is what tells whether
        // this one is already open.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (!SDL_GameControllerFromInstanceID(id))
          if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            sdl_->controllers.push_back(c);
            const char* name = SDL_GameControllerName(c);
            Log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
          }
      }
  if (SDL_WasInit(SDL_INIT_SENSOR))
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && !SDL_SensorFromInstanceID(SDL_SensorGetDeviceInstanceID(i)))
        if (SDL_Sensor* s = SDL_SensorOpen(i)) sdl_->sensors.push_back(s);
  return ok;
}

// Routes by event type, and the handlers depend on this grouping: OnSdlMouse treats what it
// doesn't list as a wheel event, and OnSdlController as a button. A type added to a group here
// needs its own case there.
void InputModule::OnPlatformEvent(const PlatformEvent& pe) {
  if (!pe.native) return;
  // The finger and controller handlers dereference sdl_ without testing it, so it must exist
  // before they are called.
  if (!sdl_) sdl_ = std::make_unique<SdlState>();
  switch (SdlEventOf(pe).type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnSdlKey(pe); return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: OnSdlMouse(pe); return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: OnSdlFinger(pe); return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: OnSdlController(pe); return;
    case SDL_SENSORUPDATE: OnSdlSensor(pe); return;
    case SDL_WINDOWEVENT: OnSdlWindow(pe); return;
    default: return;
  }
}

// Scales window units to drawable pixels, which differ on high-density displays, then flips y. In
// an 800x600 window with a 1600x1200 drawable, (100, 50) becomes (200, 1100).
Vec2 InputModule::WindowToPixels(uint32_t windowId, float x, float y) const {
  // SDL's window coordinates have y down; ours are pixels with y up.
  int ww = 0, wh = 0, pw = 0, ph = 0;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &pw, &ph);
  }
  // With no such window or an empty size, the module's own screen size is used at scale 1. The
  // floor of 1 keeps the divisions below from dividing by zero.
  if (ww <= 0 || wh <= 0) {
    ww = pw = screenW_ > 0 ? screenW_ : 1;
    wh = ph = screenH_ > 0 ? screenH_ : 1;
  }
  // An unknown drawable size counts as equal to the window's, so only the y flip remains.
  if (pw <= 0 || ph <= 0) {
    pw = ww;
    ph = wh;
  }
  float sx = static_cast<float>(pw) / static_cast<float>(ww), sy = static_cast<float>(ph) / static_cast<float>(wh);
  return Vec2(x * sx, static_cast<float>(ph) - y * sy);
}

// Auto-repeat is dropped, so a held key gives one KeyDown until it is released. Keys that MapKey
// doesn't know are ignored.
void InputModule::OnSdlKey(const PlatformEvent& pe) {
  const SDL_Event& ev = SdlEventOf(pe);
  if (ev.key.repeat) return;
  InputEvent e;
  e.key = MapKey(ev.key.keysym.sym);
  if (e.key == KeyCode::None) return;
  e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
  Queue(e);
}

void InputModule::OnSdlMouse(const PlatformEvent& pe) {
  const SDL_Event& ev = SdlEventOf(pe);
  using T = InputEvent::Type;
  InputEvent e;
  switch (ev.type) {
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as fingers
      Vec2 p = WindowToPixels(ev.motion.windowID, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      e.type = T::PointerMove;
      e.x = p.x;
      e.y = p.y;
      Queue(e);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
              : ev.button.button == SDL_BUTTON_RIGHT  ? 1
              : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                      : -1;
      // Extra buttons are dropped, which keeps the button within the 0..2 that InputEvent allows.
      if (b < 0) return;
      // A button event carries no position of its own, so the pointer is moved to the click first.
      // Queued the other way round, the press would apply at the previous pointer position.
      Vec2 p = WindowToPixels(ev.button.windowID, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      e.type = T::PointerMove;
      e.x = p.x;
      e.y = p.y;
      Queue(e);
      // Clears the coordinates left over from the pointer move before the object is reused.
      e = InputEvent{};
      e.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::ButtonDown : T::ButtonUp;
      e.button = b;
      Queue(e);
      return;
    }
    default: {  // SDL_MOUSEWHEEL
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
      // With flipped ("natural") scrolling SDL reports the opposite sign; multiplying by -1
      // restores the usual direction.
      float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      e.type = T::Scroll;
      e.x = static_cast<float>(ev.wheel.x) * flip;
      e.y = static_cast<float>(ev.wheel.y) * flip;
      Queue(e);
      return;
    }
  }
}

// Gives SDL's arbitrary finger ids small, stable numbers. If fingers 0 and 1 are down and 0 lifts,
// the next touch becomes 0 while the other stays 1.
void InputModule::OnSdlFinger(const PlatformEvent& pe) {
  const SDL_Event& ev = SdlEventOf(pe);
  using T = InputEvent::Type;
  SdlState& st = *sdl_;
  // The finger's slot: the one it has, else (when it comes down) the first free one.
  int slot = -1;
  for (size_t i = 0; i < st.fingers.size() && slot < 0; ++i)
    if (st.fingerUsed[i] && st.fingers[i] == ev.tfinger.fingerId) slot = static_cast<int>(i);
  if (slot < 0 && ev.type == SDL_FINGERDOWN) {
    for (size_t i = 0; i < st.fingers.size() && slot < 0; ++i)
      if (!st.fingerUsed[i]) {
        st.fingers[i] = ev.tfinger.fingerId;
        st.fingerUsed[i] = true;
        slot = static_cast<int>(i);
      }
    if (slot < 0) {
      st.fingers.push_back(ev.tfinger.fingerId);
      st.fingerUsed.push_back(true);
      slot = static_cast<int>(st.fingers.size()) - 1;
    }
  }
  // A move or lift of a finger that never came down here has no slot and is ignored.
  if (slot < 0) return;
  float w = static_cast<float>(screenW_ > 0 ? screenW_ : 1), h = static_cast<float>(screenH_ > 0 ? screenH_ : 1);
  InputEvent e;
  e.type = ev.type == SDL_FINGERDOWN ? T::TouchBegin : ev.type == SDL_FINGERUP ? T::TouchEnd : T::TouchMove;
  e.button = slot;
  // SDL gives finger positions as fractions of the window with y down. On a screen 800 pixels
  // high, y = 0.25 becomes 600.
  e.x = ev.tfinger.x * w;
  e.y = (1.0f - ev.tfinger.y) * h;
  Queue(e);
  // The slot is only marked free, not erased, since erasing would renumber the fingers after it.
  if (ev.type == SDL_FINGERUP) st.fingerUsed[static_cast<size_t>(slot)] = false;
}

void InputModule::OnSdlController(const PlatformEvent& pe) {
  const SDL_Event& ev = SdlEventOf(pe);
  using T = InputEvent::Type;
  SdlState& st = *sdl_;
  InputEvent e;
  // Lets go of the climb or dive key a stick held down.
  auto releaseStickBand = [&] {
    InputEvent up;
    up.type = T::KeyUp;
    up.key = st.stickBandKey;
    Queue(up);
  };
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: OpenSdlDevices(); return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.cdevice.which);
      if (c) {
        const char* name = SDL_GameControllerName(c);
        Log(std::string("Game controller disconnected: ") + (name ? name : "unnamed"));
        // Removed from the list before closing, so that neither Rumble nor the destructor uses a
        // closed handle.
        std::erase(st.controllers, c);
        SDL_GameControllerClose(c);
      }
      // x and y are still 0 here, which reads as a centred stick.
      e.type = T::Stick;  // a lost stick lets go
      Queue(e);
      if (st.stickBand != 0) {
        releaseStickBand();
        st.stickBand = 0;
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
      SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.caxis.which);
      if (!c) return;
      // The event reports one axis, but a Stick event carries both, so both are read from the
      // controller's current state.
      float x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
      float y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
      e.type = T::Stick;
      // The raw range is -32768 to 32767, so full left comes out slightly beyond -1 without the
      // clamp.
      e.x = math::Clamp(x, -1.0f, 1.0f);
      e.y = math::Clamp(-y, -1.0f, 1.0f);  // stick up is positive
      Queue(e);
      // Up or down far enough is a band change: the climb or dive key, held while it stays.
      int band = e.y > kStickBandOn ? 1 : e.y < -kStickBandOn ? -1 : 0;
      // Between the two thresholds the previous band stays, so a stick trembling near 0.6 doesn't
      // tap the key repeatedly. Pushed to 0.7 it enters band 1, at 0.5 it is still there, and at
      // 0.3 it lets go.
      if (band == 0 && std::fabs(e.y) > kStickBandOff) band = st.stickBand;
      if (band != st.stickBand) {
        // A flick from up to down can arrive as one change, from 1 to -1, so the old key is
        // released before the new one is pressed.
        if (st.stickBand != 0) releaseStickBand();
        st.stickBand = band;
        if (band != 0) {
          const auto& keys = bindings_.Keys(band > 0 ? Action::Climb : Action::Dive);
          // The key is remembered, not looked up again on release, so the key let go is the one
          // that was pressed even if the bindings change in between.
          st.stickBandKey = keys.empty() ? KeyCode::None : keys[0];
          InputEvent down;
          down.type = T::KeyDown;
          down.key = st.stickBandKey;
          if (down.key != KeyCode::None) Queue(down);
        }
      }
      return;
    }
    default: {  // a button down or up
      // One button may send two key events, in slot order; the same mapping serves press and
      // release.
      for (KeyCode k : MapControllerButton(ev.cbutton.button, bindings_).keys) {
        if (k == KeyCode::None) continue;
        e.key = k;
        e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? T::KeyDown : T::KeyUp;
        Queue(e);
      }
      return;
    }
  }
}

// A device lying flat and still, screen up, reads about +9.8 on SDL's z axis and becomes (0, 0,
// -1), the same as InputScript::SetTilt(0).
void InputModule::OnSdlSensor(const PlatformEvent& pe) {
  const SDL_Event& ev = SdlEventOf(pe);
  SDL_Sensor* s = SDL_SensorFromInstanceID(ev.sensor.which);
  if (!s || SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) return;
  // SDL gives m/s² pointing away from the ground; the game reads g along gravity.
  InputEvent e;
  e.type = InputEvent::Type::Accelerometer;
  e.x = -ev.sensor.data[0] / SDL_STANDARD_GRAVITY;
  e.y = -ev.sensor.data[1] / SDL_STANDARD_GRAVITY;
  e.z = -ev.sensor.data[2] / SDL_STANDARD_GRAVITY;
  Queue(e);
}

void InputModule::OnSdlWindow(const PlatformEvent& pe) {
  const SDL_Event& ev = SdlEventOf(pe);
  if (ev.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
  // The event's own numbers are in window units, so they serve only as a fallback; when the window
  // is found, its drawable size in pixels replaces them.
  int pw = ev.window.data1, ph = ev.window.data2;
  if (SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID)) SDL_GL_GetDrawableSize(w, &pw, &ph);
  InputEvent e;
  e.type = InputEvent::Type::Resize;
  e.x = static_cast<float>(pw);
  e.y = static_cast<float>(ph);
  Queue(e);
}

}  // namespace vx
