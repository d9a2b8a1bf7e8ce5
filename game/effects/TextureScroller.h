// TextureScroller: scrolls the main texture of its renderer's own material.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class TextureScroller : public vx::Component {
  VX_CLASS(TextureScroller, vx::Component)
 public:
  VX_FIELD(vx::Vec2, ScrollSpeed, 0, 0.5f);
  void Update() override;
  const vx::Vec2& offset() const { return Offset; }

 private:
  VX_FIELD(vx::Vec2, Offset, 0, 0);
};

}  // namespace volarix
