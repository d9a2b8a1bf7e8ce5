/*
 * Scales design-screen rectangles to the current screen, each axis by its own factor, so shapes
 * stretch when the aspect ratio differs: on 2560 x 800, x 100 becomes 200 while y 100 stays 100.
 */
#include "game/effects/ScaledRect.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"

namespace volarix {

// Both sizes are divisors, so neither may be zero.
float ScaledRect::customWidth = 1280;
float ScaledRect::customHeight = 800;

vx::Rect ScaledRect::scaledRect(float x, float y, float width, float height) {
  float W = static_cast<float>(vx::Engine::Get().screenWidth());
  float H = static_cast<float>(vx::Engine::Get().screenHeight());
  // Each product first, then the division.
  return vx::Rect{W * x / customWidth, H * y / customHeight, W * width / customWidth, H * height / customHeight};
}

VX_REGISTER(ScaledRect)

}  // namespace volarix
