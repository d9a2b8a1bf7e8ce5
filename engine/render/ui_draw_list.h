// UIDrawList: what the UI wants on screen this frame, for the renderer to draw.
//
// Items come in drawing order (back to front). Rectangles are screen pixels with the origin
// top-left and y down. A quad with an empty `image` is a solid colour; otherwise `image` is a
// texture path under assets/ tinted by `color`. A quad with a `radius` has rounded corners
// and, with an `outline`, a border of that many pixels inside its edge in `outlineColor`.
// A text item is one line of `text`, `fontSize` pixels tall, aligned inside `rect`
// horizontally by `align` and centred vertically; an `outline` draws a rim of that many pixels
// around each letter in `outlineColor`, under the letters.
//
// `text` and `image` point into the widgets that emitted them: a list is built and drawn in
// the same frame (the renderer's UI pass), never kept, so building one allocates nothing once
// the vector has grown.
#pragma once
#include <string_view>
#include <vector>

#include "engine/math/vmath.h"

namespace vx {

enum class UIAlign { Left = 0, Center = 1, Right = 2 };

struct UIDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  Rect rect;
  Color color;
  std::string_view image;
  std::string_view text;
  float fontSize = 0;
  UIAlign align = UIAlign::Center;
  bool bold = false;
  float radius = 0;   // quads: corner radius in pixels
  float outline = 0;  // quads: border width; text: rim width (pixels)
  Color outlineColor{0, 0, 0, 1};
};

struct UIDrawList {
  std::vector<UIDrawItem> items;
  void Clear() { items.clear(); }
};

}  // namespace vx
