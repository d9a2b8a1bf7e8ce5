// GameObject: activation cascade, components, lookups and Destroy. Copies (Instantiate,
// cloning, reuse of destroyed copies) are in instantiate.cpp.
#include "engine/core/game_object.h"

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/game_object_internal.h"
#include "engine/core/log.h"

namespace vx {

namespace detail {
// Goes up in the constructor and when a kept copy is renewed, down when a copy is retired to the
// spares or a non-spare is destroyed. Create, retire, then free the spare: 1, 0, 0.
size_t g_live_objects = 0;
}  // namespace detail
using detail::g_live_objects;


size_t Engine::LiveObjectCount() { return g_live_objects; }

GameObject::GameObject(std::string name) : transform_(this) {
  SetName(std::move(name));
  ++g_live_objects;
}

GameObject::~GameObject() {
  // A spare was already subtracted when it was retired; a second decrement would wrap the unsigned
  // count.
  if (!spare_) --g_live_objects;
  // Children first, then our components; both die with their references.
  transform_.children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  if (parent) {
    // The parent link has to be in place before the refresh below, since ParentChainActive reads
    // it; with neither parent nor scene the object would stay inactive.
    raw->transform_.parent_ = parent;
    parent->children_.push_back(std::move(go));
    raw->transform_.MarkDirty();
    raw->RefreshActiveInHierarchy();
  } else {
    Engine::Get().scenes().active().AddRoot(std::move(go));
  }
  return raw;
}

Scene* GameObject::scene() const {
  // Only the root holds a scene pointer, so the walk costs one step per ancestor and yields null
  // for a detached tree.
  const GameObject* g = this;
  while (g->transform_.parent_) g = g->transform_.parent_->owner_;
  return g->scene_;
}

bool GameObject::isTemplate() const {
  const GameObject* g = this;
  while (g->transform_.parent_) g = g->transform_.parent_->owner_;
  return g->template_;
}

// Looking one level up is enough because the parent's cached flag already includes its own
// ancestors. A root counts as active only while it has a scene, which keeps detached trees asleep.
bool GameObject::ParentChainActive() const {
  if (transform_.parent_) return transform_.parent_->owner_->activeInHierarchy_;
  return scene_ != nullptr;
}

// Under an inactive parent only the object's own flag changes: the cascade finds the hierarchy
// state still false and queues nothing.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

// The activation cascade: mark the subtree first, then run the callbacks (Engine::RunActivations
// explains why this order survives handlers that change the hierarchy). Marking first also
// means a parent's Awake already sees its children as active.
void GameObject::RefreshActiveInHierarchy() {
  // With no engine the flags are still brought up to date, but no callbacks are queued or run.
  if (!Engine::Exists()) {
    MarkHierarchy(nullptr);
    return;
  }
  Engine& engine = Engine::Get();
  // Taken before marking, so it denotes the queue as it stood before this cascade added its
  // changes.
  size_t from = engine.ActivationMark();
  MarkHierarchy(&engine);
  if (!engine.inActivationBatch()) engine.RunActivations(from);
}

void GameObject::MarkHierarchy(Engine* engine) {
  bool now = activeSelf_ && !destroyPending_ && alive() && ParentChainActive();
  if (now == activeInHierarchy_) return;  // the subtree below is consistent already
  // Stored before the recursion because each child reads it through ParentChainActive; queueing
  // here also puts a parent's entry ahead of its descendants'.
  activeInHierarchy_ = now;
  if (engine) engine->QueueActivation(this, now);
  for (auto& c : transform_.children_) c->MarkHierarchy(engine);
}

// The argument is the state that was queued, which a handler may have reversed since. Both loops
// compare it with the current flag and stop on a mismatch, so if an Awake calls SetActive(false),
// the remaining components are not woken.
void GameObject::RunActivationCallbacks(bool active) {
  Engine& engine = Engine::Get();
  // Held so that a handler destroying this object outright ends the loop instead of the program.
  Object::Life* self = life();
  ++self->refs;
  if (active) {
    // Indexed, with the size read again each pass, because a handler may add components and
    // reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!self->object || !activeInHierarchy_) break;
      Component* c = components_[i].get();
      if (c->destroying_) continue;
      if (!c->awoken_) {
        // Set before the call, so a nested activation from inside Awake cannot run it a second
        // time.
        c->awoken_ = true;
        c->Awake();
        if (!self->object || !activeInHierarchy_) break;
      }
      // Tested after Awake, which may have disabled the component, or toggled the object so that a
      // nested pass already made it live.
      if (c->enabled_ && !c->live_ && !c->destroying_) {
        c->SetLive(true);
        c->OnEnable();
        engine.OnComponentLive(c);
      }
    }
  } else {
    engine.OnObjectDeactivated(this);
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!self->object || activeInHierarchy_) break;
      Component* c = components_[i].get();
      // Only components that went live get OnDisable; one that was disabled all along is passed
      // over.
      if (c->live_) {
        c->SetLive(false);
        c->OnDisable();
      }
    }
  }
  detail::ReleaseLife(self);
}

// On an inactive object the component is merely stored, and its Awake waits for the activation
// cascade.
void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && Engine::Exists()) {
    if (Engine::Get().inActivationBatch()) {
      // The batch wakes the object when it closes, after the builder has set the fields.
      Engine::Get().QueueActivation(this, true);
      return;
    }
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have deactivated the object or disabled the component, so the state is read
    // afresh.
    if (activeInHierarchy_ && raw->enabled_ && !raw->live_ && !raw->destroying_) {
      raw->SetLive(true);
      raw->OnEnable();
      Engine::Get().OnComponentLive(raw);
    }
  }
}

Component* GameObject::AddComponent(const ClassInfo& info) {
  if (!info.create) return nullptr;
  auto c = info.create();
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

// Depth first, parent before children, pruning at an inactive object. With only `first` it stops
// at the first match; with `all` it goes on below a match, so a tagged root with a tagged child
// gives both, root first.
static void CollectTagged(GameObject* go, std::string_view tag, std::vector<GameObject*>* all, GameObject** first) {
  if (!go->activeInHierarchy()) return;
  if (go->tag() == tag) {
    if (first && !*first) *first = go;
    if (all) all->push_back(go);
    if (first && !all) return;
  }
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (first && *first && !all) return;
    CollectTagged(t->GetChild(i)->gameObject(), tag, all, first);
  }
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  Engine::Get().ForEachRoot([&](GameObject* r) {
    // The visitor cannot end the walk over roots, so later ones are skipped by this test.
    if (!found) CollectTagged(r, tag, nullptr, &found);
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine::Get().ForEachRoot([&](GameObject* r) { CollectTagged(r, tag, &out, nullptr); });
  return out;
}

static GameObject* FindNamed(GameObject* go, std::string_view name) {
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (GameObject* g = FindNamed(t->GetChild(i)->gameObject(), name)) return g;
  return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  Engine::Get().ForEachRoot([&](GameObject* r) {
    if (!found) found = FindNamed(r, name);
  });
  return found;
}

// The function pointer and context let the header's template pass any callable without this loop
// being a template.
void ForEachLoadedComponentImpl(bool includeInactive, bool (*fn)(Component*, void*), void* ctx) {
  bool stop = false;
  auto visit = [&](Component* c) { return fn(c, ctx); };
  Engine::Get().ForEachRoot([&](GameObject* r) {
    if (!stop) stop = VisitComponents(r, includeInactive, visit);
  });
}

std::vector<Component*> FindComponentsOfClass(const ClassInfo& info, bool includeInactive) {
  std::vector<Component*> out;
  ForEachLoadedComponent(includeInactive, [&](Component* c) {
    if (c->classInfo().IsA(info)) out.push_back(c);
    return false;
  });
  return out;
}

void Destroy(GameObject* obj, float delay) {
  // isTemplate asks the root, so a child inside a template is refused as well.
  if (!obj || obj->isTemplate()) return;
  Engine::Get().QueueDestroy(obj, delay);
}

void Destroy(Component* c, float delay) {
  if (!c) return;
  Engine::Get().QueueDestroy(c, delay);
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // Passing a child moves its whole tree, since scenes own roots only.
  Transform* root = obj->transform()->root();
  GameObject* r = root->gameObject();
  Scene* s = r->scene();
  SceneManager& sm = Engine::Get().scenes();
  if (!s || s == &sm.persistent()) return;
  auto owned = s->DetachRoot(r);
  // A root without a scene counts as inactive, so the new scene is set before the hand-over.
  r->SetSceneRoot(&sm.persistent());
  // Move without deactivating: ownership changes, activity does not.
  sm.persistent().AddRoot(std::move(owned));
}

}  // namespace vx
