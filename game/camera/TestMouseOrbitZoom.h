// TestMouseOrbitZoom: a camera control for looking at a scene with the mouse. With the middle
// button held the camera orbits its target; with Left Alt + Left Control + middle button, or
// with the scroll wheel, it zooms towards or away from it. Late in each frame.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"

namespace vx {
template <class T>
class ClassBuilder;
}

namespace volarix {

class TestMouseOrbitZoom : public vx::Component {
  VX_CLASS(TestMouseOrbitZoom, vx::Component)
 public:
  vx::Ref<vx::GameObject> target;  // the orbit centre; "Cam Target" is made when missing
  vx::Vec3 targetOffset{0, 0, 0};
  float distance = 5;
  float maxDistance = 20;
  float minDistance = 0.6f;
  float xSpeed = 200;
  float ySpeed = 200;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  int zoomRate = 40;
  float panSpeed = 0.3f;  // kept for the data files; the behaviour has no panning
  float zoomDampening = 5;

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
  static void Describe(vx::ClassBuilder<TestMouseOrbitZoom>& c);

 private:
  float xDeg = 0, yDeg = 0;
  float currentDistance = 0, desiredDistance = 0;
  vx::Quat currentRotation{1, 0, 0, 0}, desiredRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
  vx::Vec3 position{0, 0, 0};
};

}  // namespace volarix
