// GameGUIButtonHandler: the HUD's shoot and nitro buttons. A press-down of the shoot button
// fires one shot; the nitro button only reports its events. On the desktop profile Space
// fires too.
#pragma once
#include "engine/core/game_object.h"

namespace volarix {

class ToonPlane;

class GameGUIButtonHandler : public vx::Component {
  VX_CLASS(GameGUIButtonHandler, vx::Component)
 public:
  VX_FIELD(bool, isShootButtonEnabled, false);
  VX_FIELD(bool, isNitroxButtonEnabled, false);
  VX_FIELD(bool, isShootButtonClicked, false);   // no behaviour
  VX_FIELD(bool, isNitroxButtonClicked, false);  // no behaviour
  VX_FIELD(vx::Ref<vx::GameObject>, shootButtonDisabled);
  VX_FIELD(vx::Ref<vx::GameObject>, shootButtonEnabled);
  VX_FIELD(vx::Ref<vx::GameObject>, nitroxButtonDisabled);
  VX_FIELD(vx::Ref<vx::GameObject>, nitroxButtonEnabled);
  vx::Ref<ToonPlane> toonPlaneScript;

  void Start() override;
  // Desktop profile: Space (a controller's A) fires as the shoot button's press does.
  void Update() override;

  void onClickShootButton(vx::GameObject* button);
  void onClickNitroxButton(vx::GameObject* button);
  void OnPressShootButton(vx::GameObject* button, bool isPressDown);
  void OnPressNitroxButton(vx::GameObject* button, bool isPressDown);
  void OnHoverShootButton(vx::GameObject* button, bool isOver);
};

}  // namespace volarix
