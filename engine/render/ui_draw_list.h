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

  // Empties the list; the strings' storage is kept for the next frame's items.
  void Clear() {
    for (UIDrawItem& it : items) {
      Keep(it.text);
      Keep(it.image);
    }
    items.clear();
  }
  // A new item at the end (default values, empty strings). Its strings reuse the storage of
  // earlier frames' items, so a list rebuilt each frame with the same texts allocates nothing:
  // fill them with assign or =, not by moving a new string in.
  UIDrawItem& Add() {
    UIDrawItem& it = items.emplace_back();
    Reuse(it.text);
    Reuse(it.image);
    return it;
  }

 private:
  void Keep(std::string& s) {
    if (s.capacity() > std::string().capacity()) spare_.push_back(std::move(s));
  }
  void Reuse(std::string& s) {
    if (spare_.empty()) return;
    s = std::move(spare_.back());
    spare_.pop_back();
    s.clear();
  }
  std::vector<std::string> spare_;
};

}  // namespace vx
