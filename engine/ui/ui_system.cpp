// The UI module: hit-testing, pointer events and the draw list.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_widget.h"

namespace vx {

UISystem* UISystem::Find() { return Engine::Exists() ? Engine::Get().GetModule<UISystem>() : nullptr; }

float UISystem::Scale() {
  if (!Engine::Exists()) return 1.0f;
  int h = Engine::Get().screenHeight();
  return h > 0 ? static_cast<float>(h) / kReferenceHeight : 1.0f;
}

namespace {
float g_userScale = 1.0f;
}  // namespace

float UISystem::UserScale() { return g_userScale; }
void UISystem::SetUserScale(float s) { g_userScale = std::clamp(s, 0.75f, 2.0f); }

namespace {
// The walk visits every object of the scenes each frame, so widgets are told apart by their
// class record (a few pointer compares) rather than by dynamic_cast.
void Collect(GameObject* go, const ClassInfo& widget, std::vector<UIWidget*>& out) {
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->components())
    if (c && c->classInfo().IsA(widget))
      if (auto* w = static_cast<UIWidget*>(c.get()); w->isActiveAndEnabled()) out.push_back(w);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), widget, out);
}

bool TakesPointer(const UIWidget* w) {
  return w->receivesPointer() || w->gameObject()->GetComponent<UIEventListener>() != nullptr;
}

bool Interactable(GameObject* go) {
  if (!go || go->destroyed() || !go->activeInHierarchy()) return false;
  if (auto* b = go->GetComponent<UIButton>()) return b->isEnabled;
  return true;
}

void SendHover(GameObject* go, bool over) {
  if (auto* l = go->GetComponent<UIEventListener>()) l->onHover(go, over);
}
void SendPress(GameObject* go, bool down) {
  if (auto* b = go->GetComponent<UIButton>()) b->SetPressed(down);
  if (auto* l = go->GetComponent<UIEventListener>()) l->onPress(go, down);
}
void SendClick(GameObject* go) {
  Ref<GameObject> keep(go);
  if (auto* l = go->GetComponent<UIEventListener>()) l->onClick(go);
  if (!keep) return;
  // Components that answer the click by name ("OnClick"), as the toolkit's messages do.
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components()) comps.emplace_back(c.get());
  for (auto& c : comps)
    if (c && c->isActiveAndEnabled())
      if (const MethodInfo* m = c->classInfo().FindMethod("OnClick")) m->call(*c);
  if (!keep) return;
  if (auto* b = go->GetComponent<UIButton>(); b && b->target && !b->method.empty())
    for (auto& c : b->target->components())
      if (const MethodInfo* m = c->classInfo().FindMethod(b->method)) {
        m->call(*c);
        break;
      }
}
}  // namespace

const std::vector<UIWidget*>& UISystem::WidgetsInOrder() const {
  order_.clear();
  const ClassInfo& widget = UIWidget::StaticClass();
  Engine::Get().ForEachRoot([this, &widget](GameObject* r) { Collect(r, widget, order_); });
  keyed_.clear();
  for (size_t i = 0; i < order_.size(); ++i) keyed_.push_back({{order_[i]->effectiveDepth(), i}, order_[i]});
  // Equal depths keep the walk order; sorting on the pair avoids stable_sort's buffer.
  std::sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = keyed_[i].second;
  return order_;
}

UIWidget* UISystem::HitTest(Vec2 p) const {
  const std::vector<UIWidget*>& ws = WidgetsInOrder();
  for (auto it = ws.rbegin(); it != ws.rend(); ++it)
    if (TakesPointer(*it) && (*it)->screenRect().Contains(p)) return *it;
  return nullptr;
}

void UISystem::BuildDrawList(UIDrawList& out) const {
  out.Clear();
  for (UIWidget* w : WidgetsInOrder()) w->Emit(out);
}

void UISystem::Dispatch(const PointerSample& s) {
  UIWidget* w = HitTest(s.position);
  GameObject* hit = w ? w->gameObject() : nullptr;

  GameObject* over = s.present ? hit : nullptr;
  if (hovered_.get() != over) {
    Ref<GameObject> old = hovered_;
    hovered_ = over;
    if (old && !old->destroyed()) SendHover(old.get(), false);
    if (over && Interactable(over)) SendHover(over, true);
  }

  if (s.down && !wasDown_) {
    pressed_ = hit;
    if (hit && Interactable(hit)) {
      if (auto* sl = hit->GetComponent<UISlider>()) sl->SetValueFromPointer(s.position);
      if (pressed_) SendPress(hit, true);
    }
  } else if (s.down && wasDown_) {
    if (GameObject* p = pressed_.get())
      if (auto* sl = p->GetComponent<UISlider>(); sl && Interactable(p)) sl->SetValueFromPointer(s.position);
  } else if (!s.down && wasDown_) {
    Ref<GameObject> p = pressed_;
    pressed_ = nullptr;
    if (p && !p->destroyed()) {
      if (auto* b = p->GetComponent<UIButton>()) b->SetPressed(false);
      if (Interactable(p.get())) {
        SendPress(p.get(), false);
        if (p && p.get() == hit && Interactable(p.get())) SendClick(p.get());
      }
    }
  }
  wasDown_ = s.down;
}

void UISystem::BeginFrame() {
  if (manual_)
    Dispatch(*manual_);
  else if (provider_)
    Dispatch(provider_());
}

UISystem* InstallUI(Engine& engine) {
  UIWidget::StaticClass();
  UILabel::StaticClass();
  UISprite::StaticClass();
  UIButton::StaticClass();
  UISlider::StaticClass();
  UIEventListener::StaticClass();
  if (UISystem* existing = engine.GetModule<UISystem>()) return existing;
  auto sys = std::make_unique<UISystem>();
  UISystem* raw = sys.get();
  // The input module reports the pointer from the bottom-left corner; the UI counts from the top.
  raw->SetPointerProvider([] {
    PointerSample s;
    s.present = true;
    Vec3 m = Input::mousePosition();
    s.position = Vec2(m.x, static_cast<float>(Engine::Get().screenHeight()) - m.y);
    s.down = Input::GetMouseButton(0);
    return s;
  });
  engine.AddModule(std::move(sys));
  return raw;
}

}  // namespace vx
