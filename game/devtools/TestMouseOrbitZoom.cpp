/*
 * Orbits and zooms a camera round a target object. Init takes the starting distance and angles
 * from the camera's present pose, so it has to run before LateUpdate, which turns mouse input into
 * a wanted rotation and distance, eases towards them and places the camera from the result.
 */
#include "game/devtools/TestMouseOrbitZoom.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "engine/input/input.h"

namespace volarix {

namespace m = vx::math;

// With limits -80 and 80, 370 wraps to 10 and stays 10, while 350 is not wrapped and clamps to 80.
float TestMouseOrbitZoom::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return m::Clamp(angle, min, max);
}

void TestMouseOrbitZoom::OnEnable() { Init(); }

void TestMouseOrbitZoom::Init() {
  vx::Transform* cam = transform();
  if (!target) {
    vx::GameObject* go = vx::GameObject::Create("Cam Target");
    // The new target lies on the view line, so the distance measured below comes out as the
    // configured one.
    go->transform()->SetPosition(cam->position() + cam->forward() * distance);
    target = go;
  }
  distance = m::Distance(cam->position(), target->transform()->position());
  currentDistance = distance;
  desiredDistance = distance;
  position = cam->position();
  rotation = cam->rotation();
  currentRotation = cam->rotation();
  desiredRotation = cam->rotation();
  xDeg = m::Angle(vx::Vec3(1, 0, 0), cam->right());
  yDeg = m::Angle(vx::Vec3(0, 1, 0), cam->up());
}

void TestMouseOrbitZoom::LateUpdate() {
  if (!target) return;
  vx::Transform* cam = transform();
  float dt = vx::Time::deltaTime();
  bool middle = vx::Input::GetMouseButton(2);
  if (middle && vx::Input::GetKey(vx::KeyCode::LeftAlt) && vx::Input::GetKey(vx::KeyCode::LeftControl)) {
    desiredDistance += std::fabs(desiredDistance) * (vx::Input::GetAxis("Mouse Y") * dt * zoomRate * -0.125f);
  } else if (middle) {
    xDeg += vx::Input::GetAxis("Mouse X") * xSpeed * 0.02f;
    yDeg -= vx::Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = m::Euler(yDeg, xDeg, 0);
    currentRotation = cam->rotation();
    // Easing runs only in this branch, so the turn stops where it is once the button is released.
    rotation = m::Lerp(currentRotation, desiredRotation, dt * zoomDampening);
    cam->SetRotation(rotation);
  }
  // The step scales with the distance: axis 0.1, dt 0.02 and rate 40 take 8% off, so 10 becomes
  // 9.2.
  desiredDistance -= vx::Input::GetAxis("Mouse ScrollWheel") * dt * zoomRate * std::fabs(desiredDistance);
  desiredDistance = m::Clamp(desiredDistance, minDistance, maxDistance);
  currentDistance = m::Lerp(currentDistance, desiredDistance, dt * zoomDampening);
  // targetOffset is subtracted in world axes, unrotated, so a positive y lowers the camera.
  position = target->transform()->position() - (rotation * vx::Vec3(0, 0, 1) * currentDistance + targetOffset);
  cam->SetPosition(position);
}

VX_REGISTER(TestMouseOrbitZoom)

}  // namespace volarix
