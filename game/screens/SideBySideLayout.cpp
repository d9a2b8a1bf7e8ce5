// SideBySideLayout: a panel's upright and side-by-side arrangements.
#include "game/screens/SideBySideLayout.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_widget.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

// Swaps a panel between the template's upright places and the wide arrangement in `spots`. Awake
// records the upright places once, and later arrangements start from that record. OnEnable forces
// a pass through Arrange, while LateUpdate's call returns early unless the watched window size or
// UI scale changed.
VX_REGISTER(SideBySideLayout)

vx::GameObject* SideBySideLayout::Child(const std::string& name) const {
  vx::Transform* t = transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

void SideBySideLayout::Awake() {
  // A second capture could record wide places as the upright ones, so a filled list is kept.
  if (!upright_.empty()) return;
  vx::UIWidget* panel = gameObject()->GetComponent<vx::UIWidget>();
  if (!panel) return;
  // The panel must be first: Arrange reads the upright size from front(). Its null `go` makes
  // Restore fall back to gameObject().
  upright_.push_back({nullptr, panel->anchor, panel->pivot, panel->offset, panel->size, nullptr, nullptr});
  for (const LayoutSpot& s : spots) {
    vx::GameObject* go = Child(s.name);
    vx::UIWidget* w = go ? go->GetComponent<vx::UIWidget>() : nullptr;
    if (!w) continue;
    auto* b = go->GetComponent<vx::UIButton>();
    upright_.push_back({go, w->anchor, w->pivot, w->offset, w->size, b ? b->navLeft : nullptr, b ? b->navRight : nullptr});
  }
}

void SideBySideLayout::OnEnable() { Arrange(true); }

void SideBySideLayout::LateUpdate() { Arrange(); }

void SideBySideLayout::Restore() {
  for (const Placed& p : upright_) {
    vx::GameObject* go = p.go ? p.go.get() : gameObject();
    vx::UIWidget* w = go ? go->GetComponent<vx::UIWidget>() : nullptr;
    if (!w) continue;
    w->anchor = p.anchor;
    w->pivot = p.pivot;
    w->offset = p.offset;
    w->size = p.size;
    if (auto* b = go->GetComponent<vx::UIButton>(); b && p.go) {
      b->navLeft = p.navLeft;
      b->navRight = p.navRight;
    }
  }
}

void SideBySideLayout::Arrange(bool always) {
  // Changed() stands on the left so that it runs even when `always` is set.
  if (!watch_.Changed() && !always) return;
  if (!vx::Engine::Exists() || upright_.empty()) return;
  const int width = watch_.width, height = watch_.height;
  const float user = watch_.userScale;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float wanted = vx::UISystem::Scale() * user;
  const vx::Vec2 upright = upright_.front().size;
  if (upright.x <= 0 || upright.y <= 0 || wideSize.x <= 0 || wideSize.y <= 0) return;
  // For a 400x600 upright panel, an 860x420 wide one, a 1280x600 window and a wanted scale of 2,
  // tall is min(2, 3.2, 1) = 1 and wide is min(2, 1.49, 1.43) = 1.43.
  const float tall = std::min({wanted, w / upright.x, h / upright.y});
  const float wide = std::min({wanted, w / wideSize.x, h / wideSize.y});
  // Restoring first also resets the neighbours, so a spot with an empty navLeft or navRight keeps
  // the template's.
  Restore();
  // The wide form must gain over 5%, so near ties stay upright.
  wide_ = wide > tall * 1.05f;
  if (!wide_) return;
  gameObject()->GetComponent<vx::UIWidget>()->size = wideSize;
  for (const LayoutSpot& s : spots) {
    vx::GameObject* go = Child(s.name);
    vx::UIWidget* wd = go ? go->GetComponent<vx::UIWidget>() : nullptr;
    if (!wd) continue;
    wd->anchor = vx::Vec2(0, 0);
    wd->pivot = vx::Vec2(0, 0);
    wd->offset = s.offset;
    wd->size = s.size;
    if (auto* b = go->GetComponent<vx::UIButton>()) {
      // "none" keeps the focus where it is: the button itself is the neighbour.
      auto pick = [&](const std::string& n, vx::Ref<vx::GameObject>& field) {
        if (n.empty()) return;
        field = n == "none" ? go : Child(n);
      };
      pick(s.navLeft, b->navLeft);
      pick(s.navRight, b->navRight);
    }
  }
}

}  // namespace volarix
