// HangarLayout: the plane menu's panel in a landscape window at a large UI scale. The panel is
// as tall as the window at the normal scale, so upright it cannot grow; when the window is
// wide enough, the panel turns into two columns (the picture with its arrows on the left, the
// plane's name, FLY and the buttons on the right), which grows further. Back to the upright
// panel of the template whenever that is as large.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace volarix {

class HangarLayout : public vx::Component {
  VX_CLASS(HangarLayout, vx::Component)
 public:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // Lays the panel out again when the window's size or the UI scale changed (or `always`).
  void Arrange(bool always = false);
  bool sideBySide() const { return wide_; }

 private:
  struct Placed {
    std::string name;
    vx::Vec2 anchor, pivot, offset, size;
  };
  void Restore();
  std::vector<Placed> upright_;  // the template's own places, the panel first
  int width_ = -1, height_ = -1;
  float userScale_ = -1;
  bool wide_ = false;
};

}  // namespace volarix
