// The input module: gathers device events, applies them at the start of each frame, and can
// record them to an input script or play one back.
//
//   vx::InputModule* in = vx::InstallInput(engine);          // once per engine
//   // desktop: the window's event pump hands every event to OnPlatformEvent by itself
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
#include "engine/core/platform_event.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/input/input_script.h"

namespace vx {

class InputModule : public EngineModule, public PlatformEventSink {
 public:
  InputModule();
  ~InputModule() override;

  // The module of the live engine, or nullptr.
  static InputModule* Get();

  // --- back ends
  // Feeds one event of the window's pump (keyboard, mouse, touch, controller, sensor, window
  // size). The window calls this for every event it pumps; nothing needs wiring.
  void OnPlatformEvent(const PlatformEvent& e) override;
  // Opens game controllers and the accelerometer through SDL (after SDL_Init); false when SDL
  // has no such subsystem. Safe to call again (hot-plugged devices arrive as events).
  bool OpenSdlDevices();
  // True when SDL's video is up (a window exists).
  static bool SdlVideoRunning();
  // Queues an event for the next frame (any back end, or a program).
  void Queue(const InputEvent& e);
  // Events scheduled by frame (tests, the pilot).
  InputScript& script() { return script_; }

  // --- scripts: one event per line, "<frame> <event> <args>" (see input_script.h)
  // Scripts are read whole; a regular file of at most kMaxScriptBytes.
  static constexpr long long kMaxScriptBytes = 32LL * 1024 * 1024;
  bool LoadScript(const std::string& path, std::string* error = nullptr);
  static bool ReadScriptFile(const std::string& path, std::string& text, std::string& why);
  bool LoadScriptText(std::string_view text, std::string* error = nullptr);
  // True while a loaded script still has events to come.
  bool playing() const { return !script_.empty(); }
  void StartRecording();
  void StopRecording();
  bool recording() const { return recorder_.on(); }
  std::string RecordingText() const;
  bool SaveRecording(const std::string& path, std::string* error = nullptr) const;

  // --- bindings and game controllers
  // The keys of each action: what Input::GetAction reads, the "Horizontal" and "Vertical" axes
  // and the tilt emulation steer with, and the keys a controller's buttons stand for (the
  // D-pad and the left stick steer and change band, A fires, Start pauses, B and Back are the
  // back key, Escape).
  const KeyBindings& bindings() const { return bindings_; }
  void SetBindings(const KeyBindings& b) { bindings_ = b; }
  // Adds SDL controller mappings (the format of SDL's controller database, one controller a
  // line) from a file; the number of new mappings (one that replaces a mapping SDL had counts
  // 0), or -1 with *error. Controllers already open take the new mapping.
  int AddControllerMappingsFromFile(const std::string& path, std::string* error = nullptr);
  // The same from text (one mapping a line).
  int AddControllerMappings(std::string_view text, std::string* error = nullptr);
  // The names of the open game controllers.
  std::vector<std::string> ControllerNames() const;
  // Rumble of every open controller: strength 0..1 times rumbleStrength, for ms milliseconds.
  void Rumble(float strength, int ms);
  // The player's rumble setting, 0 (off) to 1.
  float rumbleStrength = 1.0f;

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
  // A game controller's left stick, -1..1 (up positive).
  Vec2 stick() const { return stick_; }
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
  // OnPlatformEvent's families of SDL events (input_sdl.cpp), each queueing what it reads.
  void OnSdlKey(const PlatformEvent& pe);
  void OnSdlMouse(const PlatformEvent& pe);  // motion, buttons, the wheel
  void OnSdlFinger(const PlatformEvent& pe);
  void OnSdlController(const PlatformEvent& pe);  // plugged in or out, the left stick, buttons
  void OnSdlSensor(const PlatformEvent& pe);
  void OnSdlWindow(const PlatformEvent& pe);  // the drawable's new size
  // A point of an SDL window (y down, screen coordinates) in the window's pixels, y up.
  Vec2 WindowToPixels(uint32_t windowId, float x, float y) const;
  void Apply(const InputEvent& e);
  void UpdateAxes(float dt);
  void UpdateTilt(float dt);
  float KeyAxis(Action negative, Action positive) const;

  DeviceProfile profile_ = DeviceProfile::Desktop;
  KeyBindings bindings_ = KeyBindings::Defaults();
  InputScript script_;
  std::vector<InputEvent> queue_;  // from back ends, for the next frame
  std::vector<InputEvent> due_;    // scratch
  InputRecorder recorder_;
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
