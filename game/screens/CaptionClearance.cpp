// CaptionClearance: the label's offset rises by what its letters overlap the buttons.
#include "game/screens/CaptionClearance.h"

#include <algorithm>

#include "engine/data/class_builder.h"
#include "engine/ui/ui.h"

namespace volarix {

VX_REGISTER(CaptionClearance)

void CaptionClearance::Awake() {
  if (auto* w = GetComponent<vx::UIWidget>()) ownOffset_ = w->offset;
}

void CaptionClearance::LateUpdate() {
  auto* label = GetComponent<vx::UILabel>();
  if (!label || label->text().empty()) return;
  if (!looked_) {
    looked_ = true;
    vx::Transform* root = transform()->root();
    for (const std::string& name : avoid)
      if (vx::Transform* t = root->FindDescendant(name)) found_.emplace_back(t->gameObject());
  }
  // Laid out where the data puts it first, then raised over whatever it would cover.
  label->offset = ownOffset_;
  const vx::Rect ink = label->Fit().bounds;
  float top = ink.y + ink.height;  // the highest top edge of a covered button, screen pixels
  for (const auto& go : found_) {
    if (!go || !go->activeInHierarchy()) continue;
    const auto* w = go->GetComponent<vx::UIWidget>();
    if (!w) continue;
    const vx::Rect r = w->screenRect();
    if (ink.x < r.x + r.width && r.x < ink.x + ink.width && ink.y < r.y + r.height && r.y < ink.y + ink.height)
      top = std::min(top, r.y);
  }
  const float rise = ink.y + ink.height - top;
  if (rise <= 0) return;
  const float scale = label->layoutScale();
  if (scale > 0) label->offset.y = ownOffset_.y - (rise / scale + gap);
}

}  // namespace volarix
