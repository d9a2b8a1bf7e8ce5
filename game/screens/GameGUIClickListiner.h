// GameGUIClickListiner: logs every click the UI reports on its object.
#pragma once
#include "engine/core/component.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class GameGUIClickListiner : public vx::Component {
  VX_CLASS(GameGUIClickListiner, vx::Component)
 public:
  // Called by the UI toolkit by name.
  void OnClick();
  static void Describe(vx::ClassBuilder<GameGUIClickListiner>& c);
};

}  // namespace volarix
