// UIDrawList: what the UI wants on screen this frame, for the renderer to draw.
//
// Items come in drawing order (back to front). Rectangles are screen pixels with the origin
// top-left and y down. A quad with an empty `image` is a solid colour; otherwise `image` is a
// texture path under assets/ tinted by `color`. A text item is one line of `text`, `fontSize`
// pixels tall, aligned inside `rect` horizontally by `align` and centred vertically.
#pragma once
#include <string>
#include <vector>

#include "engine/math/vmath.h"

namespace vx {

enum class UIAlign { Left = 0, Center = 1, Right = 2 };

struct UIDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  Rect rect;
  Color color;
  std::string image;
  std::string text;
  float fontSize = 0;
  UIAlign align = UIAlign::Center;
  bool bold = false;
};

struct UIDrawList {
  std::vector<UIDrawItem> items;
  void Clear() { items.clear(); }
};

}  // namespace vx
