// UIEventListener: per-object pointer handlers, added to any widget's object.
//
//   auto* l = vx::UIEventListener::Get(button);   // adds the component when missing
//   l->onClick.Add([this](vx::GameObject* b) { onClickPauseButton(b); });
//   l->onPress.Add([](vx::GameObject* b, bool down) { ... });
//   l->onHover.Add([](vx::GameObject* b, bool over) { ... });
//
// A click is a press and a release on the same object. Components of the clicked object that
// list a method "OnClick" are called as well.
#pragma once
#include "engine/core/component.h"
#include "engine/core/delegate.h"

namespace vx {

class GameObject;

class UIEventListener : public Component {
  VX_CLASS(UIEventListener, Component)
 public:
  static UIEventListener* Get(GameObject* go);

  Delegate<GameObject*> onClick;
  Delegate<GameObject*, bool> onPress;
  Delegate<GameObject*, bool> onHover;
};

}  // namespace vx
