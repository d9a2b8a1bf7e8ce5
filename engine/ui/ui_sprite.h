// UISprite: a picture (a texture path under assets/) or a plain colour filling the rectangle.
// Without a picture it can be a cartoon panel: rounded corners, a dark outline and a drop
// shadow below it (all in reference pixels, scaled like the layout).
//
//   { "type": "UISprite", "size": [600, 400], "color": "#ffd8a8ff",
//     "cornerRadius": 28, "outlineWidth": 5, "shadow": 8 }
#pragma once
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_widget.h"

namespace vx {

class UISprite : public UIWidget {
  VX_CLASS(UISprite, UIWidget)
 public:
  // Empty: a solid block of `color`.
  VX_FIELD(std::string, image);
  VX_FIELD(float, cornerRadius, 0);
  VX_FIELD(float, outlineWidth, 0);
  VX_FIELD(Color, outlineColor, 0.11f, 0.09f, 0.16f, 1);
  // How far below the panel its shadow falls; 0: none.
  VX_FIELD(float, shadow, 0);

  void Emit(UIDrawList& out) const override;

 protected:
  // The panel's shadow and body in `body`'s place, coloured `fill`.
  void EmitPanel(UIDrawList& out, Rect body, Color fill, float shadowPx) const;
};

}  // namespace vx
