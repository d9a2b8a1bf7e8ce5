// Materials: how a surface looks. Shared as assets; a renderer can also own a private copy.
//
//   "material": "mat/toon"                              a built-in (docs/render.md)
//   "material": "materials/water"                       assets/materials/water.json
//   "material": {"base": "mat/toon", "color": "#ff4040", "outline": false}   inline
//
// Inline materials are assets too: identical inline blocks share one material.
// The property names the game uses are those of the shader it was written for: "_MainTex"
// (main texture, its offset and scale) and "_Color"; SetFloat also takes the animated
// sub-properties "_MainTex.offset.x", "_MainTex.offset.y", "_MainTex.scale.x",
// "_MainTex.scale.y", "_Color.r" ... "_Color.a".
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/asset.h"
#include "engine/data/field_codec.h"
#include "engine/math/vmath.h"
#include "engine/render/texture.h"

namespace vx {

// Toon: banded sun light, rim light and outline, fog. Unlit: colour x texture, fog.
// Particle: unlit, no fog on additive. Water: texture laid in world space, lit, reflective
// tint (a TextureScroller on the object makes it drift).
enum class ShaderKind { Toon, Unlit, Particle, Water };
// Opaque draws first with depth writes; Transparent (alpha blend) and Additive after, far to near.
enum class BlendMode { Opaque, Cutout, Transparent, Additive };

class Material : public Asset {
 public:
  ShaderKind shader = ShaderKind::Toon;
  BlendMode blend = BlendMode::Opaque;
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;  // none: plain white
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  Color emission = Color(0, 0, 0, 1);  // added after lighting (glows, pickups)
  Color rimColor = Color(1, 1, 1, 1);
  float rim = 0.35f;            // strength of the light rim on toon surfaces
  bool outline = true;          // dark silhouette line (toon, opaque only)
  float outlineWidth = 0.012f;  // in view-space units per unit of distance
  Color outlineColor = Color(0.12f, 0.10f, 0.16f, 1);
  bool doubleSided = false;
  bool fog = true;
  bool vertexColors = true;  // multiply by the mesh's vertex colours
  float cutoff = 0.5f;       // alpha test for Cutout
  int renderQueue = 0;       // 0: from the blend mode; else sorts by this first

  // Named properties ("_MainTex", "_Color"). Unknown names log once and are ignored.
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vec2 scale);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetColor(std::string_view name, const Color& c);
  Color GetColor(std::string_view name) const;
  bool SetFloat(std::string_view property, float v);
  float GetFloat(std::string_view property) const;

  // A copy with its own identity (path "<path> (Instance)").
  std::shared_ptr<Material> Clone() const;
  int effectiveQueue() const;

  // Reads a material description (see the top of this file); throws DataError via ctx.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j, LoadContext& ctx);
  nlohmann::json ToJson() const;
};

namespace materials {
// The engine's own ("mat/toon", "mat/unlit", the particle ones...) and then the registered
// ones, in the order registered.
std::vector<std::string> BuiltInNames();
std::shared_ptr<Material> BuildBuiltIn(const std::string& path);
// A material made in code under `path` ("mat/..."): `setup` fills in a fresh default material
// the first time the path is loaded. The game registers its own materials this way; a second
// registration of a path replaces the first.
using Setup = std::function<void(Material&)>;
void Register(const std::string& path, Setup setup);
}  // namespace materials

// Material fields take a path or an inline description.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static const char* Name() { return "Material"; }
  static void Read(std::shared_ptr<Material>& v, const nlohmann::json& j, LoadContext& ctx);
  static void Write(const std::shared_ptr<Material>& v, nlohmann::json& o);
};

}  // namespace vx
