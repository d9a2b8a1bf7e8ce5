// ShowTutorial: on a tutorial trigger of the tutorial course. Entering it shows one caption
// of the plane controller's mTutorialTextSet for `duration` seconds and, on the last trigger,
// marks the tutorial completed.
#pragma once
#include "engine/core/component.h"

namespace vx {
template <class T>
class ClassBuilder;
}

namespace volarix {

class ShowTutorial : public vx::Component {
  VX_CLASS(ShowTutorial, vx::Component)
 public:
  int textArrayIndex = 0;  // negative: no caption
  float duration = 5;
  bool tutorialEnds = false;

  static void Describe(vx::ClassBuilder<ShowTutorial>& c);
};

}  // namespace volarix
