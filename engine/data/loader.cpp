// Data files to object trees; the resource store; debug dumps.
#include "engine/data/loader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/asset.h"
#include "engine/data/field_codec.h"
#include "engine/data/load_context.h"
#include "engine/data/resources.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace vx {

namespace {
// A bad data file is an error the player should see: in the log and on the terminal.
// An error line, with the control characters the parser quotes from a bad file written as
// \xNN, since errors reach the player's terminal.
void ReportError(const std::string& line) { Log(LogLevel::Error, WithoutControls(line)); }
}  // namespace

// --- LoadContext

const char* JsonTypeName(const json& j) {
  // The returned words carry their own article, so a caller can append them to "got ". Signed and
  // unsigned integers read the same, while 1.0 is "a number".
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::number_float: return "a number";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    default: return "something else";
  }
}

// Ids belong to one LoadContext. A template is loaded through a context of its own, so it may use
// the same ids as the file that names it. The map only points at objects; the tree being built
// owns them.
void LoadContext::DefineId(const std::string& id, GameObject* go) {
  if (ids_.count(id)) Fail("id '" + id + "' is used twice");
  ids_[id] = go;
}

// Null means no such id so far: an object further down the file is not known until its node has
// been reached.
GameObject* LoadContext::FindId(const std::string& id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

// The place is stored as a copy, because the Scopes that built it will have cut place_ back by the
// time the callback runs.
void LoadContext::Defer(std::function<void()> fn) { deferred_.emplace_back(place_, std::move(fn)); }

// Callbacks run in the order they were deferred. One must not call Defer itself, since that would
// grow the vector being walked. If one throws, place_ stays at that callback's place.
void LoadContext::RunDeferred() {
  for (auto& [place, fn] : deferred_) {
    std::string saved = place_;
    place_ = place;
    fn();
    place_ = saved;
  }
  deferred_.clear();
}

// A use count of 1 means that the cache holds the last reference. This is a single pass in key
// order, so an asset kept alive only by a cached asset that comes later in the map stays until the
// next call.
void AssetStore::UnloadUnused() {
  for (auto it = cache_.begin(); it != cache_.end();)
    if (it->second.use_count() == 1)
      it = cache_.erase(it);
    else
      ++it;
}

AssetStore& AssetStore::Get() {
  // Process-wide asset cache; loaders are registered by the modules that own the types.
  static AssetStore s;
  return s;
}

namespace codec {

// Turns "#door" into the object with id "door" in this file, and "@enemies/ship" into the shared
// template itself, not a copy. Ids are looked up at once, so a reference to an object further down
// the file has to be resolved from a deferred callback. A bare "#" or "@" fails the length tests
// and ends in the last error.
GameObject* ResolveObjectRef(const std::string& text, LoadContext& ctx) {
  if (text.size() > 1 && text[0] == '#') {
    GameObject* go = ctx.FindId(text.substr(1));
    if (!go) ctx.Fail("reference '" + text + "' names no object of this file");
    return go;
  }
  if (text.size() > 1 && text[0] == '@') {
    GameObject* t = Resources::Load(text.substr(1));
    if (!t) ctx.Fail("template '" + text.substr(1) + "' could not be loaded");
    return t;
  }
  ctx.Fail("a reference is \"#id\" or \"@template/path\", not '" + text + "'");
}

}  // namespace codec

// Takes a string or an array of numbers. "#ff8000" becomes 0xFF8000, is shifted to 0xFF8000FF so
// that alpha is full, and is then split into bytes: red 1, green 128/255, blue 0, alpha 1.
void FieldCodec<Color>::Read(Color& v, const json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // stoul throws when it can convert nothing. The empty catch lets control fall to the Fail
      // below, which stands outside the try so that its DataError is not swallowed too.
      try {
        unsigned long x = std::stoul(s.substr(1), nullptr, 16);
        if (s.size() == 7) x = (x << 8) | 0xFF;
        v = Color(((x >> 24) & 0xFF) / 255.0f, ((x >> 16) & 0xFF) / 255.0f, ((x >> 8) & 0xFF) / 255.0f,
                  (x & 0xFF) / 255.0f);
        return;
      } catch (...) {
      }
    }
    ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got '" + s + "'");
  }
  auto a = codec::Floats<4>(j, ctx, 3);
  // Alpha is taken from the array only when it has a fourth entry; otherwise the colour is opaque.
  v = Color(a[0], a[1], a[2], j.size() == 4 ? a[3] : 1.0f);
}

// --- building trees

namespace {

// Must be kept in step with ApplyNode, which refuses any key not listed here before it reads the
// rest. "template" is read by BuildNode, and "comment" is accepted and ignored.
const std::set<std::string> kNodeKeys = {"name",     "tag",      "active", "layer",      "id",
                                         "position", "rotation", "scale",  "components", "children",
                                         "template", "override", "comment"};

// Sizes that read as numbers but make no sense: a collider of 1e30 metres or of none, a
// font of a billion pixels. Refused at load with the file and the field named. Each entry
// is a class (or a class derived from it), a field, and the range every number in it takes.
struct FieldBounds {
  const char* cls;
  const char* field;
  double min;
  bool minOpen;  // min itself is refused
  double max;
  // Ends the error sentence "(class.field takes ...)", so it has to be worded to fit there.
  const char* what;
};
// The messages in the table spell this number out as text; change both together.
constexpr double kMaxMetres = 100000;
const FieldBounds kFieldBounds[] = {
    {"BoxCollider", "size", 0, true, kMaxMetres, "a collider size above 0 and at most 100000"},
    {"SphereCollider", "radius", 0, true, kMaxMetres, "a radius above 0 and at most 100000"},
    {"CapsuleCollider", "radius", 0, true, kMaxMetres, "a radius above 0 and at most 100000"},
    {"CapsuleCollider", "height", 0, false, kMaxMetres, "a height from 0 to 100000"},
    {"UILabel", "fontSize", 1, false, 1000, "a font size from 1 to 1000 pixels"},
};

// With minOpen a radius of 0 is refused (0 > 0 is false), while a capsule height of 0 passes (0 >=
// 0). The upper bound itself is always allowed.
bool InBounds(double v, const FieldBounds& b) { return (b.minOpen ? v > b.min : v >= b.min) && v <= b.max; }

// Every number of `j` (one, or an array of them) within the field's bounds, if it has any.
void CheckBounds(const ClassInfo& info, const std::string& key, const json& j, LoadContext& ctx) {
  for (const FieldBounds& b : kFieldBounds) {
    if (key != b.field) continue;
    bool applies = false;
    // Walks from the component's own class up through its bases, so a class derived from
    // BoxCollider keeps BoxCollider's limits.
    for (const ClassInfo* c = &info; c && !applies; c = c->base) applies = c->name == b.cls;
    if (!applies) continue;
    // Values that are not numbers pass through here and go on to the field's own reader. In an
    // array each number is tested alone: a box size of [1, 0, 2] is refused for its 0.
    auto check = [&](const json& n) {
      if (n.is_number() && !InBounds(n.get<double>(), b))
        ctx.Fail("out of range: " + n.dump() + " (" + b.cls + "." + b.field + " takes " + b.what + ")");
    };
    if (j.is_array())
      for (const json& n : j) check(n);
    else
      check(j);
  }
}

// Serves both new components and template overrides. The JSON library keeps object keys sorted, so
// fields are applied in alphabetical order, not in the order the file lists them; a field's reader
// cannot count on a later key having been read.
void ApplyComponentFields(Component* c, const json& cj, LoadContext& ctx, bool allowEnabled) {
  const ClassInfo& info = c->classInfo();
  for (auto it = cj.begin(); it != cj.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type" || key == "comment") continue;
    LoadContext::Scope s(ctx, key);
    // Tested before the field lookup, because the enabled flag is set through SetEnabled and not
    // through a field record. With allowEnabled false the key is looked up like any other field.
    if (key == "enabled" && allowEnabled) {
      if (!it->is_boolean()) ctx.Fail(std::string("expected true or false, got ") + JsonTypeName(*it));
      c->SetEnabled(it->get<bool>());
      continue;
    }
    const FieldInfo* f = info.FindField(key);
    if (!f) ctx.Fail("unknown field '" + key + "' of " + info.name);
    CheckBounds(info, key, *it, ctx);
    // Only the JSON library's exceptions are caught here. A DataError thrown by a reader passes
    // through with the more exact place it already carries.
    try {
      // The reader casts this void* back to Component* before going down to its class, so the
      // pointer handed over must be a Component* and not one to a derived type.
      f->read(static_cast<void*>(c), *it, ctx);
    } catch (const json::exception& e) {
      // A field reader that asked the JSON library for what is not there.
      ctx.Fail(std::string("cannot read this value: ") + e.what());
    }
  }
}

// Declared ahead because the two functions call each other: ApplyNode builds each child with
// BuildNode.
void ApplyNode(GameObject* go, const json& node, LoadContext& ctx);

// Builds a detached object, either fresh or cloned from a template, then lays the node's own keys
// over it. If anything below throws, the unique_ptr frees the half-built tree; the context's ids
// and deferred callbacks may then point at freed objects, so that context must be dropped.
std::unique_ptr<GameObject> BuildNode(const json& node, LoadContext& ctx) {
  if (!node.is_object()) ctx.Fail(std::string("expected an object node, got ") + JsonTypeName(node));
  std::unique_ptr<GameObject> go;
  if (node.contains("template")) {
    LoadContext::Scope s(ctx, "template");
    if (!node["template"].is_string()) ctx.Fail("expected a template path");
    // A plain path here, without the "@" that references use.
    std::string path = node["template"].get<std::string>();
    GameObject* t = Resources::Load(path);
    if (!t) ctx.Fail("template '" + path + "' could not be loaded");
    // The node's keys change this clone, so the cached template stays as it was for the next user.
    go = CloneDetached(t);
  } else {
    go = std::make_unique<GameObject>("GameObject");
  }
  ApplyNode(go.get(), node, ctx);
  return go;
}

// Applies the keys in the order of this code, whatever their order in the file. A key that is
// absent leaves the object's value alone, which is how a cloned template keeps what the node does
// not mention.
void ApplyNode(GameObject* go, const json& node, LoadContext& ctx) {
  // Runs over all keys first, so a misspelled one stops the load before the object is touched.
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!kNodeKeys.count(it.key())) {
      LoadContext::Scope s(ctx, it.key());
      ctx.Fail("unknown node key '" + it.key() + "'");
    }
  // Reads an optional string key and passes it to `set`, with the key added to the place while it
  // does so.
  auto str = [&](const char* key, auto&& set) {
    if (!node.contains(key)) return;
    LoadContext::Scope s(ctx, key);
    if (!node[key].is_string()) ctx.Fail(std::string("expected a string, got ") + JsonTypeName(node[key]));
    set(node[key].get<std::string>());
  };
  str("name", [&](std::string v) { go->SetName(std::move(v)); });
  str("tag", [&](std::string v) { go->SetTag(std::move(v)); });
  // Registered before components and children are read, so an id is already known while the
  // object's own subtree is built.
  str("id", [&](const std::string& v) { ctx.DefineId(v, go); });
  if (node.contains("layer")) {
    LoadContext::Scope s(ctx, "layer");
    int l = 0;
    FieldCodec<int>::Read(l, node["layer"], ctx);
    go->SetLayer(l);
  }
  if (node.contains("active")) {
    LoadContext::Scope s(ctx, "active");
    bool a = true;
    FieldCodec<bool>::Read(a, node["active"], ctx);
    go->SetActive(a);  // detached: no callbacks
  }
  Transform* t = go->transform();
  if (node.contains("position")) {
    LoadContext::Scope s(ctx, "position");
    Vec3 v;
    FieldCodec<Vec3>::Read(v, node["position"], ctx);
    t->SetLocalPosition(v);
  }
  if (node.contains("rotation")) {
    LoadContext::Scope s(ctx, "rotation");
    Quat q;
    FieldCodec<Quat>::Read(q, node["rotation"], ctx);
    t->SetLocalRotation(q);
  }
  if (node.contains("scale")) {
    LoadContext::Scope s(ctx, "scale");
    Vec3 v;
    // Checked before it is applied: [1, -1, 0] passes, while an axis of 1e-7 or 2e6 is refused.
    FieldCodec<Vec3>::Read(v, node["scale"], ctx);
    // 0 hides, a negative axis mirrors; a scale near 0 that is not 0, or one past a
    // million, only breaks the maths downstream.
    for (float a : {v.x, v.y, v.z})
      if (std::fabs(a) > 1e6f || (a != 0 && std::fabs(a) < 1e-6f))
        ctx.Fail("out of range: " + node["scale"].dump() +
                 " (each axis of a scale is 0 or from 1e-06 to 1e+06, "
                 "either sign)");
    t->SetLocalScale(v);
  }
  // Comes before "components", so it reaches only what the template brought, not what this node
  // adds. On a node without a template there is nothing to find, and any entry fails.
  if (node.contains("override")) {
    LoadContext::Scope s(ctx, "override");
    const json& o = node["override"];
    if (!o.is_object()) ctx.Fail("expected an object of component types");
    for (auto it = o.begin(); it != o.end(); ++it) {
      LoadContext::Scope s2(ctx, it.key());
      Component* target = nullptr;
      // Matches the exact class name, not a base. The loop does not stop at the first match, so
      // among several components of one type the last is the one changed.
      for (auto& c : go->components())
        if (c->classInfo().name == it.key()) target = c.get();
      if (!target) ctx.Fail("the template has no component " + it.key() + " to override");
      if (!it->is_object()) ctx.Fail("expected an object of fields");
      ApplyComponentFields(target, *it, ctx, true);
    }
  }
  if (node.contains("components")) {
    LoadContext::Scope s(ctx, "components");
    const json& cs = node["components"];
    if (!cs.is_array()) ctx.Fail(std::string("expected an array, got ") + JsonTypeName(cs));
    for (size_t i = 0; i < cs.size(); ++i) {
      // Scopes nest into a JSON pointer for error messages, such as
      // /roots/0/children/2/components/1/type.
      LoadContext::Scope si(ctx, i);
      const json& cj = cs[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        ctx.Fail("a component needs a \"type\" string");
      std::string type = cj["type"].get<std::string>();
      const ClassInfo* info = ClassRegistry::Get().Find(type);
      if (!info) {
        LoadContext::Scope st(ctx, "type");
        ctx.Fail("unknown component '" + type + "'");
      }
      // `create` is empty for a class that is abstract or has no default constructor; such a class
      // is registered but cannot be named in data.
      if (!info->create) ctx.Fail("component '" + type + "' cannot be created");
      Component* c = go->AddComponent(*info);
      // Fields are set while the tree is still detached. In a scene, activation comes later, when
      // AddRoot takes the finished root.
      ApplyComponentFields(c, cj, ctx, true);
    }
  }
  if (node.contains("children")) {
    LoadContext::Scope s(ctx, "children");
    const json& ch = node["children"];
    if (!ch.is_array()) ctx.Fail(std::string("expected an array, got ") + JsonTypeName(ch));
    for (size_t i = 0; i < ch.size(); ++i) {
      LoadContext::Scope si(ctx, i);
      // The child's whole subtree is finished before it is attached, so until then the local
      // pointer owns it and frees it on an error.
      auto child = BuildNode(ch[i], ctx);
      AttachDetachedChild(go, std::move(child));
    }
  }
}

std::string PositionText(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Binary mode keeps the bytes as they are on disk, so error positions match the file. An empty
// file still returns true, and the parser then refuses it. `out` is left alone on failure.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// Data files nest a dozen levels; the tree walks that follow a parse recurse once per level.
constexpr int kMaxNesting = 256;

// What the JSON parser lets through or reports without a place: nesting too deep for the
// walks after it, and numbers beyond a double's range (1e999). Both named with their place.
void CheckNestingAndNumbers(const std::string& text, const std::string& file) {
  // A single scan before the parser. It judges only depth and number size; unbalanced brackets and
  // bad syntax are left for the parser to report.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Brackets and digits inside a string do not count. A backslash skips the next character, so
    // \" does not end the string.
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth 256 is accepted; the bracket that opens level 257 is refused.
      if (++depth > kMaxNesting)
        throw DataError(file, PositionText(text, i), "nested deeper than " + std::to_string(kMaxNesting) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // Takes in every character a number can contain, without checking the grammar. strchr also
      // matches the terminating zero of its list, hence the separate test for '\0'.
      size_t end = i + 1;
      while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end] != '\0') ++end;
      std::string token = text.substr(i, end - i);
      // strtod sets errno only on an error and never clears it, so an old ERANGE would otherwise
      // be taken for this number's.
      errno = 0;
      double v = std::strtod(token.c_str(), nullptr);
      // Underflow may set ERANGE as well, but its result is not infinite, so 1e-999 passes while
      // 1e999 is refused.
      if (errno == ERANGE && std::isinf(v)) {
        if (token.size() > 40) token = token.substr(0, 40) + "...";
        throw DataError(file, PositionText(text, i), "number out of range: " + token);
      }
      // The loop's own ++i then lands on the first character after the number: for "12," i becomes
      // 1 and the next step sees the comma.
      i = end - 1;
    }
  }
}

// Brings every parser error into the form of a DataError, so callers have one type to catch. The
// scan has to come first, since it is what keeps overly deep text away from the parser and the
// walks after it.
json ParseOrThrow(const std::string& text, const std::string& file) {
  CheckNestingAndNumbers(text, file);
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library's message begins with its own error code and position. Only the part from
    // "syntax error" on is kept, because the place is already given by PositionText. The library
    // counts bytes from 1, so byte 5 becomes offset 4.
    auto pos = what.find("syntax error");
    throw DataError(file, PositionText(text, e.byte == 0 ? 0 : e.byte - 1),
                    pos == std::string::npos ? what : what.substr(pos));
  } catch (const json::exception& e) {
    // Every other error the parser can raise is still a bad file, never a crash.
    throw DataError(file, "", e.what());
  }
}

}  // namespace

// One context covers the whole tree, and the deferred callbacks run once the tree is complete but
// before it is handed over. Errors leave as exceptions; LoadTreeText turns them into a null
// result.
std::unique_ptr<GameObject> BuildTree(const json& node, const std::string& fileForErrors) {
  LoadContext ctx(fileForErrors);
  auto root = BuildNode(node, ctx);
  ctx.RunDeferred();
  return root;
}

// `file` serves only to name the source in errors; nothing is read from it. On a data error the
// result is null, the message is logged and, if `error` is given, copied there.
std::unique_ptr<GameObject> LoadTreeText(const std::string& text, const std::string& file, std::string* error) {
  try {
    json doc = ParseOrThrow(text, file);
    // The inner try rewraps a JSON library exception as a DataError, which the outer catch then
    // reports like the others.
    try {
      return BuildTree(doc, file);
    } catch (const json::exception& e) {
      throw DataError(file, "", e.what());
    }
  } catch (const DataError& e) {
    ReportError(e.what());
    if (error) *error = e.what();
    return nullptr;
  }
}

std::unique_ptr<GameObject> LoadTreeFile(const std::string& absolutePath, std::string* error) {
  std::string text;
  if (!ReadFile(absolutePath, text)) {
    // Never thrown; it only gives the message the usual "file: place: problem" form.
    DataError e(absolutePath, "", "cannot read the file");
    ReportError(e.what());
    if (error) *error = e.what();
    return nullptr;
  }
  return LoadTreeText(text, absolutePath, error);
}

bool LoadSceneJson(const json& doc, const std::string& file, Scene& scene, std::string* error) {
  // Roots are gathered here and moved into the scene only when all have been built, so a failed
  // load adds nothing to the scene.
  std::vector<std::unique_ptr<GameObject>> roots;
  try {
    LoadContext ctx(file);
    if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array())
      ctx.Fail("a scene file is {\"roots\": [ ...nodes... ]}");
    LoadContext::Scope s(ctx, "roots");
    const json& rs = doc["roots"];
    try {
      for (size_t i = 0; i < rs.size(); ++i) {
        LoadContext::Scope si(ctx, i);
        roots.push_back(BuildNode(rs[i], ctx));
      }
      // After the last root, so that a reference in one root can name an object in another.
      ctx.RunDeferred();
    } catch (const json::exception& e) {
      // The index Scope has unwound by now, so an error from building a node is placed at /roots.
      // One from a deferred callback keeps that callback's place, which RunDeferred leaves set
      // when it throws.
      ctx.Fail(e.what());
    }
  } catch (const DataError& e) {
    Log(e.what());
    if (error) *error = e.what();
    return false;
  }
  // Every root is in the scene before any of them wakes up, so Awake can find the others.
  ActivationBatch batch(Engine::Get());
  for (auto& r : roots) scene.AddRoot(std::move(r));
  return true;
}

bool LoadSceneText(const std::string& text, const std::string& file, Scene& scene, std::string* error) {
  try {
    json doc = ParseOrThrow(text, file);
    // LoadSceneJson reports its own data errors and returns false, so the catch below handles only
    // those from parsing and nothing is logged twice.
    return LoadSceneJson(doc, file, scene, error);
  } catch (const DataError& e) {
    Log(e.what());
    if (error) *error = e.what();
    return false;
  }
}

bool LoadSceneFile(const std::string& relativePath, Scene& scene, std::string* error) {
  std::string path = Resources::AssetDir() + "/" + relativePath;
  std::string text;
  if (!ReadFile(path, text)) {
    DataError e(path, "", "cannot read the file");
    Log(e.what());
    if (error) *error = e.what();
    return false;
  }
  return LoadSceneText(text, path, scene, error);
}

// Reads nothing yet: the file is opened each time the scene is built, so a bad file shows up at
// load and not at registration. The builder holds `scenes` by reference and is stored in that same
// manager.
void RegisterSceneFile(SceneManager& scenes, std::string name, std::string relativePath) {
  scenes.Register(std::move(name), [&scenes, relativePath = std::move(relativePath)](Scene& s) {
    std::string why;
    if (LoadSceneFile(relativePath, s, &why)) return true;
    scenes.NoteFailure(why);
    return false;
  });
}

// Writes local values, not world ones, under the node keys the loader reads, but without "layer"
// and "id". "components" and "children" appear only when there is at least one, since push_back
// creates the array.
json DumpTree(const GameObject* go) {
  json j;
  j["name"] = go->name();
  j["tag"] = go->tag();
  j["active"] = go->activeSelf();
  const Transform* t = go->transform();
  FieldCodec<Vec3>::Write(t->localPosition(), j["position"]);
  FieldCodec<Quat>::Write(t->localRotation(), j["rotation"]);
  FieldCodec<Vec3>::Write(t->localScale(), j["scale"]);
  for (auto& c : go->components()) {
    json cj;
    cj["type"] = c->classInfo().name;
    cj["enabled"] = c->enabled();
    // The writers cast the pointer back to const Component*, so it is converted to that type
    // before it becomes a void*.
    for (auto& f : c->classInfo().fields)
      f.write(static_cast<const void*>(static_cast<const Component*>(c.get())), cj[f.name]);
    j["components"].push_back(std::move(cj));
  }
  for (int i = 0; i < t->childCount(); ++i) j["children"].push_back(DumpTree(t->GetChild(i)->gameObject()));
  return j;
}

// --- the resource store

namespace {
struct Store {
  // Owns the templates. Pointers given out by Load stay good until Clear, or until Put replaces
  // the same path.
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
  // Paths that failed to load, so that a bad template is read and reported once and not on every
  // request.
  std::set<std::string, std::less<>> failed;
  // Paths being built at this moment, used to notice a template that includes itself, directly or
  // through others.
  std::set<std::string, std::less<>> loading;
  std::string assetDir;
  std::string lastError;
  Store() { Engine::AddShutdownHook(&Resources::Clear); }
};
Store& S() {
  // Templates for the process; Resources::Clear() empties it when an engine shuts down.
  static Store s;
  return s;
}
}  // namespace

std::string Resources::FindAssetDir() {
  // A value that is set but empty counts as unset. A non-empty one is taken as it is, without
  // looking for the data files.
  const char* env = std::getenv("VOLARIX_ASSETS");
  if (env && *env) return env;
  // Next to the executable in a build tree (build/assets links to the sources'), under the
  // prefix when installed (PREFIX/bin/volarix -> PREFIX/share/volarix).
  std::error_code ec;
  // With the error_code form a failed read does not throw; the search then falls through to the
  // compiled-in directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& p : {dir / "assets", dir.parent_path() / "share" / "volarix"})
      if (std::filesystem::is_regular_file(p / "data" / "planes.json", ec)) return p.lexically_normal().string();
  }
  // Programs built in the tree but elsewhere in it (tests, benchmarks, tools).
  return VX_ASSET_DIR;
}

// Searched for once and then remembered, also across Clear. Setting an empty directory makes the
// next call search again.
std::string Resources::AssetDir() {
  Store& s = S();
  if (s.assetDir.empty()) s.assetDir = FindAssetDir();
  return s.assetDir;
}

// Templates already loaded and failures already noted are kept; only Clear drops them.
void Resources::SetAssetDir(std::string dir) { S().assetDir = std::move(dir); }

// Holds the latest recorded failure. A later success does not clear it, and a repeated request for
// a path already known to have failed does not set it again.
const std::string& Resources::LastError() { return S().lastError; }

// `root` must not be null. Putting a path that is already there destroys the old tree, and
// pointers to it with it. The remembered failure is dropped so that it cannot contradict the new
// entry.
GameObject* Resources::Put(std::string_view path, std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  raw->SetTemplate(true);
  S().templates[std::string(path)] = std::move(root);
  S().failed.erase(std::string(path));
  return raw;
}

// Returns the shared template, which callers clone and do not own. The order of the tests matters:
// a cached tree first, then a remembered failure, then a load in progress, and only then the disk.
GameObject* Resources::Load(std::string_view path) {
  Store& s = S();
  if (auto it = s.templates.find(path); it != s.templates.end()) return it->second.get();
  if (s.failed.count(path)) return nullptr;
  std::string key(path);
  // If template A has a node that uses A, the nested call arrives here and returns null. That
  // fails the outer load, which then records A as failed.
  if (s.loading.count(key)) {
    s.lastError = "template '" + key + "' refers to itself";
    ReportError(s.lastError);
    return nullptr;
  }
  std::string file = AssetDir() + "/resources/" + key + ".json";
  if (!fs::exists(file)) {
    s.lastError = file + ": /: no such template";
    ReportError(s.lastError);
    s.failed.insert(key);
    return nullptr;
  }
  s.loading.insert(key);
  std::string err;
  auto root = LoadTreeFile(file, &err);
  // Reached after a failed load too, because LoadTreeFile returns null on data errors and does not
  // throw them.
  s.loading.erase(key);
  if (!root) {
    s.lastError = err;
    s.failed.insert(key);
    return nullptr;
  }
  return Put(key, std::move(root));
}

// Loads the .json files directly in the folder, not those in subfolders. A folder that cannot be
// opened gives an empty list, and a template that fails to load is left out, so positions in the
// result can shift.
std::vector<GameObject*> Resources::LoadAll(std::string_view folder) {
  std::vector<std::string> names;
  std::string dir = AssetDir() + "/resources/" + std::string(folder);
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // File-name order: the course's difficulty sections depend on it.
  std::sort(names.begin(), names.end());
  std::vector<GameObject*> out;
  for (auto& n : names)
    if (GameObject* t = Load(std::string(folder) + "/" + n)) out.push_back(t);
  return out;
}

// Destroys every template, so no pointer from Load or Put may be used afterwards. Failed paths get
// a fresh try, and the asset directory is kept.
void Resources::Clear() {
  Store& s = S();
  s.templates.clear();
  s.failed.clear();
  s.loading.clear();
  s.lastError.clear();
}

}  // namespace vx
