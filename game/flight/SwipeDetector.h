// SwipeDetector: turns a vertical drag of the pointer (the first touch on a phone) into a band
// change of the plane. A drag must pass swipeLength pixels; one drag gives at most one swipe,
// and a released finger leaves the gesture open until a swipe or the next press.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace volarix {

class ToonPlane;

class SwipeDetector : public vx::Component {
  VX_CLASS(SwipeDetector, vx::Component)
 public:
  enum Swipe_Type { Up = 0, Down = 1, Right = 2, Left = 3 };

  // Declared with the detector; the detection itself does not use it.
  struct TouchInfo {
    vx::Vec2 touchPosition{0, 0};
    bool swipeComplete = false;
    float timeSwipeStarted = 0;
  };

  VX_FIELD(bool, considerOnlyUpDownSwipe, true);

 private:
  std::vector<TouchInfo> touchInfoArray;
  bool ActiveInput = false;

 public:
  VX_FIELD(int, swipeLength, 25);

 private:
  int swipeVariance = 5;
  float timeToSwipe = 1;
  vx::Vec2 InputTouchPos{0, 0};
  vx::Ref<ToonPlane> toonPlaneScript;

 public:
  void Start() override;
  void Update() override;

  bool activeInput() const { return ActiveInput; }
  vx::Vec2 inputTouchPos() const { return InputTouchPos; }

 private:
  void Swiped(Swipe_Type swipe);
};

}  // namespace volarix
