// PromoTestScreen: the developer's stand for the promotion window (scenes/PromoTest.json,
// `volarix --scene PromoTest`). Its button opens the window, the back key goes first to the
// window (GamePromoUI::HandleBackPress) and otherwise closes it, as the main screen does with
// its request windows; it can also open the window by itself once, after a delay, so that a
// screenshot run shows it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/class_builder_fwd.h"

namespace vx {
class GameObject;
}

namespace volarix {

class PromoTestScreen : public vx::Component {
  VX_CLASS(PromoTestScreen, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, promoWindow);
  VX_FIELD(float, openAfterSeconds, -1);  // negative: only the button opens it

  void Start() override;
  void Update() override;
  void onClickNewGames();
  static void Describe(vx::ClassBuilder<PromoTestScreen>& c);
};

}  // namespace volarix
