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

namespace vx {

VX_REGISTER(UIWidget)
VX_REGISTER(UILabel)
VX_REGISTER(UISprite)
VX_REGISTER(UIButton)
VX_REGISTER(UISlider)
VX_REGISTER(UIEventListener)

Rect UIWidget::screenRect() const {
  Rect parent{0, 0, 0, 0};
  bool haveParent = false;
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>()) {
      parent = w->screenRect();
      haveParent = true;
      break;
    }
  if (!haveParent && Engine::Exists())
    parent =
        Rect{0, 0, static_cast<float>(Engine::Get().screenWidth()), static_cast<float>(Engine::Get().screenHeight())};
  if (stretch) return parent;
  float s = UISystem::Scale();
  Vec2 sz = size * s;
  Vec2 at = Vec2(parent.x, parent.y) + anchor * Vec2(parent.width, parent.height) + offset * s - pivot * sz;
  return Rect{at.x, at.y, sz.x, sz.y};
}

UIWidget::~UIWidget() { UISystem::WidgetGone(); }

int UIWidget::effectiveDepth() const {
  int d = depth;
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const UIWidget* w = t->gameObject()->GetComponent<UIWidget>()) return d + w->effectiveDepth();
  return d;
}

// Items come from out.Add(), whose strings keep their storage from frame to frame.
void UILabel::Emit(UIDrawList& out) const {
  if (text_.empty()) return;
  UIDrawItem& it = out.Add();
  it.kind = UIDrawItem::Kind::Text;
  it.rect = screenRect();
  it.color = color;
  it.text = text_;
  it.fontSize = fontSize * UISystem::Scale();
  it.align = alignment;
  it.bold = bold;
}

void UISprite::Emit(UIDrawList& out) const {
  UIDrawItem& it = out.Add();
  it.rect = screenRect();
  it.color = color;
  it.image = image;
}

void UIButton::Emit(UIDrawList& out) const {
  UIDrawItem& it = out.Add();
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
  UIDrawItem& bg = out.Add();
  bg.rect = r;
  bg.color = backgroundColor;
  UIDrawItem& fill = out.Add();
  fill.rect = Rect{r.x, r.y, r.width * value_, r.height};
  fill.color = fillColor;
  UIDrawItem& thumb = out.Add();
  float t = r.height * 1.2f;
  thumb.rect = Rect{r.x + r.width * value_ - t / 2, r.y + r.height / 2 - t / 2, t, t};
  thumb.color = thumbColor;
  thumb.image = thumbImage;
}

UIEventListener* UIEventListener::Get(GameObject* go) {
  if (!go) return nullptr;
  if (auto* l = go->GetComponent<UIEventListener>()) return l;
  return go->AddComponent<UIEventListener>();
}

}  // namespace vx
