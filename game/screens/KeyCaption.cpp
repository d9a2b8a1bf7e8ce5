// Captions that name the keys the player has bound.
#include "game/screens/KeyCaption.h"

#include "engine/core/i18n.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui.h"

namespace volarix {

// Writes the player's bound keys into a label's text when the label is enabled. The format is
// translated before it is filled, so a translation has to keep the action names in braces.
VX_REGISTER(KeyCaption)

std::string KeyCaption::Fill(std::string_view format, const vx::KeyBindings& bindings) {
  return vx::Format(format, [&](std::string_view name, std::string& out) {
    const vx::Action a = vx::ActionFromName(name);
    // An action without keys is handled like an unknown name; front() needs a list that is not
    // empty.
    if (a == vx::Action::Count || bindings.Keys(a).empty()) return false;
    out += vx::Tr("key", vx::KeyCodeLabel(bindings.Keys(a).front()));
    return true;
  });
}

void KeyCaption::OnEnable() {
  if (format.empty()) return;
  if (auto* label = GetComponent<vx::UILabel>()) label->SetText(Fill(vx::Tr(format), vx::Input::Bindings()));
}

}  // namespace volarix
