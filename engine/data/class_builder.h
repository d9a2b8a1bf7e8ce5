// Building a component class's reflection record from its VX_FIELDs and Describe(), and
// VX_REGISTER.
// Include this in the .cpp of a component class (it pulls in the JSON codecs).
#pragma once
#include <type_traits>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/data/field_codec.h"

namespace vx {

// The field record of one VX_FIELD of component class T; the accessors take the Component*.
template <class T, class F, class C>
FieldInfo ComponentField(const char* name, F C::*member) {
  static_assert(std::is_base_of_v<C, T>, "a field must belong to the class or a base");
  FieldInfo f;
  f.name = name;
  f.type = FieldCodec<F>::Name();
  f.shape = &FieldTypeOf<F>();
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
  return f;
}

// What a class's Describe() adds besides its own VX_FIELDs.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A method callable by name (Invoke, InvokeRepeating, listeners wired in data).
  template <class C>
  ClassBuilder& Method(const char* name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>, "Method must belong to the class or a base");
    info_.methods.push_back(MethodInfo{name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  // A method with a yes/no answer, called by name like the others (the answer is dropped).
  template <class C>
  ClassBuilder& Method(const char* name, bool (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>, "Method must belong to the class or a base");
    info_.methods.push_back(MethodInfo{name, [fn](Component& c) { (void)(static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  // The VX_FIELDs of a plain record (VX_RECORD) the class derives from, serialised as the
  // class's own fields.
  template <class R>
  ClassBuilder& FieldsOf() {
    static_assert(std::is_base_of_v<R, T>, "FieldsOf names a record the class derives from");
    AddFields<R>();
    return *this;
  }

  // The VX_FIELDs declared in S (the class itself or a record base), after those already
  // there; one named like an existing field takes its place.
  template <class S>
  void AddFields() {
    FieldAccess::Each<S>([this](const char* name, auto member) {
      FieldInfo f = ComponentField<T>(name, member);
      for (auto& existing : info_.fields)
        if (existing.name == f.name) {
          existing = std::move(f);
          return;
        }
      info_.fields.push_back(std::move(f));
    });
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
  // The class's own fields follow its base's, then whatever Describe adds.
  ClassBuilder<T> b(*info);
  b.template AddFields<T>();
  if constexpr (requires { T::Describe(b); }) T::Describe(b);
  ClassRegistry::Get().Add(info);
  return info;
}

}  // namespace vx

// In the component's .cpp, inside the class's namespace: defines StaticClass() and registers
// the class at start-up.
#define VX_REGISTER(Type)                                               \
  const ::vx::ClassInfo& Type::StaticClass() {                          \
    static const ::vx::ClassInfo* info = ::vx::BuildClass<Type>(#Type); \
    return *info;                                                       \
  }                                                                     \
  [[maybe_unused]] static const bool vx_registered_##Type = (Type::StaticClass(), true);
