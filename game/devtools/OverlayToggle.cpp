/*
 * Polls one configurable key on the desktop profile and flips the target's active state on each
 * press.
 */
#include "game/devtools/OverlayToggle.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/input/input.h"

namespace volarix {

void OverlayToggle::Update() {
  if (!target || vx::Engine::Get().profile() != vx::DeviceProfile::Desktop) return;
  // keyRead_ forces a first lookup even if key equals the initial readKey_.
  if (!keyRead_ || key != readKey_) {
    readKey_ = key;
    keyRead_ = true;
    keyCode_ = static_cast<int>(vx::KeyCodeFromName(key));
  }
  const auto k = static_cast<vx::KeyCode>(keyCode_);
  if (k != vx::KeyCode::None && vx::Input::GetKeyDown(k)) target->SetActive(!target->activeSelf());
}

VX_REGISTER(OverlayToggle)

}  // namespace volarix
