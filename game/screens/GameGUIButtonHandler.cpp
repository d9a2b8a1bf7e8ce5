// GameGUIButtonHandler and GameGUIClickListiner: the HUD buttons' listeners.
#include "game/screens/GameGUIButtonHandler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

// Picks which picture of the shoot and nitro buttons is visible and routes their events to the
// handlers. Start does the wiring and looks up the plane; after that a shot can come from two
// paths, the shoot button's press event and the Space key polled in Update, and both end in the
// plane's fireBullet. The nitro handlers and the click and hover handlers write to the log and
// change nothing.
VX_REGISTER(GameGUIButtonHandler)


void GameGUIButtonHandler::Start() {
  toonPlaneScript = ToonPlane::Find();
  // Both buttons start in their disabled look, and the two flags then swap each one separately, so
  // exactly one object of each pair is asked to show.
  Show(shootButtonDisabled, true);
  Show(nitroxButtonDisabled, true);
  Show(shootButtonEnabled, false);
  Show(nitroxButtonEnabled, false);
  if (isShootButtonEnabled) {
    Show(shootButtonEnabled, true);
    Show(shootButtonDisabled, false);
  }
  if (isNitroxButtonEnabled) {
    Show(nitroxButtonEnabled, true);
    Show(nitroxButtonDisabled, false);
  }
  // Start runs once per component, so each listener is attached exactly once. The handlers
  // hold a Ref: a destroyed HUD leaves listeners that do nothing.
  vx::Ref<GameGUIButtonHandler> self(this);
  // Depends on the object being set, not on isShootButtonEnabled, so a button that starts hidden
  // already has its listeners if it is shown later.
  if (shootButtonEnabled) {
    auto* l = vx::UIEventListener::Get(shootButtonEnabled.get());
    l->onClick.Add([self](vx::GameObject* b) {
      if (self) self->onClickShootButton(b);
    });
    l->onPress.Add([self](vx::GameObject* b, bool down) {
      if (self) self->OnPressShootButton(b, down);
    });
    l->onHover.Add([self](vx::GameObject* b, bool over) {
      if (self) self->OnHoverShootButton(b, over);
    });
  }
  if (nitroxButtonEnabled) {
    auto* l = vx::UIEventListener::Get(nitroxButtonEnabled.get());
    l->onClick.Add([self](vx::GameObject* b) {
      if (self) self->onClickNitroxButton(b);
    });
    l->onPress.Add([self](vx::GameObject* b, bool down) {
      if (self) self->OnPressNitroxButton(b, down);
    });
  }
}

void GameGUIButtonHandler::Update() {
  if (vx::Engine::Get().profile() != vx::DeviceProfile::Desktop) return;
  if (!vx::Input::GetKeyDown(vx::KeyCode::Space)) return;
  // Only while the shoot button is there to press: the same rule as a click on it.
  if (!shootButtonEnabled || !shootButtonEnabled->activeInHierarchy()) return;
  PlayerData* pd = PlayerData::GetInstance();
  // The key is read directly rather than through the button, so a paused game and a dead player
  // are ruled out here.
  if (pd->gameIsPaused || pd->isPlayerDead) return;
  if (toonPlaneScript) toonPlaneScript->fireBullet();
}

// Fires nothing: the press-down has already fired, and a shot here as well would make one tap
// count twice.
void GameGUIButtonHandler::onClickShootButton(vx::GameObject*) { vx::Log("onClickShootButton: "); }

void GameGUIButtonHandler::onClickNitroxButton(vx::GameObject*) { vx::Log("onClickNitroxButton: "); }

void GameGUIButtonHandler::OnPressShootButton(vx::GameObject*, bool isPressDown) {
  vx::Logf("OnPressShootButton: %s", TrueFalse(isPressDown));
  // The same event reports the release with isPressDown false; without this test letting go would
  // fire a second shot.
  if (isPressDown && toonPlaneScript) toonPlaneScript->fireBullet();
}

void GameGUIButtonHandler::OnPressNitroxButton(vx::GameObject*, bool isPressDown) {
  vx::Logf("OnPressNitroxButton: %s", TrueFalse(isPressDown));
}

void GameGUIButtonHandler::OnHoverShootButton(vx::GameObject*, bool isOver) {
  vx::Logf("OnHoverShootButton: %s", TrueFalse(isOver));
}

}  // namespace volarix
