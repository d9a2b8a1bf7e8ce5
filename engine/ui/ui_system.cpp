// The UI module: hit-testing, pointer events and the draw list.
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_model_view.h"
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
// The walk visits every object of the scenes, so widgets are told apart by their class record
// (a few pointer compares) rather than by dynamic_cast.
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
  if (auto* b = go->GetComponent<UIButton>()) b->SetHovered(over);
  if (auto* l = go->GetComponent<UIEventListener>()) l->onHover(go, over);
}
void SendPress(GameObject* go, bool down) {
  if (auto* b = go->GetComponent<UIButton>()) b->SetPressed(down);
  if (auto* l = go->GetComponent<UIEventListener>()) l->onPress(go, down);
}
void SendClick(GameObject* go) {
  Ref<GameObject> keep(go);
  // Components that answer the click by name ("OnClick"), as the toolkit's messages do. They
  // are the ones live when the click lands: a listener that hides the button (a window
  // closing itself) does not swallow them.
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components())
    if (c && c->isActiveAndEnabled() && c->classInfo().FindMethod("OnClick")) comps.emplace_back(c.get());
  if (auto* l = go->GetComponent<UIEventListener>()) l->onClick(go);
  for (auto& c : comps)
    if (c)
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

namespace {
// A fingerprint of the chain of parents above a widget: a re-parent anywhere above it changes it.
uintptr_t ParentChain(const UIWidget* w) {
  uintptr_t h = 0;
  for (const Transform* t = w->transform()->parent(); t; t = t->parent())
    h = (h * 1000003u) ^ reinterpret_cast<uintptr_t>(t);
  return h;
}
}  // namespace

bool UISystem::WalkIsStale() const {
  if (!walked_ || walkLive_ != UIWidget::StaticClass().liveChanges || walkSiblings_ != Transform::siblingMoves() ||
      walkGone_ != widgetsGone_)
    return true;
  for (size_t i = 0; i < walk_.size(); ++i)
    if (ParentChain(walk_[i]) != chains_[i]) return true;
  return false;
}

const std::vector<UIWidget*>& UISystem::WidgetsInOrder() const {
  // A widget joins or leaves the live set only by becoming live or not (counted on its class
  // record) or by dying; the order of the live ones changes only when something moves among
  // its siblings or one of them (or a parent above it) is re-parented. Anything else leaves
  // the gathered list right, so the scenes are walked only then.
  if (WalkIsStale()) {
    const ClassInfo& widget = UIWidget::StaticClass();
    walk_.clear();
    Engine::Get().ForEachRoot([this, &widget](GameObject* r) { Collect(r, widget, walk_); });
    chains_.clear();
    for (const UIWidget* w : walk_) chains_.push_back(ParentChain(w));
    walked_ = true;
    walkLive_ = widget.liveChanges;
    walkSiblings_ = Transform::siblingMoves();
    walkGone_ = widgetsGone_;
    ++walks_;
  }
  // Depths can change any frame (a field, a parent's depth): read them each time.
  keyed_.clear();
  for (size_t i = 0; i < walk_.size(); ++i) keyed_.push_back({{walk_[i]->effectiveDepth(), i}, walk_[i]});
  // Equal depths keep the walk order; sorting on the pair avoids stable_sort's buffer.
  std::sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  order_.clear();
  for (const auto& k : keyed_) order_.push_back(k.second);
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

void UISystem::Press(GameObject* hit, Vec2 at) {
  SetFocus(nullptr);  // pointer players see no focus ring
  pressed_ = hit;
  if (hit && Interactable(hit)) {
    if (auto* sl = hit->GetComponent<UISlider>()) sl->SetValueFromPointer(at);
    if (pressed_) SendPress(hit, true);
  }
}

void UISystem::Release(GameObject* hit) {
  Ref<GameObject> p = pressed_;
  pressed_ = nullptr;
  if (!p || p->destroyed()) return;
  if (auto* b = p->GetComponent<UIButton>()) b->SetPressed(false);
  if (Interactable(p.get())) {
    SendPress(p.get(), false);
    if (p && p.get() == hit && Interactable(p.get())) SendClick(p.get());
  }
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

  const bool pressEdge = s.pressed || (s.down && !wasDown_);
  const bool releaseEdge = s.released || (!s.down && wasDown_);
  bool held = wasDown_;
  if (held && releaseEdge) {  // the end of an earlier press
    Release(hit);
    held = false;
  }
  if (pressEdge && !held) {
    Press(hit, s.position);
    held = true;
    if (!s.down) Release(hit);  // pressed and let go within this frame: a click all the same
  } else if (held && s.down) {
    if (GameObject* p = pressed_.get())
      if (auto* sl = p->GetComponent<UISlider>(); sl && Interactable(p)) sl->SetValueFromPointer(s.position);
  }
  wasDown_ = s.down;
}

// --- focus

namespace {
Vec2 Centre(const Rect& r) { return Vec2(r.x + r.width / 2, r.y + r.height / 2); }

void MarkFocused(GameObject* go, bool on) {
  if (!go || go->destroyed()) return;
  if (auto* b = go->GetComponent<UIButton>()) b->SetFocused(on);
  if (auto* sl = go->GetComponent<UISlider>()) sl->SetFocused(on);
}

// The topmost widget of `ws` (drawing order) that takes the pointer at p.
const UIWidget* TopAt(const std::vector<UIWidget*>& ws, Vec2 p) {
  for (auto it = ws.rbegin(); it != ws.rend(); ++it)
    if (TakesPointer(*it) && (*it)->screenRect().Contains(p)) return *it;
  return nullptr;
}
}  // namespace

void UISystem::SetFocus(GameObject* go) {
  if (focused_.get() == go) return;
  MarkFocused(focused_.get(), false);
  focused_ = go;
  MarkFocused(go, true);
}

const std::vector<UIWidget*>& UISystem::FocusCandidates() const {
  const std::vector<UIWidget*>& all = WidgetsInOrder();
  std::vector<UIWidget*>& out = candidates_;
  out.clear();
  const float sw = Engine::Exists() ? static_cast<float>(Engine::Get().screenWidth()) : 0;
  const float sh = Engine::Exists() ? static_cast<float>(Engine::Get().screenHeight()) : 0;
  for (UIWidget* w : all) {
    if (!w->focusable() || !Interactable(w->gameObject())) continue;
    Vec2 c = Centre(w->screenRect());
    if (c.x < 0 || c.y < 0 || c.x >= sw || c.y >= sh) continue;
    if (TopAt(all, c) != w) continue;  // under a window, or under another widget
    out.push_back(w);
  }
  std::sort(out.begin(), out.end(), [](const UIWidget* a, const UIWidget* b) {
    Vec2 ca = Centre(a->screenRect()), cb = Centre(b->screenRect());
    float tol = 0.25f * std::min(a->screenRect().height, b->screenRect().height);
    if (std::fabs(ca.y - cb.y) > tol) return ca.y < cb.y;
    return ca.x < cb.x;
  });
  return out;
}

void UISystem::Activate(GameObject* go) {
  if (!go || !Interactable(go) || go->GetComponent<UISlider>()) return;
  Ref<GameObject> keep(go);
  SendPress(go, true);
  if (keep) SendPress(go, false);
  if (keep && Interactable(go)) SendClick(go);
}

void UISystem::Navigate(const NavSample& n) {
  if (!n.any()) return;
  const std::vector<UIWidget*>& cands = FocusCandidates();
  if (cands.empty()) {
    SetFocus(nullptr);
    return;
  }
  auto index = [&](GameObject* go) -> int {
    for (size_t i = 0; i < cands.size(); ++i)
      if (cands[i]->gameObject() == go) return static_cast<int>(i);
    return -1;
  };
  int cur = focused_ ? index(focused_.get()) : -1;
  if (cur < 0) {
    // Nothing (reachable) has the focus: land on the window's default, do nothing else.
    int pick = 0;
    for (size_t i = 0; i < cands.size(); ++i)
      if (auto* b = cands[i]->gameObject()->GetComponent<UIButton>(); b && b->defaultFocus) {
        pick = static_cast<int>(i);
        break;
      }
    SetFocus(cands[static_cast<size_t>(pick)]->gameObject());
    return;
  }
  GameObject* go = cands[static_cast<size_t>(cur)]->gameObject();
  if (n.activate) {
    Activate(go);
    return;
  }
  if (auto* sl = go->GetComponent<UISlider>(); sl && n.dx != 0) {
    sl->SetValue(sl->value() + static_cast<float>(n.dx) * sl->keyStep);
    return;
  }
  const int count = static_cast<int>(cands.size());
  if (n.next || n.previous) {
    SetFocus(cands[static_cast<size_t>((cur + (n.next ? 1 : count - 1)) % count)]->gameObject());
    return;
  }
  if (auto* b = go->GetComponent<UIButton>()) {
    const Ref<GameObject>& named = n.dx < 0 ? b->navLeft : n.dx > 0 ? b->navRight : n.dy < 0 ? b->navUp : b->navDown;
    if (named && index(named.get()) >= 0) {
      SetFocus(named.get());
      return;
    }
  }
  // The nearest widget in the direction, preferring those straight ahead.
  const Vec2 dir(static_cast<float>(n.dx), static_cast<float>(n.dy));
  const Vec2 from = Centre(cands[static_cast<size_t>(cur)]->screenRect());
  int best = -1;
  float bestScore = 0;
  for (int i = 0; i < count; ++i) {
    if (i == cur) continue;
    Vec2 d = Centre(cands[static_cast<size_t>(i)]->screenRect()) - from;
    float ahead = d.x * dir.x + d.y * dir.y;
    if (ahead <= 1) continue;
    float aside = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = ahead + 2 * aside;
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best >= 0) SetFocus(cands[static_cast<size_t>(best)]->gameObject());
}

// --- the dump

namespace {
void JsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}
void JsonRect(std::string& out, const Rect& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "[%.1f, %.1f, %.1f, %.1f]", r.x, r.y, r.width, r.height);
  out += buf;
}
std::string PathOf(const GameObject* go) {
  std::string p = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
  return p;
}
void CollectAll(GameObject* go, const ClassInfo& widget, std::vector<UIWidget*>& out) {
  for (auto& c : go->components())
    if (c && c->classInfo().IsA(widget)) out.push_back(static_cast<UIWidget*>(c.get()));
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) CollectAll(t->GetChild(i)->gameObject(), widget, out);
}
}  // namespace

std::string UISystem::DumpJson() const {
  std::vector<UIWidget*> visible = WidgetsInOrder();
  std::vector<UIWidget*> all;
  const ClassInfo& widget = UIWidget::StaticClass();
  // The screen shown: every root that is active, with its inactive windows too (marked so).
  Engine::Get().ForEachRoot([&](GameObject* r) {
    if (r->activeSelf()) CollectAll(r, widget, all);
  });
  std::string out = "{\n  \"screen\": [";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d, %d", Engine::Get().screenWidth(), Engine::Get().screenHeight());
  out += buf;
  out += "],\n  \"focused\": ";
  if (focused_)
    JsonString(out, PathOf(focused_.get()));
  else
    out += "null";
  out += ",\n  \"widgets\": [";
  bool first = true;
  for (UIWidget* w : all) {
    GameObject* go = w->gameObject();
    const bool active = w->isActiveAndEnabled();
    const Rect r = w->screenRect();
    bool interactable = false;
    if (active && TakesPointer(w) && Interactable(go)) interactable = TopAt(visible, Centre(r)) == w;
    out += first ? "\n    {" : ",\n    {";
    first = false;
    out += "\"path\": ";
    JsonString(out, PathOf(go));
    out += ", \"kind\": ";
    JsonString(out, w->classInfo().name);
    out += ", \"text\": ";
    if (auto* l = dynamic_cast<UILabel*>(w))
      JsonString(out, l->shownText());  // what the player reads, in the player's language
    else
      out += "null";
    out += ", \"rect\": ";
    JsonRect(out, r);
    if (auto* l = dynamic_cast<UILabel*>(w); l && active && !l->text().empty()) {
      const UILabel::Fitted& f = l->Fit();
      out += ", \"textRect\": ";
      JsonRect(out, f.bounds);
      std::snprintf(buf, sizeof buf, ", \"fontPx\": %.1f, \"lines\": %d", f.fontPx, f.lineCount);
      out += buf;
    }
    if (auto* sl = dynamic_cast<UISlider*>(w)) {
      std::snprintf(buf, sizeof buf, ", \"value\": %.3f", sl->value());
      out += buf;
    }
    out += ", \"active\": ";
    out += active ? "true" : "false";
    out += ", \"interactable\": ";
    out += interactable ? "true" : "false";
    out += "}";
  }
  out += "\n  ]\n}\n";
  return out;
}

void UISystem::HandleInput() {
  if (focused_ && (focused_->destroyed() || !focused_->activeInHierarchy())) SetFocus(nullptr);
  if (manual_)
    Dispatch(*manual_);
  else if (provider_)
    Dispatch(provider_());
  if (navProvider_) Navigate(navProvider_());
}

UISystem* InstallUI(Engine& engine) {
  UIWidget::StaticClass();
  UILabel::StaticClass();
  UISprite::StaticClass();
  UIButton::StaticClass();
  UISlider::StaticClass();
  UIEventListener::StaticClass();
  UIModelView::StaticClass();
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
    s.pressed = Input::GetMouseButtonDown(0);
    s.released = Input::GetMouseButtonUp(0);
    return s;
  });
  // Arrows and the controller's D-pad (which arrives as arrows) move the focus; the stick
  // moves it once each time it is pushed past half way.
  raw->SetNavigationProvider([stick = Vec2(0)]() mutable {
    NavSample n;
    using K = KeyCode;
    if (Input::GetKeyDown(K::LeftArrow)) n.dx = -1;
    if (Input::GetKeyDown(K::RightArrow)) n.dx = 1;
    if (Input::GetKeyDown(K::UpArrow)) n.dy = -1;
    if (Input::GetKeyDown(K::DownArrow)) n.dy = 1;
    if (Input::GetKeyDown(K::Tab)) {
      if (Input::GetKey(K::LeftShift) || Input::GetKey(K::RightShift))
        n.previous = true;
      else
        n.next = true;
    }
    n.activate = Input::GetKeyDown(K::Return) || Input::GetKeyDown(K::Space) || Input::GetKeyDown(K::Pause);
    Vec2 now = InputModule::Get() ? InputModule::Get()->stick() : Vec2(0);
    auto pushed = [](float was, float is) { return std::fabs(is) > 0.5f && std::fabs(was) <= 0.5f; };
    if (!n.dx && pushed(stick.x, now.x)) n.dx = now.x > 0 ? 1 : -1;
    if (!n.dy && pushed(stick.y, now.y)) n.dy = now.y > 0 ? -1 : 1;  // stick up is positive
    stick = now;
    return n;
  });
  engine.AddModule(std::move(sys));
  return raw;
}

}  // namespace vx
