// Captions that name the keys the player has bound.
#include "game/screens/KeyCaption.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui.h"

namespace volarix {

VX_REGISTER(KeyCaption)

std::string KeyCaption::Fill(std::string_view format, const vx::KeyBindings& bindings) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const size_t open = format.find('{', i);
    const size_t close = open == std::string_view::npos ? open : format.find('}', open);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, open - i));
    const vx::Action a = vx::ActionFromName(format.substr(open + 1, close - open - 1));
    if (a != vx::Action::Count && !bindings.Keys(a).empty())
      out += vx::KeyCodeLabel(bindings.Keys(a).front());
    else
      out.append(format.substr(open, close - open + 1));
    i = close + 1;
  }
  return out;
}

void KeyCaption::OnEnable() {
  const vx::RuntimePlatform platform = vx::Engine::Get().platform();
  const std::string& f =
      FormatFor(platform == vx::RuntimePlatform::Android || platform == vx::RuntimePlatform::IPhonePlayer);
  if (f.empty()) return;
  if (auto* label = GetComponent<vx::UILabel>()) label->SetText(Fill(f, vx::Input::Bindings()));
}

}  // namespace volarix
