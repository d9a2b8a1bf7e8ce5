// Reflection: each component class declares its serialised fields and its callable methods
// once, by name. Loading from data, Instantiate's copy, delayed calls by name and debug dumps
// all use that one declaration.
//
//   class Spinner : public vx::Component {
//     VX_CLASS(Spinner, vx::Component)
//    public:
//     VX_FIELD(float, speed, 90);                 // member `speed`, serialised as "speed"
//     VX_FIELD(vx::Ref<vx::GameObject>, target);  // no initialiser: value-initialised
//     void Flip();
//     static void Describe(vx::ClassBuilder<Spinner>& c) { c.Method("Flip", &Spinner::Flip); }
//
//    private:
//     VX_FIELD_AS(int, turns_, "turns", 0);      // member `turns_`, serialised as "turns"
//   };
//   // in Spinner.cpp:
//   VX_REGISTER(Spinner)
//
// A VX_FIELD declares the member where it stands (any access) and registers it; fields are
// serialised in declaration order, after the base class's. A member declared plainly is not
// serialised, and Instantiate leaves it at its default in the copy. The type is one macro
// argument: name a type with commas through a `using` alias. Describe is only needed for
// methods. Plain records nested in fields open with VX_RECORD(Type) and use VX_FIELD too.
//
// Game classes self-register at start-up (the game is linked as an object library); engine
// modules call T::StaticClass() from their Install() so their classes are always present.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {

class Component;
class Object;
class LoadContext;

// Maps originals to copies during Instantiate, so references inside the copied tree follow.
// A flat sorted list: Instantiate keeps one and reuses its storage, so copying a tree does not
// allocate map nodes. Lookups read like a map's: find(key) == end() or it->second.
class CloneMap {
 public:
  using value_type = std::pair<const Object*, Object*>;
  using const_iterator = const value_type*;

  void clear() {
    entries_.clear();
    sorted_ = true;
  }
  void Add(const Object* original, Object* copy) {
    entries_.emplace_back(original, copy);
    sorted_ = false;
  }
  size_t size() const { return entries_.size(); }
  const_iterator find(const Object* original) const;
  const_iterator end() const { return entries_.data() + entries_.size(); }

 private:
  // Sorted on the first lookup after additions.
  mutable std::vector<value_type> entries_;
  mutable bool sorted_ = true;
};

struct FieldInfo;
class ClassInfo;
class Asset;

// What a serialised field holds, for tools and checks that walk fields without knowing their
// C++ types. One per field type, built on first use and kept for the process.
struct FieldType {
  enum class Kind {
    Bool,
    Int,
    Enum,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    Rect,
    Bounds,
    ObjectRef,
    ComponentRef,
    Asset,
    Array,
    Record,
    Optional,
    Other
  };
  Kind kind = Kind::Other;
  std::string name;  // "float", "Vec3", "GameObject", "Component", "Asset", "array", "record"...
  // ComponentRef: the referenced class.
  const ClassInfo* (*component)() = nullptr;
  // Asset: the asset class and a load by path through the asset store (nullptr when it fails).
  std::type_index asset = std::type_index(typeid(void));
  std::shared_ptr<Asset> (*loadAsset)(const std::string& path) = nullptr;
  // Array and Optional: the element (held) type, and an element as a default-constructed one
  // serialises.
  const FieldType* element = nullptr;
  void (*writeDefaultElement)(nlohmann::json& out) = nullptr;
  // Record: the record's own fields.
  const std::vector<FieldInfo>& (*fields)() = nullptr;
};

// A serialised field, type-erased over its owner (a component or a plain record).
struct FieldInfo {
  std::string name;
  std::string type;
  const FieldType* shape = nullptr;
  std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> read;
  std::function<void(const void* owner, nlohmann::json& out)> write;
  std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

class ClassInfo {
 public:
  std::string name;
  const ClassInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  // Field accessors take the Component*, already adjusted to the declaring class.
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Which per-frame callbacks the class overrides; the engine only walks those.
  bool hasStart = false, hasUpdate = false, hasLateUpdate = false;
  // Whether the class draws on the immediate-mode overlay (OnGUI); only those are visited.
  bool hasOnGUI = false;
  // The class and every class between it and Component define ResetForReuse, so a destroyed
  // copy made only of such components may be reset and handed out again by Instantiate.
  bool recyclable = false;
  // Bumped each time a component of this class or of a class derived from it becomes live or
  // stops being live: a module that keeps a list of one kind of component (the UI's widgets)
  // knows from it, without a walk, whether the list is still right.
  mutable uint32_t liveChanges = 0;
  // The class and every class between it and Component define ResetForReuse (abstract or not).
  bool resetsForReuse = false;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  bool IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
      if (c == &other) return true;
    return false;
  }
};

class ClassRegistry {
 public:
  static ClassRegistry& Get();
  void Add(const ClassInfo* info);
  const ClassInfo* Find(std::string_view name) const;
  std::vector<const ClassInfo*> All() const;

 private:
  std::unordered_map<std::string, const ClassInfo*> byName_;
};

// The per-class field list behind VX_FIELD. Each field takes the next slot number: overload
// resolution on FieldSlot<kMaxFields> picks the highest vx_field_count declared so far, and the
// field declares the next one. Only declarations are looked at, so this runs at compile time.
inline constexpr int kMaxFields = 96;
template <int N>
struct FieldSlot : FieldSlot<N - 1> {};
template <>
struct FieldSlot<0> {};

// Walks a class's own VX_FIELDs in declaration order (base classes' are not included): calls
// sink(serialisedName, memberPointer) for each.
struct FieldAccess {
  template <class T>
  static constexpr int Count() {
    return decltype(T::vx_field_count(FieldSlot<kMaxFields>{}))::value;
  }
  template <class T, class Sink>
  static void Each(Sink&& sink) {
    if constexpr (Count<T>() > 0) [&]<int... I>(std::integer_sequence<int, I...>) {
        (T::vx_field(std::integral_constant<int, I>{}, sink), ...);
      }
    (std::make_integer_sequence<int, Count<T>()>{});
  }
};

}  // namespace vx

// Inside a component class body: declares the reflection hooks.
#define VX_CLASS(Type, Base)                                                      \
 public:                                                                          \
  using Super = Base;                                                             \
  using VxSelf = Type;                                                            \
  static const ::vx::ClassInfo& StaticClass();                                    \
  const ::vx::ClassInfo& classInfo() const override { return StaticClass(); }     \
  friend struct ::vx::FieldAccess;                                                \
  static auto vx_field_count(::vx::FieldSlot<0>)->std::integral_constant<int, 0>; \
                                                                                  \
 private:

// Opens a plain record that is serialised inside a field (a struct of VX_FIELDs).
#define VX_RECORD(Type)            \
 public:                           \
  using VxSelf = Type;             \
  using VxRecord = Type;           \
  friend struct ::vx::FieldAccess; \
  static auto vx_field_count(::vx::FieldSlot<0>)->std::integral_constant<int, 0>

// A serialised member: `Type member{init...}`, registered under the name `key`.
#define VX_FIELD_AS(Type, member, key, ...)                                                                     \
  Type member{__VA_ARGS__};                                                                                     \
  static constexpr int vx_slot_##member = decltype(vx_field_count(::vx::FieldSlot<::vx::kMaxFields>{}))::value; \
  static_assert(vx_slot_##member < ::vx::kMaxFields, "too many fields: raise vx::kMaxFields");                  \
  template <class VxSink>                                                                                       \
  static void vx_field(std::integral_constant<int, vx_slot_##member>, VxSink& sink) {                           \
    sink(key, &VxSelf::member);                                                                                 \
  }                                                                                                             \
  static auto vx_field_count(::vx::FieldSlot<vx_slot_##member + 1>)->std::integral_constant<int, vx_slot_##member + 1>

// A serialised member whose data name is its own name.
#define VX_FIELD(Type, name, ...) VX_FIELD_AS(Type, name, #name, __VA_ARGS__)
