// GameGUIClickListiner: the UI calls OnClick by name on the clicked object's components.
#include "game/screens/GameGUIClickListiner.h"

#include "engine/core/log.h"
#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(GameGUIClickListiner)

void GameGUIClickListiner::Describe(vx::ClassBuilder<GameGUIClickListiner>& c) {
  c.Method("OnClick", &GameGUIClickListiner::OnClick);
}

void GameGUIClickListiner::OnClick() { vx::Log("Button Click"); }

}  // namespace volarix
