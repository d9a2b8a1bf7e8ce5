// The input module: gathers device events, applies them at the start of each frame, and can
// record them to an input script or play one back.
//
//   vx::InputModule* in = vx::InstallInput(engine);          // once per engine
//   // desktop: the render module hands SDL events over
//   window->AddEventListener([in](const SDL_Event& e) { in->HandleSdlEvent(e); });
//   // tests, replays, the headless pilot
//   in->script().PressKey(vx::KeyCode::Space);               // this frame, released next
//   in->script().Swipe({640, 200}, {640, 500}, 10);          // pointer drag over 10 frames
//   in->script().SetTilt(0.3f);                              // accelerometer x, in g
//   in->LoadScript("run.vxin");  in->StartRecording();  in->SaveRecording("run.vxin");
//
// Whatever the source (SDL, a script being played, calls from a program), events go through
// one queue and are applied at the same point of the frame, so a recorded session replays
// exactly: with the same seed the replay is the same run.
//
// Profiles: Desktop reads the accelerometer from a sensor only (none: (0, 0, -1)). Phone
// reads a real accelerometer when there is one, and otherwise emulates the tilt from
// whichever the player last used: the arrow keys or A/D (easing in and out), a game
// controller's left stick, or the pointer's horizontal position across the screen.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

union SDL_Event;

namespace vx {

// One input event; frames count from the start of playback or recording.
struct InputEvent {
  enum class Type : uint8_t {
    KeyDown, KeyUp,            // key
    ButtonDown, ButtonUp,      // button (0..2)
    PointerMove,               // x, y: absolute pixels, y up
    Scroll,                    // x, y: notches
    TouchBegin, TouchMove, TouchEnd, TouchCancel,  // finger; x, y
    Accelerometer,             // x, y, z in g (a real sensor)
    Stick,                     // x, y: game controller left stick, -1..1
    Resize,                    // x, y: new screen size in pixels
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

class InputModule : public EngineModule {
 public:
  InputModule();
  ~InputModule() override;

  // The module of the live engine, or nullptr.
  static InputModule* Get();

  // --- back ends
  // Feeds one SDL event (keyboard, mouse, touch, controller, sensor, window size).
  void HandleSdlEvent(const SDL_Event& e);
  // Opens game controllers and the accelerometer through SDL (after SDL_Init); false when SDL
  // has no such subsystem. Safe to call again (hot-plugged devices arrive as events).
  bool OpenSdlDevices();
  // True when SDL's video is up (a window exists).
  static bool SdlVideoRunning();
  // Queues an event for the next frame (any back end, or a program).
  void Queue(const InputEvent& e);
  // Events scheduled by frame (tests, the pilot).
  InputScript& script() { return script_; }

  // --- scripts: one event per line, "<frame> <event> <args>" (see input_module.cpp)
  bool LoadScript(const std::string& path, std::string* error = nullptr);
  bool LoadScriptText(std::string_view text, std::string* error = nullptr);
  // True while a loaded script still has events to come.
  bool playing() const { return !script_.empty(); }
  void StartRecording();
  void StopRecording();
  bool recording() const { return recording_; }
  std::string RecordingText() const;
  bool SaveRecording(const std::string& path, std::string* error = nullptr) const;

  // --- profile and tilt emulation
  DeviceProfile profile() const { return profile_; }
  void SetProfile(DeviceProfile p) { profile_ = p; }
  bool hasAccelerometer() const { return hasSensor_; }
  // Seconds the emulated tilt takes to settle after a key goes down or up.
  float tiltSmoothTime = 0.18f;
  // The emulated tilt at full key, stick or screen-edge deflection, in g.
  float maxEmulatedTilt = 0.6f;

  // --- state (what Input:: reads)
  struct ButtonState {
    bool held = false, down = false, up = false;
  };
  const ButtonState& key(KeyCode k) const { return keys_[static_cast<int>(k)]; }
  const ButtonState& button(int b) const { return buttons_[b < 0 || b > 2 ? 3 : b]; }
  Vec2 pointer() const { return pointer_; }
  Vec2 pointerDelta() const { return pointerDelta_; }
  Vec2 scroll() const { return scroll_; }
  Vec3 acceleration() const { return acceleration_; }
  const std::vector<Touch>& touches() const { return touches_; }
  float Axis(std::string_view name, bool raw) const;
  bool anyKey() const { return anyHeld_; }
  bool anyKeyDown() const { return anyDown_; }
  int64_t frame() const { return frame_; }

  ModuleSlot slot() const override { return ModuleSlot::Input; }
  void BeginFrame() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Apply(const InputEvent& e);
  void UpdateAxes(float dt);
  void UpdateTilt(float dt);

  DeviceProfile profile_ = DeviceProfile::Desktop;
  InputScript script_;
  std::vector<InputEvent> queue_;    // from back ends, for the next frame
  std::vector<InputEvent> due_;      // scratch
  bool recording_ = false;
  int64_t recordStart_ = 0;
  std::vector<InputScript::Timed> recorded_;
  int64_t frame_ = -1;

  ButtonState keys_[static_cast<int>(KeyCode::Count)];
  ButtonState buttons_[4];
  bool anyHeld_ = false, anyDown_ = false;
  Vec2 pointer_{0, 0}, pointerDelta_{0, 0}, scroll_{0, 0};
  Vec2 lastPointer_{0, 0};
  std::vector<Touch> touches_;
  int pointerFinger_ = -1;  // finger that drives the pointer
  Vec2 stick_{0, 0};
  float horizontal_ = 0, vertical_ = 0;  // smoothed key axes
  Vec3 sensor_{0, 0, -1};
  bool hasSensor_ = false;
  Vec3 acceleration_{0, 0, -1};
  // Tilt emulation
  enum class TiltSource { None, Keys, Stick, Pointer } tiltSource_ = TiltSource::None;
  float tilt_ = 0, tiltVelocity_ = 0;
  int screenW_ = 0, screenH_ = 0;
  float lastPointerX_ = -1;
  mutable bool warnedAxis_ = false;
  struct SdlState;
  std::unique_ptr<SdlState> sdl_;
};

// Adds the input module to the engine once (later calls return the module already there).
// The profile and screen size come from the engine's config. When a window is already up,
// SDL's game controllers and accelerometer are opened too.
InputModule* InstallInput(Engine& engine);

}  // namespace vx
