// Object identity and safe references.
//
// Every scene object and component derives from Object. A Ref<T> points at one and reads as
// empty once its target is destroyed, so nothing ever dangles:
//
//   vx::Ref<vx::GameObject> r = someObject;
//   vx::Destroy(someObject);      // at the end of the frame the object dies...
//   if (r) ...                    // ...and from then on r is empty.
//
// The engine is single-threaded; reference counts are plain integers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/check.h"

namespace vx {

class Object {
 public:
  // Shared between an object and the references to it; outlives the object while referenced.
  struct Life {
    Object* object;
    uint32_t refs;
  };

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // The same, keeping the string's own storage when the new name fits in it.
  void AssignName(std::string_view n, std::string_view suffix = {}) {
    name_.assign(n);
    name_.append(suffix);
  }
  // Unique per process, never reused; handy in logs and dumps.
  uint64_t instanceId() const { return id_; }
  // How many identities (scene objects and components) the process has given out so far; a
  // recycled copy counts as newly made.
  static uint64_t CreatedCount();
  bool alive() const { return life_ && life_->object; }

  Life* life() const { return life_; }

 protected:
  Object();
  // Marks the object dead: every Ref to it reads as empty from now on.
  void Kill();

 private:
  friend struct RecycleAccess;
  // Recycling (game_object.cpp): Retire empties every Ref as Kill does but keeps the object's
  // own count on its life record; Renew gives the object a new identity, reusing that record
  // only when nothing else holds it.
  void Retire() { life_->object = nullptr; }
  void Renew();

  std::string name_;
  Life* life_;
  uint64_t id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  Ref(const Ref& o) : life_(o.life_) { Retain(); }
  Ref(Ref&& o) noexcept : life_(o.life_) { o.life_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(static_cast<T*>(o.get()));
  }
  ~Ref() { Release(); }

  Ref& operator=(const Ref& o) {
    if (o.life_ != life_) {
      Release();
      life_ = o.life_;
      Retain();
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      Release();
      life_ = o.life_;
      o.life_ = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }

  T* get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
  T* operator->() const {
    T* p = get();
    VX_ASSERT(p, "dereferenced an empty or destroyed Ref; test it first");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  void Reset(T* p) {
    Release();
    life_ = p ? static_cast<const Object*>(p)->life() : nullptr;
    Retain();
  }
  void Retain() {
    if (life_) ++life_->refs;
  }
  void Release();

  Object::Life* life_ = nullptr;
};

namespace detail {
void ReleaseLife(Object::Life* life);
}

template <class T>
void Ref<T>::Release() {
  if (life_) {
    detail::ReleaseLife(life_);
    life_ = nullptr;
  }
}

}  // namespace vx
