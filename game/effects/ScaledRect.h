// ScaledRect: rectangles laid out on a 1280 x 800 design screen, mapped to the real screen.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class ScaledRect : public vx::Component {
  VX_CLASS(ScaledRect, vx::Component)
 public:
  static float customWidth;
  static float customHeight;
  static vx::Rect scaledRect(float x, float y, float width, float height);
};

}  // namespace volarix
