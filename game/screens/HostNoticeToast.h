// HostNoticeToast: shows the host's notices for the player ("The invitation was copied to the
// clipboard", ...) as a short toast: the newest notice in `label`, its panel shown for
// `seconds` of real time, then hidden. Placed once in the game scene, outside both roots, so
// it shows over any screen.
#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"

namespace volarix {

class HostNoticeToast : public vx::Component {
  VX_CLASS(HostNoticeToast, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, panel);
  VX_FIELD(vx::Ref<vx::UILabel>, label);
  VX_FIELD(float, seconds, 2.5f);

  void Start() override;
  void Update() override;

 private:
  double hideAt_ = -1;
};

}  // namespace volarix
