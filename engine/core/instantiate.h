// Instantiate: deep copies of objects and templates (included by game_object.h).
#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/game_object.h"

namespace vx {

// Deep-copies `original` (a template or a live object). References that point inside the
// copied tree are redirected to the copies; references outside stay. The copy's root is
// named "<name>(Clone)" and placed under `parent`, or as a root of the active scene.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Copies the component's object and returns the matching component of the copy.
// clang-format 14 cannot lay out requires clauses.
// clang-format off
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* component, const Vec3& position, const Quat& rotation,
               Transform* parent = nullptr) {
  if (!component) return nullptr;
  GameObject* go = Instantiate(component->gameObject(), position, rotation, parent);
  return go ? go->template GetComponent<T>() : nullptr;
}
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
  if (!component) return nullptr;
  GameObject* go = Instantiate(component->gameObject(), parent);
  return go ? go->template GetComponent<T>() : nullptr;
}
// clang-format on

// Instantiate of a template reuses the storage of a destroyed copy of it when there is one
// (see Engine::DestroyNow), resetting it to exactly what a new copy would be: new identity,
// fields copied from the template as it is now, the whole lifecycle again.

// Fills the template's shelf of kept copies up to `count` (at most Engine::kSparesPerTemplate)
// with fresh copies that never become live: no lifecycle call, no scene, nothing drawn, heard
// or simulated. A game makes them when it loads, so the first copies it instantiates in play
// (a pickup's burst, a one-shot sound) take kept storage instead of allocating. Does nothing
// for an object that is not a template or whose copies cannot be recycled. Returns how many
// copies the shelf holds now.
size_t KeepSpareCopies(const GameObject* templ, size_t count);

// A detached deep copy (no scene, no callbacks): the loader builds on it.
std::unique_ptr<GameObject> CloneDetached(const GameObject* original);
// Appends a detached object as the last child of `parent`, activating it if the parent is.
void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child);

namespace detail {
// Internal (Engine::DestroyNow): takes a destroyed, detached tree when it can be reused.
bool KeepForReuse(std::unique_ptr<GameObject>& tree);
}  // namespace detail

}  // namespace vx
