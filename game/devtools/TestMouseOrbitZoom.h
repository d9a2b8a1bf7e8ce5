// TestMouseOrbitZoom: a camera control for looking at a scene with the mouse. With the middle
// button held the camera orbits its target; with Left Alt + Left Control + middle button, or
// with the scroll wheel, it zooms towards or away from it. Late in each frame.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace volarix {

class TestMouseOrbitZoom : public vx::Component {
  VX_CLASS(TestMouseOrbitZoom, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::GameObject>, target);  // the orbit centre; "Cam Target" is made when missing
  VX_FIELD(vx::Vec3, targetOffset, 0, 0, 0);
  VX_FIELD(float, distance, 5);
  VX_FIELD(float, maxDistance, 20);
  VX_FIELD(float, minDistance, 0.6f);
  VX_FIELD(float, xSpeed, 200);
  VX_FIELD(float, ySpeed, 200);
  VX_FIELD(int, yMinLimit, -80);
  VX_FIELD(int, yMaxLimit, 80);
  VX_FIELD(int, zoomRate, 40);
  VX_FIELD(float, panSpeed, 0.3f);  // kept for the data files; the behaviour has no panning
  VX_FIELD(float, zoomDampening, 5);

  // Wraps once across ±360, then clamps to min..max.
  static float ClampAngle(float angle, float min, float max);

  // Measures the camera against its target (making one when there is none).
  void Init();

  float orbitX() const { return xDeg; }
  float orbitY() const { return yDeg; }
  float requestedDistance() const { return desiredDistance; }
  float smoothedDistance() const { return currentDistance; }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  float xDeg = 0, yDeg = 0;
  float currentDistance = 0, desiredDistance = 0;
  vx::Quat currentRotation{1, 0, 0, 0}, desiredRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
  vx::Vec3 position{0, 0, 0};
};

}  // namespace volarix
