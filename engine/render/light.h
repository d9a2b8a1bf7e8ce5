// Light: the sun (directional) and small point lights. The toon shading uses the first
// enabled directional light as its sun; without one it lights from a fixed high angle.
//
//   { "type": "Light", "lightType": 0, "color": "#fff4e0", "intensity": 1 }
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {

enum class LightType { Directional = 0, Point = 1 };

class Light : public Component {
  VX_CLASS(Light, Component)
 public:
  VX_FIELD(LightType, lightType, LightType::Directional);
  VX_FIELD(Color, color, Color(1.0f, 0.97f, 0.9f, 1));
  VX_FIELD(float, intensity, 1.0f);
  VX_FIELD(float, range, 10.0f);  // point lights: reach in world units

  // The sun: the first enabled directional light on an active object, or nullptr.
  static Light* sun();
  // Direction the light travels (its object's forward).
  Vec3 direction() const;

  // Registration with the renderer; a subclass that overrides these must call them.
  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
};

}  // namespace vx
