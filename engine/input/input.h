// Input as the game reads it: keys, the pointer (mouse, or the first touch), touches, named
// axes and the accelerometer. All static, read anywhere on the main loop:
//
//   if (vx::Input::GetKeyDown(vx::KeyCode::Escape)) ...
//   if (vx::Input::GetMouseButtonDown(0)) start = vx::Input::mousePosition();  // pixels, y up
//   float k = vx::Input::GetAxis("Horizontal");                              // -1 .. 1
//   float tilt = vx::Input::acceleration().x;                                // in g
//
// The state changes only at the start of a frame (phase 1), when the input module applies
// the events its back end gathered since the last frame, so every component sees the same
// input during a frame. "Down" and "up" hold for exactly the frame in which they happened.
// Without an input module everything reads as idle (no keys, pointer at 0, acceleration
// (0, 0, -1)).
#pragma once
#include <string_view>

#include "engine/math/vmath.h"

namespace vx {

enum class KeyCode : int {
  None = 0,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  LeftCommand,
  RightCommand,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Pause,  // the keyboard's Pause key and a game controller's Start
  Count
};

// "Escape", "LeftArrow", "A", "Alpha1", ... ; None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode k);
// What the key is called on screen: "Up", "Space", "1", "Left Shift", ...
const char* KeyCodeLabel(KeyCode k);

enum class TouchPhase { Began = 0, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels, y up
  Vec2 deltaPosition{0, 0};  // since the last frame
  float deltaTime = 0;       // seconds since the last change
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();

// Buttons 0 (primary), 1 (secondary), 2 (middle). The first touch acts as button 0.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Screen pixels from the bottom-left corner (z is 0).
Vec3 mousePosition();
// Scroll this frame, in notches (y up = away from the player).
Vec2 mouseScrollDelta();

// "Horizontal" and "Vertical" (arrows, A/D and W/S, game controller stick; smoothed, -1..1),
// "Mouse X" and "Mouse Y" (pointer movement this frame), "Mouse ScrollWheel" (wheel this
// frame). An unknown name logs once and reads 0.
float GetAxis(std::string_view name);
// The same without smoothing (keys give -1, 0 or 1).
float GetAxisRaw(std::string_view name);

// The device's acceleration in units of g, gravity included: lying flat, face up, it reads
// (0, 0, -1); tilting the right edge down makes x positive.
Vec3 acceleration();

int touchCount();
// Touch i of this frame (0 <= i < touchCount()); an empty Touch otherwise.
Touch GetTouch(int index);
bool touchSupported();
}  // namespace Input

}  // namespace vx
