// RenderSettings: one per scene (the first active one wins); the sky gradient, fog, ambient
// light and the toon look. Without one, the defaults below (a bright day) apply; the game
// scene places one with these values (assets/scenes/Orlek_Start_Fly.json, "Look").
#pragma once
#include "engine/core/component.h"
#include "engine/math/vmath.h"

namespace vx {

class RenderSettings : public Component {
  VX_CLASS(RenderSettings, Component)
 public:
  VX_FIELD(Color, skyTopColor, Color(0.20f, 0.50f, 0.92f, 1));
  VX_FIELD(Color, skyHorizonColor, Color(0.72f, 0.88f, 1.0f, 1));
  VX_FIELD(Color, skyBottomColor, Color(0.55f, 0.78f, 0.95f, 1));
  VX_FIELD(Color, ambientColor, Color(0.52f, 0.56f, 0.68f, 1));
  VX_FIELD(bool, fog, true);
  VX_FIELD(Color, fogColor, Color(0.72f, 0.88f, 1.0f, 1));
  VX_FIELD(float, fogStart, 120.0f);
  VX_FIELD(float, fogEnd, 520.0f);
  VX_FIELD(int, toonBands, 3);          // light levels of the cartoon shading
  VX_FIELD(float, outlineScale, 1.0f);  // multiplies every material's outline width (0 turns them off)

  // The active settings, or nullptr (the defaults apply).
  static RenderSettings* current();
  // The values in use: the current component's, or the defaults.
  static const RenderSettings& effective();

  // Registration with the renderer; a subclass that overrides these must call them.
  void OnEnable() override;
  void OnDisable() override;
  ~RenderSettings() override;
};

}  // namespace vx
