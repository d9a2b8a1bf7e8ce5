// GameObject: a named, tagged scene object with a transform and components.
//
// It is active in the hierarchy when its own flag and every ancestor's are set and it
// belongs to a loaded scene (templates in the resource store never are). SetActive runs the
// lifecycle callbacks of the whole subtree before it returns.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace vx {

class Engine;
class Scene;
class GameObject;
void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child);

// `c` as a T, or nullptr. A class that declares itself with VX_CLASS is matched on its class
// record's chain of bases (a few pointer compares, where dynamic_cast walks the type info and
// shows in every frame's lookups); anything else (an interface a component implements) by
// dynamic_cast. Builds with checks compare the two answers, so a VX_CLASS that names a base
// other than its C++ one stops there.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (requires { typename T::VxSelf; }) {
    if constexpr (std::is_base_of_v<Component, T> && std::is_same_v<typename T::VxSelf, std::remove_cv_t<T>>) {
      T* t = c->classInfo().IsA(T::StaticClass()) ? static_cast<T*>(c) : nullptr;
      VX_ASSERT(t == dynamic_cast<T*>(c), "VX_CLASS(Type, Base) must name the class's own C++ base");
      return t;
    }
  }
  return dynamic_cast<T*>(c);
}

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // Creates an empty object as a root of the active scene (or under `parent`).
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Scene* scene() const;
  bool isTemplate() const;
  bool destroyed() const { return destroyPending_ || !alive(); }

  // --- components
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(const ClassInfo& info);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- lookups over every loaded scene (templates never match)
  // The first active object with this tag, or nullptr.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // The first active object with this name.
  static GameObject* Find(std::string_view name);

  // Internal: used by the engine, the loader and Instantiate.
  void AttachComponent(std::unique_ptr<Component> c);
  void SetSceneRoot(Scene* s) { scene_ = s; }
  void SetTemplate(bool t) { template_ = t; }
  void RefreshActiveInHierarchy();  // runs callbacks for the subtree as needed

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend struct RecycleAccess;
  friend void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child);
  friend GameObject* Instantiate(const GameObject* original, Transform* parent);
  friend GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                                 Transform* parent);
  bool ParentChainActive() const;
  // First half of a cascade: sets activeInHierarchy through the subtree, queueing each change.
  void MarkHierarchy(Engine* engine);
  // Second half: Awake/OnEnable or OnDisable of this object's components.
  void RunActivationCallbacks(bool active);

  Transform transform_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool tearingDown_ = false;  // DestroyNow has begun; a second call does nothing
  bool template_ = false;
  Scene* scene_ = nullptr;  // set on roots only; children ask their root
  std::vector<std::unique_ptr<Component>> components_;
  // Recycling: every object of a template's copy names the copy's root, and the root names
  // the template, so a destroyed copy can be matched against it and reused.
  GameObject* copyRoot_ = nullptr;
  Ref<GameObject> copyOf_;
  bool spare_ = false;                     // kept for reuse: dead, in no scene, not counted as live
  std::unique_ptr<GameObject> nextSpare_;  // the next kept copy of the same template
};

// --- object creation and destruction

// Destroys at the end of this frame (or `delay` game seconds later).
void Destroy(GameObject* obj, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
inline void Destroy(const Ref<GameObject>& r, float delay = 0.0f) { Destroy(r.get(), delay); }
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// --- component lookups over every loaded scene
// Without includeInactive only enabled components of active objects count.
std::vector<Component*> FindComponentsOfClass(const ClassInfo& info, bool includeInactive);
// Calls fn(Component*) for every such component, roots in order, depth first; stops when fn
// returns true. No allocation, so it suits per-frame lookups.
template <class F>
bool VisitComponents(GameObject* go, bool includeInactive, F& fn) {
  if (!includeInactive && !go->activeInHierarchy()) return false;
  for (auto& c : go->components())
    if (includeInactive || c->enabled())
      if (fn(c.get())) return true;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (VisitComponents(t->GetChild(i)->gameObject(), includeInactive, fn)) return true;
  return false;
}
// The loaded scenes' roots, handed to a visitor; fn returns true to stop.
void ForEachLoadedComponentImpl(bool includeInactive, bool (*fn)(Component*, void*), void* ctx);
template <class F>
void ForEachLoadedComponent(bool includeInactive, F&& fn) {
  ForEachLoadedComponentImpl(
      includeInactive,
      [](Component* c, void* ctx) -> bool { return (*static_cast<std::remove_reference_t<F>*>(ctx))(c); },
      const_cast<void*>(static_cast<const void*>(&fn)));
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  ForEachLoadedComponent(includeInactive, [&](Component* c) {
    found = ComponentAs<T>(c);
    return found != nullptr;
  });
  return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  ForEachLoadedComponent(includeInactive, [&](Component* c) {
    if (T* t = ComponentAs<T>(c)) out.push_back(t);
    return false;
  });
  return out;
}

// The game's singleton fallback: `instance` when set, else the T on the object tagged `tag`.
template <class T>
T* InstanceOrTagged(T* instance, std::string_view tag) {
  if (instance) return instance;
  GameObject* go = GameObject::FindWithTag(tag);
  return go ? go->GetComponent<T>() : nullptr;
}

// Dynamic cast between references.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

// --- template definitions

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_.childCount(); ++i)
    if (T* t = transform_.GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = ComponentAs<T>(c.get())) out.push_back(t);
  for (int i = 0; i < transform_.childCount(); ++i)
    transform_.GetChild(i)->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace vx

// Copies of objects: every user of objects can Instantiate.
#include "engine/core/instantiate.h"
