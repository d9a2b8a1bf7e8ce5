// Materials: named properties, data blocks, built-ins.
#include "engine/render/material.h"

#include <set>

#include "engine/core/log.h"

namespace vx {

namespace {
// Both names reach the one mainTexture, so a texture set as "_BaseMap" is read back as "_MainTex".
bool IsMainTex(std::string_view n) { return n == "_MainTex" || n == "_BaseMap"; }
// Three names for the one color field. "_EmissionColor" isn't among them, as it has a field of its
// own.
bool IsColor(std::string_view n) { return n == "_Color" || n == "_BaseColor" || n == "_TintColor"; }

// The set is shared by all materials and lasts as long as the program, so a wrong name used every
// frame logs a single line. The key includes the kind: one name can be reported once as a texture
// and once more as a colour.
void WarnOnce(std::string_view what, std::string_view name) {
  static std::set<std::string> seen;
  std::string key = std::string(what) + ":" + std::string(name);
  // A string_view needn't end in a null character, hence the explicit length.
  if (seen.insert(key).second)
    Logf("Material: unknown %s '%.*s'", std::string(what).c_str(), static_cast<int>(name.size()), name.data());
}
}  // namespace

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
  if (IsMainTex(name))
    mainTexture = std::move(t);
  else
    WarnOnce("texture", name);
}
// nullptr can mean either an unknown name or a material with no texture.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  if (IsMainTex(name)) return mainTexture;
  WarnOnce("texture", name);
  return nullptr;
}
void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
  if (IsMainTex(name))
    mainTextureOffset = offset;
  else
    WarnOnce("texture", name);
}
// An unknown name gives the offset that shifts nothing.
Vec2 Material::GetTextureOffset(std::string_view name) const {
  if (IsMainTex(name)) return mainTextureOffset;
  WarnOnce("texture", name);
  return {0, 0};
}
void Material::SetTextureScale(std::string_view name, Vec2 scale) {
  if (IsMainTex(name))
    mainTextureScale = scale;
  else
    WarnOnce("texture", name);
}
// An unknown name gives 1, not 0: a zero scale would squeeze the whole texture to a single point.
Vec2 Material::GetTextureScale(std::string_view name) const {
  if (IsMainTex(name)) return mainTextureScale;
  WarnOnce("texture", name);
  return {1, 1};
}
void Material::SetColor(std::string_view name, const Color& c) {
  if (IsColor(name))
    color = c;
  else if (name == "_EmissionColor")
    emission = c;
  else
    WarnOnce("colour", name);
}
// White is the fallback because multiplying by it changes nothing.
Color Material::GetColor(std::string_view name) const {
  if (IsColor(name)) return color;
  if (name == "_EmissionColor") return emission;
  WarnOnce("colour", name);
  return Color::White();
}

namespace {
// The one name table behind SetFloat and GetFloat, so a property added here can be both set and
// read. In "_MainTex_ST", x and y are the scale and z and w the offset. Aliases such as "_BaseMap"
// aren't known here. "_Outline" is the width; it doesn't switch the outline on or off.
float* FloatSlot(Material& m, std::string_view p) {
  if (p == "_MainTex.offset.x" || p == "_MainTex_ST.z") return &m.mainTextureOffset.x;
  if (p == "_MainTex.offset.y" || p == "_MainTex_ST.w") return &m.mainTextureOffset.y;
  if (p == "_MainTex.scale.x" || p == "_MainTex_ST.x") return &m.mainTextureScale.x;
  if (p == "_MainTex.scale.y" || p == "_MainTex_ST.y") return &m.mainTextureScale.y;
  if (p == "_Color.r") return &m.color.r;
  if (p == "_Color.g") return &m.color.g;
  if (p == "_Color.b") return &m.color.b;
  if (p == "_Color.a") return &m.color.a;
  if (p == "_Rim") return &m.rim;
  if (p == "_Outline") return &m.outlineWidth;
  return nullptr;
}
}  // namespace

// Writes straight into the field with no clamping: "_MainTex_ST.z" with 0.25 sets
// mainTextureOffset.x to 0.25.
bool Material::SetFloat(std::string_view property, float v) {
  float* f = FloatSlot(*this, property);
  if (!f) {
    WarnOnce("property", property);
    return false;
  }
  *f = v;
  return true;
}

float Material::GetFloat(std::string_view property) const {
  // The cast only lets the shared lookup be used; nothing is written through the pointer.
  float* f = FloatSlot(const_cast<Material&>(*this), property);
  if (!f) {
    WarnOnce("property", property);
    return 0;
  }
  return *f;
}

// The copy shares the texture object, while colours and numbers become its own. The path suffix is
// what FieldCodec's Write looks for to save the copy as a full block.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  m->path = path + " (Instance)";
  return m;
}

// Any queue but 0 overrides the blend mode. Otherwise Cutout at 2450 falls between Opaque at 2000
// and the two blended modes, which share 3000 and so aren't separated by queue.
int Material::effectiveQueue() const {
  if (renderQueue != 0) return renderQueue;
  switch (blend) {
    case BlendMode::Opaque: return 2000;
    case BlendMode::Cutout: return 2450;
    case BlendMode::Transparent:
    case BlendMode::Additive: return 3000;
  }
  return 2000;
}

// --- data blocks

namespace {

// These words must stay the ones FromJson accepts, or saved materials won't load. The last return
// covers a value outside the enum.
const char* ShaderName(ShaderKind k) {
  switch (k) {
    case ShaderKind::Toon: return "toon";
    case ShaderKind::Unlit: return "unlit";
    case ShaderKind::Particle: return "particle";
    case ShaderKind::Water: return "water";
  }
  return "toon";
}
const char* BlendName(BlendMode b) {
  switch (b) {
    case BlendMode::Opaque: return "opaque";
    case BlendMode::Cutout: return "cutout";
    case BlendMode::Transparent: return "transparent";
    case BlendMode::Additive: return "additive";
  }
  return "opaque";
}

// A missing key leaves v alone, which is how values from the base or the defaults survive.
template <class T>
void ReadKey(const nlohmann::json& j, const char* key, T& v, LoadContext& ctx) {
  if (!j.contains(key)) return;
  LoadContext::Scope s(ctx, key);
  FieldCodec<T>::Read(v, j[key], ctx);
}

// A key missing from this list is refused even if FromJson reads it, so a new property has to be
// added in both places, and in ToJson to be saved. "comment" is accepted and never read, which
// leaves room for notes.
const std::set<std::string> kMaterialKeys = {
    "base",     "shader",       "blend",    "color",       "mainTexture",  "mainTextureOffset", "mainTextureScale",
    "emission", "rim",          "rimColor", "outline",     "outlineWidth", "outlineColor",      "doubleSided",
    "fog",      "vertexColors", "cutoff",   "renderQueue", "comment"};

}  // namespace

// Works in layers: defaults, then a copy of the base, then the keys in the block. It relies on
// Fail throwing, as the code after each Fail assumes the check passed.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a material block, got ") + JsonTypeName(j));
  // All keys are checked before anything is read, so a misspelt one is an error and not a setting
  // quietly ignored.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kMaterialKeys.count(it.key())) {
      LoadContext::Scope s(ctx, it.key());
      ctx.Fail("unknown material key '" + it.key() + "'");
    }
  auto m = std::make_shared<Material>();
  // Has to come before the other keys, since the copy overwrites every field. {"base": "mat/toon",
  // "outline": false} ends as mat/toon with just the outline changed, and the shared base itself
  // isn't touched.
  if (j.contains("base")) {
    LoadContext::Scope s(ctx, "base");
    if (!j["base"].is_string()) ctx.Fail("expected a material path");
    std::string base = j["base"].get<std::string>();
    auto b = AssetStore::Get().Load<Material>(base);
    if (!b) ctx.Fail("material '" + base + "' could not be loaded");
    *m = *b;
  }
  if (j.contains("shader")) {
    LoadContext::Scope s(ctx, "shader");
    std::string v = j["shader"].is_string() ? j["shader"].get<std::string>() : "";
    if (v == "toon")
      m->shader = ShaderKind::Toon;
    else if (v == "unlit")
      m->shader = ShaderKind::Unlit;
    else if (v == "particle")
      m->shader = ShaderKind::Particle;
    else if (v == "water")
      m->shader = ShaderKind::Water;
    else
      ctx.Fail("shader is one of \"toon\", \"unlit\", \"particle\", \"water\"");
  }
  // Changes the blend mode alone. outline and doubleSided keep their values, so a block that wants
  // what "mat/transparent" sets has to use it as base or give those keys too.
  if (j.contains("blend")) {
    LoadContext::Scope s(ctx, "blend");
    std::string v = j["blend"].is_string() ? j["blend"].get<std::string>() : "";
    if (v == "opaque")
      m->blend = BlendMode::Opaque;
    else if (v == "cutout")
      m->blend = BlendMode::Cutout;
    else if (v == "transparent")
      m->blend = BlendMode::Transparent;
    else if (v == "additive")
      m->blend = BlendMode::Additive;
    else
      ctx.Fail("blend is one of \"opaque\", \"cutout\", \"transparent\", \"additive\"");
  }
  ReadKey(j, "color", m->color, ctx);
  if (j.contains("mainTexture")) {
    LoadContext::Scope s(ctx, "mainTexture");
    FieldCodec<std::shared_ptr<Texture>>::Read(m->mainTexture, j["mainTexture"], ctx);
  }
  ReadKey(j, "mainTextureOffset", m->mainTextureOffset, ctx);
  ReadKey(j, "mainTextureScale", m->mainTextureScale, ctx);
  ReadKey(j, "emission", m->emission, ctx);
  ReadKey(j, "rim", m->rim, ctx);
  ReadKey(j, "rimColor", m->rimColor, ctx);
  ReadKey(j, "outline", m->outline, ctx);
  ReadKey(j, "outlineWidth", m->outlineWidth, ctx);
  ReadKey(j, "outlineColor", m->outlineColor, ctx);
  ReadKey(j, "doubleSided", m->doubleSided, ctx);
  ReadKey(j, "fog", m->fog, ctx);
  ReadKey(j, "vertexColors", m->vertexColors, ctx);
  ReadKey(j, "cutoff", m->cutoff, ctx);
  // 0 is meaningful here: over a base with queue 3100, "renderQueue": 0 goes back to the blend
  // mode's own, 2000 for opaque.
  ReadKey(j, "renderQueue", m->renderQueue, ctx);
  return m;
}

// Writes every property and no "base", so the block reads back the same even if the material it
// was derived from changes. The texture is written as its path, or null for none.
nlohmann::json Material::ToJson() const {
  nlohmann::json j;
  j["shader"] = ShaderName(shader);
  j["blend"] = BlendName(blend);
  FieldCodec<Color>::Write(color, j["color"]);
  j["mainTexture"] = mainTexture ? nlohmann::json(mainTexture->path) : nlohmann::json(nullptr);
  FieldCodec<Vec2>::Write(mainTextureOffset, j["mainTextureOffset"]);
  FieldCodec<Vec2>::Write(mainTextureScale, j["mainTextureScale"]);
  FieldCodec<Color>::Write(emission, j["emission"]);
  j["rim"] = rim;
  FieldCodec<Color>::Write(rimColor, j["rimColor"]);
  j["outline"] = outline;
  j["outlineWidth"] = outlineWidth;
  FieldCodec<Color>::Write(outlineColor, j["outlineColor"]);
  j["doubleSided"] = doubleSided;
  j["fog"] = fog;
  j["vertexColors"] = vertexColors;
  j["cutoff"] = cutoff;
  j["renderQueue"] = renderQueue;
  return j;
}

// Takes null, a path or a block. If loading a block fails, Fail throws before v is assigned, so
// the field keeps its old value.
void FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v, const nlohmann::json& j,
                                                 LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (j.is_string()) {
    std::string path = j.get<std::string>();
    v = AssetStore::Get().Load<Material>(path);
    if (!v) ctx.Fail("material '" + path + "' could not be loaded");
    return;
  }
  if (!j.is_object()) ctx.Fail(std::string("expected a material path or block, got ") + JsonTypeName(j));
  // Identical blocks share one material, as two references to one file would.
  std::string key = "inline:" + j.dump();
  // The dump in the key lists names in sorted order, so blocks that differ only in key order share
  // a material. Numbers are compared as written: 1 and 1.0 make two.
  AssetStore& store = AssetStore::Get();
  // Without a loader the lookup is skipped and the block is built afresh.
  if (store.HasLoader<Material>()) {
    // The loader knows no "inline:" paths, so Load only answers from the cache.
    if (auto cached = store.Load<Material>(key)) {
      v = cached;
      return;
    }
  }
  v = Material::FromJson(j, ctx);
  // Reached only when FromJson succeeded, so a faulty block is never cached.
  store.Put<Material>(key, v);
}

// Inline materials and clones have no file to point to, so they are written out in full. Others
// are written as their path alone, which means changes made to them in code aren't saved.
void FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, nlohmann::json& o) {
  if (!v)
    o = nullptr;
  else if (v->path.rfind("inline:", 0) == 0 || v->path.find(" (Instance)") != std::string::npos)
    o = v->ToJson();
  else
    o = v->path;
}

// --- built-ins

namespace materials {

namespace {
// A static inside the function exists from its first use, so Register can be called while other
// files' globals are still being set up. A vector, not a map, keeps the order of registration.
std::vector<std::pair<std::string, Setup>>& Registered() {
  static std::vector<std::pair<std::string, Setup>> list;
  return list;
}
}  // namespace

void Register(const std::string& path, Setup setup) {
  // A replaced entry keeps its place in the list.
  for (auto& [name, fn] : Registered())
    if (name == path) {
      fn = std::move(setup);
      return;
    }
  Registered().emplace_back(path, std::move(setup));
}

// The engine's names are kept by hand and must match those BuildBuiltIn tests for.
std::vector<std::string> BuiltInNames() {
  std::vector<std::string> out = {"mat/toon",     "mat/toon_no_outline",   "mat/unlit",          "mat/transparent",
                                  "mat/additive", "mat/particle_additive", "mat/particle_alpha", "mat/spark"};
  for (auto& [name, fn] : Registered()) out.push_back(name);
  return out;
}

// Makes a new object on every call; sharing is left to the asset store. The engine's names are
// tested first, so a registered setup can't replace one of them. An unknown path returns nullptr,
// which LoadMaterial logs.
std::shared_ptr<Material> BuildBuiltIn(const std::string& path) {
  auto m = std::make_shared<Material>();
  // Goes through the store, so the particle materials need the texture loader registered.
  auto tex = [](const char* p) { return AssetStore::Get().Load<Texture>(p); };
  if (path == "mat/toon") return m;
  if (path == "mat/toon_no_outline") {
    m->outline = false;
    return m;
  }
  if (path == "mat/unlit") {
    m->shader = ShaderKind::Unlit;
    m->outline = false;
    return m;
  }
  if (path == "mat/transparent" || path == "mat/additive") {
    m->shader = ShaderKind::Unlit;
    m->blend = path == "mat/additive" ? BlendMode::Additive : BlendMode::Transparent;
    m->outline = false;
    m->doubleSided = true;
    return m;
  }
  // "mat/spark" comes out additive, with the spark texture and no fog; "mat/particle_alpha" is
  // transparent, with the soft texture and fog.
  if (path == "mat/particle_additive" || path == "mat/particle_alpha" || path == "mat/spark") {
    m->shader = ShaderKind::Particle;
    m->blend = path == "mat/particle_alpha" ? BlendMode::Transparent : BlendMode::Additive;
    m->mainTexture = tex(path == "mat/spark" ? "tex/particle_spark" : "tex/particle_soft");
    m->outline = false;
    m->doubleSided = true;
    // Off for additive particles, where blending towards the fog colour would add that colour to
    // the picture and brighten it.
    m->fog = path == "mat/particle_alpha";
    return m;
  }
  // setup starts from the same defaults as "mat/toon" and only has to change what differs.
  for (auto& [name, setup] : Registered())
    if (name == path) {
      setup(*m);
      return m;
    }
  return nullptr;
}

}  // namespace materials
}  // namespace vx
