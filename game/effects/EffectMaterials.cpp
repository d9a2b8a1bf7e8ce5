// The power-ups' materials: the shield's bubble round the plane and the magnet's field.
#include "engine/render/material.h"

namespace volarix {
namespace {

// Registered before main: the shield and magnet templates name these.
[[maybe_unused]] const bool kRegistered = [] {
  vx::materials::Register("mat/shield_bubble", [](vx::Material& m) {
    m.shader = vx::ShaderKind::Toon;
    m.blend = vx::BlendMode::Transparent;
    m.color = vx::Color(0.35f, 0.7f, 1.0f, 0.28f);
    m.rim = 1.6f;
    m.rimColor = vx::Color(0.75f, 0.95f, 1.0f, 1);
    m.emission = vx::Color(0.05f, 0.2f, 0.4f, 1);
    m.outline = false;
    m.vertexColors = false;
    m.fog = false;
  });
  vx::materials::Register("mat/magnet_field", [](vx::Material& m) {
    m.shader = vx::ShaderKind::Unlit;
    m.blend = vx::BlendMode::Additive;
    m.color = vx::Color(1.0f, 0.35f, 0.75f, 0.8f);
    m.mainTexture = vx::AssetStore::Get().Load<vx::Texture>("tex/ring");
    m.outline = false;
    m.doubleSided = true;
    m.fog = false;
    m.vertexColors = false;
  });
  return true;
}();

}  // namespace
}  // namespace volarix
