// The label that follows a 3D object on screen.
#include "engine/ui/ui_world_label.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_event_listener.h"

namespace vx {

void UIWorldLabel::LateUpdate() {
  onScreen_ = false;
  Camera* cam = Camera::main();
  if (!cam || !Engine::Exists()) return;
  // Where it stands matters only to the picture, unless it takes the pointer or carries others.
  if (Engine::SkipsDrawingOnlyWork() && !receivesPointer() && transform()->childCount() == 0 &&
      !GetComponent<UIEventListener>())
    return;
  const Vec3 p = cam->WorldToScreenPoint(transform()->position());
  const float h = static_cast<float>(Engine::Get().screenHeight());
  if (p.z <= 0 || p.z > maxDistance || h <= 0) return;
  // Screen pixels with y up, to the layout's top-left reference pixels, at the scale the label
  // is laid out at (a large UI scale stops where the label would not fit the screen).
  anchor = Vec2(0, 0);
  const float s = layoutScale();
  if (s <= 0) return;
  offset = Vec2(p.x, h - p.y) / s;
  onScreen_ = true;
}

void UIWorldLabel::Emit(UIDrawList& out) const {
  if (!onScreen_) return;
  size_t first = out.items.size();
  UILabel::Emit(out);
  if (out.items.size() == first) return;
  // The shadow under the text.
  UIDrawItem shadow = out.items[first];
  const float d = std::max(1.0f, shadow.fontSize * 0.08f);
  shadow.rect.x += d;
  shadow.rect.y += d;
  shadow.color = Color(0.05f, 0.08f, 0.12f, 0.85f);
  out.items.insert(out.items.begin() + static_cast<long>(first), std::move(shadow));
}

}  // namespace vx
