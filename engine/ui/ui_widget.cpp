// Widget layout and the small widgets' looks.
#include "engine/ui/ui_widget.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/ui/ui_button.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_world_label.h"

namespace vx {

VX_REGISTER(UIWidget)
VX_REGISTER(UILabel)
VX_REGISTER(UISprite)
VX_REGISTER(UIButton)
VX_REGISTER(UISlider)
VX_REGISTER(UIEventListener)
VX_REGISTER(UIWorldLabel)  // registered here: this file is always linked

void UIWidget::Layout(Rect* rect, float* scale, bool* screenLike) const {
  const float base = UISystem::Scale();
  Rect parent{0, 0, 0, 0};
  float ps = base * UISystem::UserScale();
  bool parentScreenLike = true;  // the screen, or a widget stretched over it
  bool haveParent = false;
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>()) {
      w->Layout(&parent, &ps, &parentScreenLike);
      haveParent = true;
      break;
    }
  if (!haveParent && Engine::Exists())
    parent =
        Rect{0, 0, static_cast<float>(Engine::Get().screenWidth()), static_cast<float>(Engine::Get().screenHeight())};
  if (stretch) {
    *rect = parent;
    *scale = ps;
    if (screenLike) *screenLike = parentScreenLike;
    return;
  }
  if (screenLike) *screenLike = false;
  float s = ps;
  const bool enlarged = ps > base;
  if (enlarged && size.x > 0 && size.y > 0) {
    // A larger UI never grows a widget past its parent: it stops where it fits (never below
    // the normal size, so a layout that overflows on purpose stays as it was).
    float fit = std::min(parent.width / size.x, parent.height / size.y);
    s = std::max(base, std::min(s, fit));
  }
  Vec2 sz = size * s;
  const Vec2 origin(parent.x, parent.y), extent(parent.width, parent.height);
  Vec2 point = origin + anchor * extent;
  if (enlarged && parentScreenLike) {
    // Widgets placed on the screen by fractions of it move apart as they grow: the layout is
    // zoomed about the screen's centre (inside a scaled widget its own size does that).
    const Vec2 centre = origin + extent * 0.5f;
    point = glm::clamp(centre + (point - centre) * (s / base), origin, origin + extent);
  }
  Vec2 at = point + offset * s - pivot * sz;
  if (enlarged) {
    // What sat inside its parent at the normal size stays inside it.
    Vec2 bsz = size * base;
    Vec2 bat = origin + anchor * extent + offset * base - pivot * bsz;
    if (bat.x >= parent.x - 0.5f && bat.y >= parent.y - 0.5f && bat.x + bsz.x <= parent.x + parent.width + 0.5f &&
        bat.y + bsz.y <= parent.y + parent.height + 0.5f) {
      at.x = std::clamp(at.x, parent.x, std::max(parent.x, parent.x + parent.width - sz.x));
      at.y = std::clamp(at.y, parent.y, std::max(parent.y, parent.y + parent.height - sz.y));
    }
  }
  *rect = Rect{at.x, at.y, sz.x, sz.y};
  *scale = s;
}

Rect UIWidget::screenRect() const {
  Rect r;
  float s;
  Layout(&r, &s);
  return r;
}

float UIWidget::layoutScale() const {
  Rect r;
  float s;
  Layout(&r, &s);
  return s;
}

int UIWidget::effectiveDepth() const {
  int d = depth;
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>()) return d + w->effectiveDepth();
  return d;
}

void UILabel::Emit(UIDrawList& out) const {
  if (text_.empty()) return;
  UIDrawItem it;
  it.kind = UIDrawItem::Kind::Text;
  float scale = 1;
  Layout(&it.rect, &scale);
  it.color = color;
  it.text = text_;
  it.fontSize = fontSize * scale;
  it.align = alignment;
  it.bold = bold;
  out.items.push_back(std::move(it));
}

void UISprite::Emit(UIDrawList& out) const {
  UIDrawItem it;
  it.rect = screenRect();
  it.color = color;
  it.image = image;
  out.items.push_back(std::move(it));
}

void UIButton::Emit(UIDrawList& out) const {
  UIDrawItem it;
  it.rect = screenRect();
  it.image = image;
  it.color = color;
  if (!isEnabled) {
    it.color = disabledColor;
  } else if (pressed_) {
    if (!pressedImage.empty())
      it.image = pressedImage;
    else
      it.color = pressedColor;
  }
  out.items.push_back(std::move(it));
}

void UISlider::SetValueWithoutNotify(float v) { value_ = math::Clamp01(v); }

void UISlider::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged(value_);
}

void UISlider::SetValueFromPointer(Vec2 p) {
  Rect r = screenRect();
  if (r.width <= 0) return;
  SetValue((p.x - r.x) / r.width);
}

void UISlider::Emit(UIDrawList& out) const {
  Rect r = screenRect();
  UIDrawItem bg;
  bg.rect = r;
  bg.color = backgroundColor;
  out.items.push_back(bg);
  UIDrawItem fill;
  fill.rect = Rect{r.x, r.y, r.width * value_, r.height};
  fill.color = fillColor;
  out.items.push_back(fill);
  UIDrawItem thumb;
  float t = r.height * 1.2f;
  thumb.rect = Rect{r.x + r.width * value_ - t / 2, r.y + r.height / 2 - t / 2, t, t};
  thumb.color = thumbColor;
  thumb.image = thumbImage;
  out.items.push_back(std::move(thumb));
}

UIEventListener* UIEventListener::Get(GameObject* go) {
  if (!go) return nullptr;
  if (auto* l = go->GetComponent<UIEventListener>()) return l;
  return go->AddComponent<UIEventListener>();
}

}  // namespace vx
