// Small helpers the screens share: an optional object shown or hidden, a click listener that
// calls a screen's handler while the screen lives, a named descendant, a number on a label.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace volarix {

// Optional objects: an unset field is skipped (shown) or reads as hidden (IsActive).
inline void Show(const vx::Ref<vx::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
inline bool IsActive(const vx::Ref<vx::GameObject>& go) { return go && go->activeSelf(); }

// How the game's log lines spell a flag.
inline const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// The first descendant of `under` called `name`, depth first, inactive ones included.
inline vx::GameObject* Named(vx::GameObject* under, std::string_view name) {
  if (!under) return nullptr;
  vx::Transform* t = under->transform()->FindDescendant(name);
  return t ? t->gameObject() : nullptr;
}

// One click listener on `button` (none when it is unset) that calls `handler` of `owner` while
// the owner lives: a destroyed screen leaves a listener that does nothing.
template <class C>
void OnClick(const vx::Ref<vx::GameObject>& button, C* owner, void (C::*handler)(vx::GameObject*)) {
  if (!button) return;
  vx::Ref<C> self(owner);
  vx::UIEventListener::Get(button.get())->onClick.Add([self, handler](vx::GameObject* b) {
    if (self) (self.get()->*handler)(b);
  });
}

// Plain decimal: a run of 0 coins reads "0".
inline void SetNumber(const vx::Ref<vx::UILabel>& label, int value) {
  if (label) label->SetText(std::to_string(value));
}

// What a screen that lays itself out depends on: the window's size and the player's UI scale.
// Changed() is true on the first call and whenever one of them moved since the last.
struct LayoutWatch {
  int width = -1, height = -1;
  float userScale = -1;
  bool Changed() {
    if (!vx::Engine::Exists()) return false;
    const int w = vx::Engine::Get().screenWidth(), h = vx::Engine::Get().screenHeight();
    const float u = vx::UISystem::UserScale();
    if (w == width && h == height && u == userScale) return false;
    width = w;
    height = h;
    userScale = u;
    return true;
  }
};

}  // namespace volarix
