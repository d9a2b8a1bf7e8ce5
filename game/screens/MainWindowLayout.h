// MainWindowLayout: lays the main window out for the window's size and the player's UI scale.
// The coin badge and the free-coins (or more-games) button keep the top corners, the title and
// its tagline come next (beside the corner badges when there is room), the PLANES / GIFTS /
// EXIT row keeps the bottom with FLY above it, and the plane's picture takes what is left
// between. Everything grows with the UI scale as far as all of it fits; past that the window
// stays at the largest scale that fits (the title shrinks a little first), so no widget covers
// another, leaves the window or cuts its text.
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"
#include "game/screens/ScreenHelpers.h"

namespace vx {
class UIWidget;
}

namespace volarix {

class MainWindowLayout : public vx::Component {
  VX_CLASS(MainWindowLayout, vx::Component)
 public:
  void OnEnable() override;
  void LateUpdate() override;

  // Lays the window out again when the window's size or the UI scale changed (or `always`).
  void Arrange(bool always = false);
  // The scale the window is drawn at, as a share of the player's UI scale's (1: all of it).
  float shareOfUserScale() const { return share_; }

 private:
  LayoutWatch watch_;
  float share_ = 1;
};

}  // namespace volarix
