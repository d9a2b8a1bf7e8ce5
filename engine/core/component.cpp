// Component basics: enable flag, delayed calls and tasks forwarded to the engine.
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vx {

// Keeps a component's live flag in step with its enable flag and passes timers and tasks to the
// one Engine, which holds their state. Going live runs SetLive, OnEnable and then the engine's
// listing; switching off leaves the list slots in place, since the engine tests the live flag as
// it walks.
const ClassInfo& Component::StaticClass() {
  static const ClassInfo* info = [] {
    auto* c = new ClassInfo();
    c->name = "Component";
    ClassRegistry::Get().Add(c);
    return c;
  }();
  return *info;
}

Component::~Component() {
  // The engine's lists hold plain pointers, so a listed component must clear its slots before its
  // memory goes.
  if (listState_ != 0 && Engine::Exists()) Engine::Get().ForgetComponent(this);
}

void Component::SetLive(bool on) {
  live_ = on;
  for (const ClassInfo* c = &classInfo(); c; c = c->base) ++c->liveChanges;
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (e) {
    // If any of these fails, only the flag changes and no callback runs.
    if (gameObject_ && gameObject_->activeInHierarchy() && awoken_ && !live_ && !destroying_) {
      // Set before OnEnable, so a handler that disables the component again still gets its
      // OnDisable.
      SetLive(true);
      OnEnable();
      Engine::Get().OnComponentLive(this);
    }
  } else if (live_) {
    SetLive(false);
    OnDisable();
  }
}

void Component::Invoke(std::string_view method, float delay) {
  Engine::Get().ScheduleInvoke(this, method, delay, 0, false);
}
void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  // Delay 2 and rate 0.5 fall due 2, 2.5 and 3 seconds from now, and so on.
  Engine::Get().ScheduleInvoke(this, method, delay, repeatRate, repeatRate > 0);
}
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, {}, true); }
void Component::CancelInvoke(std::string_view method) { Engine::Get().CancelInvokes(this, method, false); }
bool Component::IsInvoking() const { return Engine::Get().HasInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view method) const { return Engine::Get().HasInvokes(this, method, false); }

TaskHandle Component::StartCoroutine(Task task) { return Engine::Get().StartTask(this, std::move(task)); }
void Component::StopCoroutine(const TaskHandle& h) { Engine::Get().StopTask(h); }
void Component::StopAllCoroutines() { Engine::Get().StopTasksOf(this); }

}  // namespace vx
