// Component: behaviour attached to a scene object, called by the engine at fixed moments.
//
// Lifecycle (see Engine::RunFrame for the frame order):
//   Awake       once, when the object is first active in the hierarchy
//   OnEnable    each time the component becomes live (object active and component enabled)
//   Start       once, before the first Update
//   Update / LateUpdate   every frame while live
//   OnDisable   each time it stops being live, and before destruction
//   OnDestroy   last
// Delayed calls by name (Invoke...) count game time and keep running while the object is
// inactive; they end with the component. Stepped tasks (StartCoroutine) end when the object
// is deactivated or destroyed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/class_info.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace vx {

class GameObject;
class Transform;
class Collider;
struct Collision;
class AnimatedProperties;

class Component : public Object {
 public:
  ~Component() override;
  static const ClassInfo& StaticClass();
  virtual const ClassInfo& classInfo() const { return StaticClass(); }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // Behaviour enable flag (a disabled component gets no Update and no OnEnable).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // True between OnEnable and OnDisable.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // --- engine callbacks
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  // Physics reports (engine/physics): a trigger volume or solid body was entered.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(Collider* other) {}
  // Rendering hooks (engine/render): before a camera on this object renders; overlay drawing.
  virtual void OnPreRender() {}
  virtual void OnGUI() {}
  // The object (or one above it) was given a new parent; sent to the live components of the
  // moved object and everything below it.
  virtual void OnTransformParentChanged() {}
  // Animation (engine/anim): the component's animatable properties, or nullptr. A class that
  // implements AnimatedProperties returns itself, so a clip finds its target without a cast
  // across the hierarchy every frame.
  virtual AnimatedProperties* animatedProperties() { return nullptr; }

  // Recycling. A class that defines this (calling Super::ResetForReuse() first when its base
  // defines it too) lets Instantiate reuse the storage of its destroyed copies. It must put
  // every member that Describe does not list back to its newly constructed value, and undo what
  // the destructor would have undone; the listed fields are copied from the template again,
  // and the engine resets the component's own lifecycle state. It runs once the copy is
  // destroyed (after OnDestroy), before any Ref to it reads as empty.
  virtual void ResetForReuse() {}

  // --- delayed calls by method name (the class lists its methods in Describe)
  void Invoke(std::string_view method, float delay);
  // repeatRate 0 runs once, like Invoke.
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  // --- stepped tasks
  TaskHandle StartCoroutine(Task task);
  void StopCoroutine(const TaskHandle& handle);
  void StopAllCoroutines();


 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  friend struct RecycleAccess;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  void SetLive(bool on);  // sets live_ and counts the change in the class records
  bool destroying_ = false;
  // The engine's per-frame lists: 0 not listed, 1 waiting to join, 2 joined.
  uint8_t listState_ = 0;
  int updateSlot_ = -1;   // index in the engine's Update list, -1 when not in it
  int lateSlot_ = -1;     // index in the LateUpdate list
  int pendingSlot_ = -1;  // index in the list waiting to join (while listState_ is 1)
  int startSlot_ = -1;    // index in the list of those joined but not started yet
};

}  // namespace vx
