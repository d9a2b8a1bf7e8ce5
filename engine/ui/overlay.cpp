// The immediate-mode overlay: the controls, the per-frame pass over OnGUI and the pointer.
#include "engine/ui/overlay.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace vx {

namespace {

// The engine's overlay while it draws, else nullptr.
OverlaySystem* Drawing() {
  OverlaySystem* o = OverlaySystem::Find();
  return o && o->drawing() ? o : nullptr;
}

enum class Look { Normal, Hover, Active };

// Background quad, then the text placed by the style's anchor. The renderer centres a text
// item vertically in its rectangle, so upper and lower anchors get a rectangle one line tall
// at the top or bottom of the padded area.
void Emit(OverlaySystem& o, const Rect& rect, std::string_view text, const OverlayStyle& s, Look look) {
  const Color& bg = look == Look::Active  ? s.activeBackground
                    : look == Look::Hover ? s.hoverBackground
                                          : s.normalBackground;
  UIDrawList& out = *o.target();
  if (bg.a > 0) {
    UIDrawItem q;
    q.kind = UIDrawItem::Kind::Quad;
    q.rect = rect;
    q.color = bg;
    out.items.push_back(std::move(q));
  }
  if (text.empty() || s.fontSize <= 0) return;
  UIDrawItem t;
  t.kind = UIDrawItem::Kind::Text;
  t.text = o.KeepText(text);
  t.fontSize = s.fontSize;
  t.bold = s.bold;
  t.color = look == Look::Active ? s.activeTextColor : look == Look::Hover ? s.hoverTextColor : s.normalTextColor;
  int a = static_cast<int>(s.alignment);
  if (a < 0 || a > 8) a = 0;
  t.align = static_cast<UIAlign>(a % 3);
  Rect inner{rect.x + s.padding, rect.y + s.padding, rect.width - 2 * s.padding, rect.height - 2 * s.padding};
  float line = s.fontSize * 1.2f;
  int row = a / 3;
  if (row == 0)
    inner.height = line;
  else if (row == 2) {
    inner.y += inner.height - line;
    inner.height = line;
  }
  t.rect = inner;
  out.items.push_back(std::move(t));
}

void Visit(GameObject* go, std::vector<Ref<Component>>& out) {
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->components())
    if (c && c->classInfo().hasOnGUI && c->isActiveAndEnabled()) out.emplace_back(c.get());
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i)->gameObject(), out);
}

}  // namespace

namespace Overlay {

const OverlayStyle& DefaultLabelStyle() {
  static const OverlayStyle s;
  return s;
}

const OverlayStyle& DefaultBoxStyle() {
  static const OverlayStyle s = [] {
    OverlayStyle b;
    b.alignment = TextAnchor::UpperCenter;
    b.normalBackground = b.hoverBackground = b.activeBackground = Color(0, 0, 0, 0.55f);
    b.padding = 4;
    return b;
  }();
  return s;
}

const OverlayStyle& DefaultButtonStyle() {
  static const OverlayStyle s = [] {
    OverlayStyle b;
    b.alignment = TextAnchor::MiddleCenter;
    b.normalBackground = Color(0.16f, 0.16f, 0.18f, 0.85f);
    b.hoverBackground = Color(0.28f, 0.28f, 0.32f, 0.9f);
    b.activeBackground = Color(0.45f, 0.45f, 0.5f, 0.95f);
    b.hoverTextColor = Color(1, 1, 1, 1);
    b.activeTextColor = Color(1, 0.95f, 0.6f, 1);
    return b;
  }();
  return s;
}

void Label(const Rect& rect, std::string_view text, const OverlayStyle* style) {
  if (OverlaySystem* o = Drawing()) Emit(*o, rect, text, style ? *style : DefaultLabelStyle(), Look::Normal);
}

void Box(const Rect& rect, std::string_view text, const OverlayStyle* style) {
  if (OverlaySystem* o = Drawing()) Emit(*o, rect, text, style ? *style : DefaultBoxStyle(), Look::Normal);
}

bool Button(const Rect& rect, std::string_view text, const OverlayStyle* style) {
  OverlaySystem* o = Drawing();
  if (!o) return false;
  const OverlayPointer& p = o->pointer();
  bool over = p.present && rect.Contains(p.position);
  Look look = over ? (p.down ? Look::Active : Look::Hover) : Look::Normal;
  Emit(*o, rect, text, style ? *style : DefaultButtonStyle(), look);
  return over && p.pressed;
}

}  // namespace Overlay

OverlaySystem* OverlaySystem::Find() { return Engine::Exists() ? Engine::Get().GetModule<OverlaySystem>() : nullptr; }

void OverlaySystem::BeginFrame() {
  OverlayPointer p;
  if (manual_)
    p = *manual_;
  else if (provider_)
    p = provider_();
  p.pressed = p.down && !wasDown_;
  wasDown_ = p.down;
  pointer_ = p;
}

void OverlaySystem::BuildDrawList(UIDrawList& out) {
  if (target_) return;  // an OnGUI asked for the overlay again: nothing nested
  out.Clear();
  texts_.clear();
  // Collected first: a handler may activate, deactivate or destroy objects.
  clients_.clear();
  Engine::Get().ForEachRoot([this](GameObject* r) { Visit(r, clients_); });
  target_ = &out;
  for (auto& c : clients_)
    if (c && c->isActiveAndEnabled()) c->OnGUI();
  target_ = nullptr;
  clients_.clear();
}

OverlaySystem* InstallOverlay(Engine& engine) {
  if (OverlaySystem* existing = engine.GetModule<OverlaySystem>()) return existing;
  auto sys = std::make_unique<OverlaySystem>();
  OverlaySystem* raw = sys.get();
  // The input module counts the pointer from the bottom-left corner; the overlay from the top.
  raw->SetPointerProvider([] {
    OverlayPointer s;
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
