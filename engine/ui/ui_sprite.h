// UISprite: a picture (a texture path under assets/) or a plain colour filling the rectangle.
#pragma once
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UISprite : public UIWidget {
  VX_CLASS(UISprite, UIWidget)
 public:
  // Empty: a solid block of `color`.
  VX_FIELD(std::string, image);

  void Emit(UIDrawList& out) const override;
};

}  // namespace vx
