// SwipeDetector: vertical drags to band changes.
#include "game/flight/SwipeDetector.h"

#include <cmath>

#include "engine/data/class_builder.h"
#include "engine/input/input.h"
#include "game/flight/ToonPlane.h"

namespace volarix {

// Measures the pointer's distance from the last press and sends one swipe per press to
// ToonPlane::onUserSwipe, after which ActiveInput stays false until the next press.
VX_REGISTER(SwipeDetector)

void SwipeDetector::Start() {
  touchInfoArray.assign(5, TouchInfo{});
  toonPlaneScript = ToonPlane::Find();
}

void SwipeDetector::Swiped(Swipe_Type swipe) {
  ActiveInput = false;
  if (!toonPlaneScript) toonPlaneScript = ToonPlane::Find();
  if (toonPlaneScript) toonPlaneScript->onUserSwipe(swipe);
}

void SwipeDetector::Update() {
  if (vx::Input::GetMouseButtonDown(0)) {
    const vx::Vec3 m = vx::Input::mousePosition();
    InputTouchPos = vx::Vec2(m.x, m.y);
    ActiveInput = true;
  } else if (!ActiveInput) {
    return;
  }
  const vx::Vec3 m = vx::Input::mousePosition();
  const vx::Vec2 p(m.x, m.y);
  const vx::Vec2 s = InputTouchPos;
  const float len = static_cast<float>(swipeLength);
  // Equal horizontal and vertical distances count as vertical. With swipeLength 25 and a press at
  // y = 100, y = 126 swipes up while 125 does not yet.
  if (considerOnlyUpDownSwipe || !(std::fabs(p.x - s.x) > std::fabs(p.y - s.y))) {
    if (p.y > s.y + len)
      Swiped(Up);
    else if (p.y < s.y - len)
      Swiped(Down);
  } else {
    if (p.x > s.x + len)
      Swiped(Right);
    else if (p.x < s.x - len)
      Swiped(Left);
  }
}

}  // namespace volarix
