// Building a component class's reflection record from its Describe(), and VX_REGISTER.
// Include this in the .cpp of a component class (it pulls in the JSON codecs).
#pragma once
#include <type_traits>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/data/field_codec.h"

namespace vx {

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A serialised field (also private ones: Describe is a member, so it may name them).
  template <class F, class C>
  ClassBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "Field must belong to the class or a base");
    FieldInfo f;
    f.name = name;
    f.type = FieldCodec<F>::Name();
    f.read = [member](void* o, const nlohmann::json& j, LoadContext& ctx) {
      T* t = static_cast<T*>(static_cast<Component*>(o));
      FieldCodec<F>::Read(t->*member, j, ctx);
    };
    f.write = [member](const void* o, nlohmann::json& out) {
      const T* t = static_cast<const T*>(static_cast<const Component*>(o));
      FieldCodec<F>::Write(t->*member, out);
    };
    f.copy = [member](void* d, const void* s, const CloneMap& map) {
      T* dt = static_cast<T*>(static_cast<Component*>(d));
      const T* st = static_cast<const T*>(static_cast<const Component*>(s));
      CopyField(dt->*member, st->*member, map);
    };
    for (auto& existing : info_.fields)
      if (existing.name == name) {
        existing = std::move(f);
        return *this;
      }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A method callable by name (Invoke, InvokeRepeating, listeners wired in data).
  template <class C>
  ClassBuilder& Method(const char* name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>, "Method must belong to the class or a base");
    info_.methods.push_back(MethodInfo{name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <class T>
const ClassInfo* BuildClass(const char* name) {
  auto* info = new ClassInfo();  // lives for the process, like the registry
  info->name = name;
  const ClassInfo& base = T::Super::StaticClass();
  info->base = &base;
  info->fields = base.fields;
  info->methods = base.methods;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->create = [] { return std::unique_ptr<Component>(new T()); };
  info->hasStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
  info->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  info->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  info->hasOnGUI = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
  // Only a class that defines the reset itself opts in: one inherited from an opted-in base
  // would leave this class's own members as the old copy had them.
  info->recyclable = info->create && std::is_same_v<decltype(&T::ResetForReuse), void (T::*)()> &&
                     (base.recyclable || base.base == nullptr);
  if constexpr (requires(ClassBuilder<T>& b) { T::Describe(b); }) {
    ClassBuilder<T> b(*info);
    T::Describe(b);
  }
  ClassRegistry::Get().Add(info);
  return info;
}

}  // namespace vx

// In the component's .cpp, inside the class's namespace: defines StaticClass() and registers
// the class at start-up.
#define VX_REGISTER(Type)                                                   \
  const ::vx::ClassInfo& Type::StaticClass() {                              \
    static const ::vx::ClassInfo* info = ::vx::BuildClass<Type>(#Type);     \
    return *info;                                                           \
  }                                                                         \
  [[maybe_unused]] static const bool vx_registered_##Type = (Type::StaticClass(), true);
