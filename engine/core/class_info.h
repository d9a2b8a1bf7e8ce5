// Reflection: each component class declares its serialised fields and its callable methods
// once, by name. Loading from data, Instantiate's copy, delayed calls by name and debug dumps
// all use that one declaration.
//
//   class Spinner : public vx::Component {
//     VX_CLASS(Spinner, vx::Component)
//    public:
//     float speed = 90;
//     vx::Ref<vx::GameObject> target;
//     void Flip();
//     static void Describe(vx::ClassBuilder<Spinner>& c) {
//       c.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
//       c.Method("Flip", &Spinner::Flip);
//     }
//   };
//   // in Spinner.cpp:
//   VX_REGISTER(Spinner)
//
// Game classes self-register at start-up (the game is linked as an object library); engine
// modules call T::StaticClass() from their Install() so their classes are always present.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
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

// A serialised field, type-erased over its owner (a component or a plain record).
struct FieldInfo {
  std::string name;
  std::string type;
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

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  bool IsA(const ClassInfo& other) const;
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

}  // namespace vx

// Inside a component class body: declares the reflection hooks.
#define VX_CLASS(Type, Base)                                          \
 public:                                                              \
  using Super = Base;                                                 \
  static const ::vx::ClassInfo& StaticClass();                        \
  const ::vx::ClassInfo& classInfo() const override { return StaticClass(); } \
                                                                      \
 private:
