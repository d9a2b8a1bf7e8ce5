// StaticBackground: on a camera's object, draws a picture over the whole target just before
// that camera renders, so the camera's scene appears over it.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace volarix {

class StaticBackground : public vx::Component {
  VX_CLASS(StaticBackground, vx::Component)
 public:
  VX_FIELD(std::shared_ptr<vx::Texture>, background);
  void OnPreRender() override;
};

}  // namespace volarix
