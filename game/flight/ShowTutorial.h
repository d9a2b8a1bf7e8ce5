// ShowTutorial: on a tutorial trigger of the tutorial course. Entering it shows one caption
// of the plane controller's mTutorialTextSet for `duration` seconds and, on the last trigger,
// marks the tutorial completed.
#pragma once
#include "engine/core/component.h"

namespace volarix {

class ShowTutorial : public vx::Component {
  VX_CLASS(ShowTutorial, vx::Component)
 public:
  VX_FIELD(int, textArrayIndex, 0);  // negative: no caption
  VX_FIELD(float, duration, 5);
  VX_FIELD(bool, tutorialEnds, false);
};

}  // namespace volarix
