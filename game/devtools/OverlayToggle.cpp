#include "game/devtools/OverlayToggle.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/input/input.h"

namespace volarix {

void OverlayToggle::Update() {
  if (!target || vx::Engine::Get().profile() != vx::DeviceProfile::Desktop) return;
  vx::KeyCode k = vx::KeyCodeFromName(key);
  if (k != vx::KeyCode::None && vx::Input::GetKeyDown(k)) target->SetActive(!target->activeSelf());
}

VX_REGISTER(OverlayToggle)

}  // namespace volarix
