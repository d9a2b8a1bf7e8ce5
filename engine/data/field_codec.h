// How each field type reads from data, writes to dumps and copies in Instantiate.
//
// Supported: bool, integers, enums (as integers), float, double, std::string, Vec2/3/4,
// Quat (Euler degrees [x, y, z] or [x, y, z, w]), Color ([r, g, b(, a)] or "#rrggbb(aa)"),
// Rect, Bounds, Ref<GameObject> and Ref<Component subclass> ("#id" of an object in the same
// file, "@path" of a template in the resource store, or null), shared assets (a path string),
// plain records (VX_RECORD with VX_FIELDs), std::vector of any of these, and std::optional of
// any of these (null, or the field left out, leaves it unset).
// Other modules add types by specialising FieldCodec. FieldTypeOf<T>() says what a field holds.
#pragma once
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/game_object.h"
#include "engine/data/asset.h"
#include "engine/data/load_context.h"
#include "engine/data/resources.h"
#include "engine/math/vmath.h"

namespace vx {

// Turns single typed values into JSON and back, and copies them between objects, with the
// conversion picked at compile time from the field's type. A codec has Name, Read and Write, and a
// Copy only where references inside the value may need redirecting; CopyField falls back to
// assignment. The vector, optional and record codecs call the codec of what they hold, so nested
// types need no code of their own. Read reports bad data by throwing through LoadContext::Fail,
// and object references wait in the context until RunDeferred. RecordField wraps these typed calls
// in a FieldInfo, and FieldTypeOf describes a type at run time.
template <class T, class Enable = void>
struct FieldCodec;  // no codec for this field type: specialise FieldCodec or change the type

// VxRecord must name S itself: a struct that only inherits the alias from a record base has
// VxRecord equal to the base and does not match. Components are shut out because their fields are
// reached through ClassInfo.
template <class S>
concept DescribedStruct = requires {
  typename S::VxRecord;
}
&&std::is_same_v<typename S::VxRecord, S> && !std::is_base_of_v<Component, S>;

namespace codec {
// Whole numbers pass too, so 3 reads as 3.0. Fail throws, so the get below it runs only on a
// number.
inline double Number(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + JsonTypeName(j));
  return j.get<double>();
}
// A number for a float field: beyond a float's range it is an error, not infinity.
inline float Float(const nlohmann::json& j, LoadContext& ctx) {
  // The test is written as "not within range" so that NaN, which compares false with everything,
  // fails as well. 1e39 fits a double but is stopped here.
  double d = Number(j, ctx);
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) ctx.Fail("number out of range for a float: " + j.dump());
  return static_cast<float>(d);
}
// A whole number that must fit in T.
template <class T>
T Whole(const nlohmann::json& j, LoadContext& ctx, const char* what) {
  // Tests how the number was parsed, not its value: 3.0 is a float to the JSON library and is
  // refused, as is an integer too long for 64 bits.
  if (!j.is_number_integer()) ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(j));
  using L = std::numeric_limits<T>;
  bool fits;
  // The parser keeps non-negative integers as unsigned, so this branch covers the full 64-bit
  // unsigned range. For an 8-bit unsigned T, 300 is above 255 and does not fit.
  if (j.is_number_unsigned()) {
    fits = j.get<unsigned long long>() <= static_cast<unsigned long long>(L::max());
  } else {
    // Negative numbers come here, as do positive ones stored as signed by C++ code. The upper
    // bound is compared as unsigned because the maximum of a 64-bit unsigned T would turn into -1
    // as a long long. For such a T, -1 fails the lower bound of 0.
    long long n = j.get<long long>();
    fits = n >= static_cast<long long>(L::min()) &&
           (n < 0 || static_cast<unsigned long long>(n) <= static_cast<unsigned long long>(L::max()));
  }
  if (!fits) ctx.Fail("number out of range: " + j.dump());
  return j.is_number_unsigned() ? static_cast<T>(j.get<unsigned long long>()) : static_cast<T>(j.get<long long>());
}
// Accepts from minN to N numbers. A caller that passes a smaller minN has to look at j.size()
// itself to learn how many were given.
template <size_t N>
std::array<float, N> Floats(const nlohmann::json& j, LoadContext& ctx, size_t minN = N) {
  if (!j.is_array() || j.size() < minN || j.size() > N)
    ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonTypeName(j) +
             (j.is_array() ? " of " + std::to_string(j.size()) : ""));
  // Entries the file leaves out stay 0.
  std::array<float, N> a{};
  for (size_t i = 0; i < j.size(); ++i) {
    // Adds the index to the place, so a bad second number of a position is reported at
    // ".../position/1".
    LoadContext::Scope s(ctx, i);
    a[i] = Float(j[i], ctx);
  }
  return a;
}
// Never returns null: text that resolves to nothing throws through ctx, so callers use the result
// without a test.
GameObject* ResolveObjectRef(const std::string& text, LoadContext& ctx);
}  // namespace codec

template <>
struct FieldCodec<bool> {
  static const char* Name() { return "bool"; }
  static void Read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    // 0 and 1 are numbers in JSON and are refused here.
    if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, got ") + JsonTypeName(j));
    v = j.get<bool>();
  }
  static void Write(const bool& v, nlohmann::json& o) { o = v; }
};

// Every integer width shares the name "int"; the range check in codec::Whole is what keeps a value
// within the actual T.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Name() { return "int"; }
  static void Read(T& v, const nlohmann::json& j, LoadContext& ctx) { v = codec::Whole<T>(j, ctx, "a whole number"); }
  static void Write(const T& v, nlohmann::json& o) { o = v; }
};

// Checked against the range of the underlying type, not against the list of enumerators.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const char* Name() { return "enum"; }
  static void Read(T& v, const nlohmann::json& j, LoadContext& ctx) {
    v = static_cast<T>(codec::Whole<std::underlying_type_t<T>>(j, ctx, "an enumeration number"));
  }
  static void Write(const T& v, nlohmann::json& o) { o = static_cast<long long>(v); }
};

// Only float gets the narrowing check; a double takes the parsed number as it is.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* Name() { return "float"; }
  static void Read(T& v, const nlohmann::json& j, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, float>)
      v = codec::Float(j, ctx);
    else
      v = static_cast<T>(codec::Number(j, ctx));
  }
  static void Write(const T& v, nlohmann::json& o) { o = v; }
};

template <>
struct FieldCodec<std::string> {
  static const char* Name() { return "string"; }
  static void Read(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + JsonTypeName(j));
    v = j.get<std::string>();
  }
  static void Write(const std::string& v, nlohmann::json& o) { o = v; }
};

template <>
struct FieldCodec<Vec2> {
  static const char* Name() { return "Vec2"; }
  static void Read(Vec2& v, const nlohmann::json& j, LoadContext& ctx) {
    auto a = codec::Floats<2>(j, ctx);
    v = {a[0], a[1]};
  }
  static void Write(const Vec2& v, nlohmann::json& o) { o = {v.x, v.y}; }
};
template <>
struct FieldCodec<Vec3> {
  static const char* Name() { return "Vec3"; }
  static void Read(Vec3& v, const nlohmann::json& j, LoadContext& ctx) {
    auto a = codec::Floats<3>(j, ctx);
    v = {a[0], a[1], a[2]};
  }
  static void Write(const Vec3& v, nlohmann::json& o) { o = {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<Vec4> {
  static const char* Name() { return "Vec4"; }
  static void Read(Vec4& v, const nlohmann::json& j, LoadContext& ctx) {
    auto a = codec::Floats<4>(j, ctx);
    v = {a[0], a[1], a[2], a[3]};
  }
  static void Write(const Vec4& v, nlohmann::json& o) { o = {v.x, v.y, v.z, v.w}; }
};
template <>
struct FieldCodec<Quat> {
  static const char* Name() { return "Quat"; }
  static void Read(Quat& v, const nlohmann::json& j, LoadContext& ctx) {
    // Three numbers are Euler degrees and four are x, y, z, w. The constructor takes w first,
    // hence a[3] in front, and the result is normalized because numbers typed in a file are seldom
    // exactly unit length.
    auto a = codec::Floats<4>(j, ctx, 3);
    if (j.size() == 3)
      v = math::Euler(Vec3(a[0], a[1], a[2]));
    else
      v = glm::normalize(Quat(a[3], a[0], a[1], a[2]));
  }
  // Writes Euler angles, so the array has three numbers and reads back through the Euler branch.
  static void Write(const Quat& v, nlohmann::json& o) {
    Vec3 e = math::EulerAngles(v);
    o = {e.x, e.y, e.z};
  }
};
template <>
struct FieldCodec<Color> {
  static const char* Name() { return "Color"; }
  static void Read(Color& v, const nlohmann::json& j, LoadContext& ctx);
  static void Write(const Color& v, nlohmann::json& o) { o = {v.r, v.g, v.b, v.a}; }
};
template <>
struct FieldCodec<Rect> {
  static const char* Name() { return "Rect"; }
  static void Read(Rect& v, const nlohmann::json& j, LoadContext& ctx) {
    auto a = codec::Floats<4>(j, ctx);
    v = {a[0], a[1], a[2], a[3]};
  }
  static void Write(const Rect& v, nlohmann::json& o) { o = {v.x, v.y, v.width, v.height}; }
};
template <>
struct FieldCodec<Bounds> {
  static const char* Name() { return "Bounds"; }
  static void Read(Bounds& v, const nlohmann::json& j, LoadContext& ctx) {
    // Both keys are required; other keys in the object are ignored.
    if (!j.is_object() || !j.contains("center") || !j.contains("size"))
      ctx.Fail("expected {\"center\": [x, y, z], \"size\": [x, y, z]}");
    Vec3 c, s;
    {
      // Each Scope sits in its own block so that it ends before the next begins. Without that, an
      // error in the size would be placed under "center/size".
      LoadContext::Scope sc(ctx, "center");
      FieldCodec<Vec3>::Read(c, j["center"], ctx);
    }
    {
      LoadContext::Scope sc(ctx, "size");
      FieldCodec<Vec3>::Read(s, j["size"], ctx);
    }
    v = Bounds(c, s);
  }
  static void Write(const Bounds& v, nlohmann::json& o) {
    Vec3 s = v.size();
    // In a braced list whose entries are all pairs starting with a string, the JSON library builds
    // an object; the inner lists of floats become arrays.
    o = {{"center", {v.center.x, v.center.y, v.center.z}}, {"size", {s.x, s.y, s.z}}};
  }
};

// References to scene objects and components.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static const char* Name() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "GameObject";
    else
      return "Component";
  }
  // Null is stored at once, as there is nothing to look up. Anything else is only checked for
  // being a string here and resolved later, since the object may stand further down in the file.
  static void Read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string())
      ctx.Fail(std::string("expected a reference (\"#id\" or \"@template/path\"), got ") + JsonTypeName(j));
    std::string text = j.get<std::string>();
    // The queued step writes through this address, so the field has to stay where it is until
    // RunDeferred.
    Ref<T>* target = &v;
    // ctx is captured by reference because the queue lives inside that same context. For a
    // component field the text names the owning object, and GetComponent picks the component from
    // it.
    ctx.Defer([target, text, &ctx] {
      GameObject* go = codec::ResolveObjectRef(text, ctx);
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = go;
      } else {
        T* c = go->GetComponent<T>();
        if (!c) ctx.Fail("'" + text + "' has no component of the field's type");
        *target = c;
      }
    });
  }
  // A component is written as the name of its owner. The name is used, not the id from the data
  // file.
  static void Write(const Ref<T>& v, nlohmann::json& o) {
    if (!v) {
      o = nullptr;
      return;
    }
    const GameObject* go;
    if constexpr (std::is_same_v<T, GameObject>)
      go = v.get();
    else
      go = v->gameObject();
    o = (go->isTemplate() ? "@" : "#") + go->name();
  }
  // The map leads from source objects to their clones. A reference to something inside the copied
  // tree moves to the clone, while one to anything outside it, such as another template, stays as
  // it was.
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
    auto it = map.find(src.get());
    dst = it == map.end() ? src.get() : static_cast<T*>(it->second);
  }
};

// Shared assets by path.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static const char* Name() { return "Asset"; }
  // There is no Copy in this codec, so CopyField assigns the pointer and clones share the asset.
  static void Read(std::shared_ptr<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail(std::string("expected an asset path, got ") + JsonTypeName(j));
    std::string path = j.get<std::string>();
    // Asked before loading so that a type nobody registered a loader for gets a different message
    // from a file that fails to load.
    if (!AssetStore::Get().HasLoader<T>()) ctx.Fail("no loader for this asset type (path '" + path + "')");
    v = AssetStore::Get().Load<T>(path);
    if (!v) ctx.Fail("asset '" + path + "' could not be loaded");
  }
  static void Write(const std::shared_ptr<T>& v, nlohmann::json& o) {
    if (v)
      o = v->path;
    else
      o = nullptr;
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static const char* Name() { return "array"; }
  static void Read(std::vector<E>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected an array, got ") + JsonTypeName(j));
    // Clearing first makes the elements start from defaults. An override of a three-element array
    // with one element leaves exactly that one, with nothing kept from the template's values.
    v.clear();
    // Sized once before the loop: growing the vector while reading would move elements whose
    // addresses a reference has already queued.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(ctx, i);
      FieldCodec<E>::Read(v[i], j[i], ctx);
    }
  }
  static void Write(const std::vector<E>& v, nlohmann::json& o) {
    o = nlohmann::json::array();
    for (auto& e : v) {
      nlohmann::json x;
      FieldCodec<E>::Write(e, x);
      o.push_back(std::move(x));
    }
  }
  static void Copy(std::vector<E>& dst, const std::vector<E>& src, const CloneMap& map);
};

// Declared ahead of its body because the vector and optional codecs call it for their elements,
// while it in turn calls their Copy.
template <class T>
void CopyField(T& dst, const T& src, const CloneMap& map);

template <class E>
void FieldCodec<std::vector<E>>::Copy(std::vector<E>& dst, const std::vector<E>& src, const CloneMap& map) {
  // Elements already in dst are reused and overwritten one by one, so references inside them are
  // redirected too. An empty src empties dst.
  dst.resize(src.size());
  for (size_t i = 0; i < src.size(); ++i) CopyField(dst[i], src[i], map);
}

// An optional value: null leaves it unset; anything else reads into a default-made value.
template <class E>
struct FieldCodec<std::optional<E>> {
  // Reports the name of the inner type; only the Optional kind in FieldTypeOf tells the two apart.
  static const char* Name() { return FieldCodec<E>::Name(); }
  static void Read(std::optional<E>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    E e{};
    FieldCodec<E>::Read(e, j, ctx);
    v = std::move(e);
  }
  static void Write(const std::optional<E>& v, nlohmann::json& o) {
    if (v)
      FieldCodec<E>::Write(*v, o);
    else
      o = nullptr;
  }
  static void Copy(std::optional<E>& dst, const std::optional<E>& src, const CloneMap& map);
};

// Plain records (nested data): their VX_FIELDs, in declaration order.
template <class S, class F, class C>
FieldInfo RecordField(const char* name, F C::*member);

template <class S>
const std::vector<FieldInfo>& StructFields() {
  // Built on first use and kept for the life of the program, so pointers into the list stay valid.
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    FieldAccess::Each<S>([&f](const char* name, auto member) { f.push_back(RecordField<S>(name, member)); });
    return f;
  }();
  return fields;
}

template <DescribedStruct S>
struct FieldCodec<S> {
  static const char* Name() { return "record"; }
  // Walks the JSON keys, not the fields: a field left out keeps the value v already had, and an
  // unknown key is an error.
  static void Read(S& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail(std::string("expected an object, got ") + JsonTypeName(j));
    const auto& fields = StructFields<S>();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = nullptr;
      for (auto& x : fields)
        if (x.name == it.key()) f = &x;
      // Entered before the unknown-field test so that the error points at the offending key.
      LoadContext::Scope s(ctx, it.key());
      if (!f) ctx.Fail("unknown field '" + it.key() + "'");
      f->read(&v, it.value(), ctx);
    }
  }
  // Writes every field, including those still at their defaults.
  static void Write(const S& v, nlohmann::json& o) {
    o = nlohmann::json::object();
    for (auto& f : StructFields<S>()) f.write(&v, o[f.name]);
  }
  // Goes through each field's own copy callback, so a reference deep inside nested records is
  // still redirected.
  static void Copy(S& dst, const S& src, const CloneMap& map) {
    for (auto& f : StructFields<S>()) f.copy(&dst, &src, map);
  }
};

// Copies with reference redirection where the codec has it, plain assignment otherwise.
template <class T>
void CopyField(T& dst, const T& src, const CloneMap& map) {
  if constexpr (requires { FieldCodec<T>::Copy(dst, src, map); })
    FieldCodec<T>::Copy(dst, src, map);
  else
    dst = src;
}

template <class T>
const FieldType& FieldTypeOf();

template <class E>
void FieldCodec<std::optional<E>>::Copy(std::optional<E>& dst, const std::optional<E>& src, const CloneMap& map) {
  if (!src) {
    dst.reset();
    return;
  }
  // CopyField needs an existing value to write into. A value already in dst is reused.
  if (!dst) dst.emplace();
  CopyField(*dst, *src, map);
}

// F is the type of the field and C the class that declares it, which may be a base of S. The
// callbacks cast void* back to S*, so callers must pass the address of an S, not of one of its
// bases.
template <class S, class F, class C>
FieldInfo RecordField(const char* name, F C::*member) {
  static_assert(std::is_base_of_v<C, S> || std::is_same_v<C, S>);
  FieldInfo f;
  f.name = name;
  f.type = FieldCodec<F>::Name();
  // Points at a function-local static, so the address outlives every FieldInfo.
  f.shape = &FieldTypeOf<F>();
  f.read = [member](void* o, const nlohmann::json& j, LoadContext& ctx) {
    FieldCodec<F>::Read(static_cast<S*>(o)->*member, j, ctx);
  };
  f.write = [member](const void* o, nlohmann::json& out) {
    FieldCodec<F>::Write(static_cast<const S*>(o)->*member, out);
  };
  f.copy = [member](void* d, const void* s, const CloneMap& map) {
    CopyField(static_cast<S*>(d)->*member, static_cast<const S*>(s)->*member, map);
  };
  return f;
}

namespace codec {
// The general form has no type member, so asking for one in a requires test is simply false for
// other types. The helpers below work the same way.
template <class T>
struct RefTarget {};
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};
template <class T>
struct SharedTarget {};
template <class T>
struct SharedTarget<std::shared_ptr<T>> {
  using type = T;
};
template <class T>
struct VectorElement {};
template <class E>
struct VectorElement<std::vector<E>> {
  using type = E;
};
template <class T>
struct OptionalValue {};
template <class E>
struct OptionalValue<std::optional<E>> {
  using type = E;
};
}  // namespace codec

template <class T>
const FieldType& FieldTypeOf() {
  // The description is made once per type. bool is tested before the integers because it counts as
  // integral too. A type with a codec from elsewhere that matches no branch keeps the default kind
  // and has just its name.
  static const FieldType type = [] {
    using K = FieldType::Kind;
    FieldType t;
    t.name = FieldCodec<T>::Name();
    if constexpr (std::is_same_v<T, bool>)
      t.kind = K::Bool;
    else if constexpr (std::is_enum_v<T>)
      t.kind = K::Enum;
    else if constexpr (std::is_integral_v<T>)
      t.kind = K::Int;
    else if constexpr (std::is_floating_point_v<T>)
      t.kind = K::Float;
    else if constexpr (std::is_same_v<T, std::string>)
      t.kind = K::String;
    else if constexpr (std::is_same_v<T, Vec2>)
      t.kind = K::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
      t.kind = K::Vec3;
    else if constexpr (std::is_same_v<T, Vec4>)
      t.kind = K::Vec4;
    else if constexpr (std::is_same_v<T, Quat>)
      t.kind = K::Quat;
    else if constexpr (std::is_same_v<T, Color>)
      t.kind = K::Color;
    else if constexpr (std::is_same_v<T, Rect>)
      t.kind = K::Rect;
    else if constexpr (std::is_same_v<T, Bounds>)
      t.kind = K::Bounds;
    else if constexpr (requires { typename codec::RefTarget<T>::type; }) {
      using R = typename codec::RefTarget<T>::type;
      if constexpr (std::is_same_v<R, GameObject>) {
        t.kind = K::ObjectRef;
      } else {
        t.kind = K::ComponentRef;
        // A function, not a pointer, so the class description is fetched only when someone asks
        // for it.
        t.component = [] { return &R::StaticClass(); };
      }
    } else if constexpr (requires { typename codec::SharedTarget<T>::type; }) {
      using A = typename codec::SharedTarget<T>::type;
      t.kind = K::Asset;
      t.asset = std::type_index(typeid(A));
      // Hides the asset type behind Asset, so code that knows only the FieldType can load by path.
      t.loadAsset = [](const std::string& path) -> std::shared_ptr<Asset> { return AssetStore::Get().Load<A>(path); };
    } else if constexpr (requires { typename codec::VectorElement<T>::type; }) {
      using E = typename codec::VectorElement<T>::type;
      t.kind = K::Array;
      t.element = &FieldTypeOf<E>();
      // Gives the JSON of a fresh element; for an array of integers that is 0.
      t.writeDefaultElement = [](nlohmann::json& out) { FieldCodec<E>::Write(E{}, out); };
    } else if constexpr (requires { typename codec::OptionalValue<T>::type; }) {
      using E = typename codec::OptionalValue<T>::type;
      t.kind = K::Optional;
      t.element = &FieldTypeOf<E>();
      t.writeDefaultElement = [](nlohmann::json& out) { FieldCodec<E>::Write(E{}, out); };
    } else if constexpr (DescribedStruct<T>) {
      t.kind = K::Record;
      // Stores the function without calling it. A record that holds a vector of itself would
      // otherwise re-enter the initialisation of its own static.
      t.fields = &StructFields<T>;
    }
    return t;
  }();
  return type;
}

}  // namespace vx
