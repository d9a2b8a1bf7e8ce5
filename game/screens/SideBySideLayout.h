// SideBySideLayout: a window's panel in a wide window at a large UI scale. A panel as tall as
// the window at the normal scale cannot grow upright; when the window is wide enough, the
// panel takes a second, side-by-side arrangement (`wideSize`, each named child at its spot),
// which grows further. Back to the template's upright places whenever those are as large.
//
//   {"type": "SideBySideLayout", "wideSize": [860, 420],
//    "spots": [{"name": "PlaneView", "offset": [16, 72], "size": [400, 332]}, ...]}
//
// Spots are the children's top-left corners and sizes in the wide panel, in reference pixels.
// A spot may also name where the arrows go from that button there (`navLeft` / `navRight`:
// a child's name, or "none" to go nowhere).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

struct LayoutSpot {
  VX_RECORD(LayoutSpot);
  VX_FIELD(std::string, name);
  VX_FIELD(vx::Vec2, offset, 0, 0);
  VX_FIELD(vx::Vec2, size, 0, 0);
  VX_FIELD(std::string, navLeft);
  VX_FIELD(std::string, navRight);
};

class SideBySideLayout : public vx::Component {
  VX_CLASS(SideBySideLayout, vx::Component)
 public:
  VX_FIELD(vx::Vec2, wideSize, 860, 420);
  VX_FIELD(std::vector<LayoutSpot>, spots);

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // Lays the panel out again when the window's size or the UI scale changed (or `always`).
  void Arrange(bool always = false);
  bool sideBySide() const { return wide_; }

 private:
  struct Placed {
    vx::Ref<vx::GameObject> go;  // empty: the panel itself
    vx::Vec2 anchor, pivot, offset, size;
    vx::Ref<vx::GameObject> navLeft, navRight;
  };
  void Restore();
  vx::GameObject* Child(const std::string& name) const;
  std::vector<Placed> upright_;  // the template's own places, the panel first
  LayoutWatch watch_;
  bool wide_ = false;
};

}  // namespace volarix
