// UIWidget: the base of every on-screen element, laid out in screen rectangles.
//
// A widget's rectangle hangs off its parent widget's rectangle (or the whole screen for a
// top widget): `anchor` picks a point of the parent (0,0 top-left .. 1,1 bottom-right),
// `offset` moves from there, `pivot` says which point of the widget sits on it, `size` is
// its extent. Sizes and offsets are in reference pixels of a screen `UISystem::kReferenceHeight`
// tall, scaled to the real screen, so a layout keeps its proportions at any resolution.
// Screen coordinates have their origin top-left with y growing downwards, like the pointer.
//
//   { "type": "UILabel", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 20],
//     "size": [300, 60], "text": "000", "fontSize": 48, "color": "#ffffff" }
#pragma once
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {

struct UIDrawList;

// Clips can animate a widget: "size.x", "size.y", "offset.x", "offset.y" and "color.a"
// (a loading coin that flips, a panel that slides in).
class UIWidget : public Component, public AnimatedProperties {
  VX_CLASS(UIWidget, Component)
 public:
  VX_FIELD(Vec2, anchor, 0.5f, 0.5f);
  VX_FIELD(Vec2, pivot, 0.5f, 0.5f);
  VX_FIELD(Vec2, offset, 0, 0);
  VX_FIELD(Vec2, size, 100, 40);
  // Fill the parent's rectangle (windows, backgrounds); anchor, pivot, offset and size unused.
  VX_FIELD(bool, stretch, false);
  // Added to the parent widget's depth. Higher depths draw on top and are hit first; equal
  // depths follow the hierarchy (parents before children).
  VX_FIELD(int, depth, 0);
  VX_FIELD(Color, color, Color::White());
  // Whether the pointer can hit this widget (buttons and sliders always can).
  VX_FIELD(bool, raycastTarget, false);
  // How far the player's UI scale may grow this widget and everything under it (0: as far as
  // it fits its parent). A screen that lays itself out for the window (the main window) sets
  // it to the scale at which all of it fits, so its widgets grow together and stay apart.
  VX_FIELD(float, maxUserScale, 0);

  // In a right-to-left language (Arabic) this widget and everything inside it is laid out as
  // in a mirror: what hung off the left edge hangs off the right (a window's rows read from
  // the right). Off where the layout is about the world, not reading: the flight view.
  VX_FIELD(bool, mirrorForRtl, false);

  // Tells the UI module its list of widgets is stale (a widget can go with its scene without
  // stopping being live first).
  ~UIWidget() override;

  // The rectangle on the real screen, in pixels.
  Rect screenRect() const;
  // Screen pixels per reference pixel for this widget: UISystem::Scale() times the player's UI
  // scale, less where that would not fit the parent.
  float layoutScale() const;
  // `depth` plus the depths of the widgets above it.
  int effectiveDepth() const;
  // The widget's own look, appended to the frame's list.
  virtual void Emit(UIDrawList& out) const {}
  virtual bool receivesPointer() const { return raycastTarget; }
  // Whether keyboard and controller focus can land here (buttons and sliders).
  virtual bool focusable() const { return false; }

  AnimatedProperties* animatedProperties() override { return this; }
  bool GetAnimatedFloat(std::string_view property, float& out) const override;
  void SetAnimatedFloat(std::string_view property, float value) override;

 protected:
  // The screen rectangle and the scale the widget is laid out at; *screenLike: the rectangle
  // is the screen's (the widget stretches over a parent that does, or over the screen).
  void Layout(Rect* rect, float* scale, bool* screenLike = nullptr) const;
  bool MirroredForRtl() const;
};

}  // namespace vx
