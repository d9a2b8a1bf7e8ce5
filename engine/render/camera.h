// Camera: a view of the scene, drawn each frame in order of depth.
//
//   { "type": "Camera", "fieldOfView": 60, "depth": 0, "clearFlags": 1 }
//   tag the object "MainCamera" to make it Camera::main().
//
// The camera looks along its object's +z with +y up and +x to the right on screen.
// Projection helpers work without a window (they use Engine::screenWidth/Height).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vmath.h"
#include "engine/render/texture.h"

namespace vx {

// Numbered as in data files.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
  VX_CLASS(Camera, Component)
 public:
  VX_FIELD(float, fieldOfView, 60.0f);  // vertical, degrees
  VX_FIELD(float, nearClipPlane, 0.1f);
  VX_FIELD(float, farClipPlane, 1500.0f);
  VX_FIELD(bool, orthographic, false);
  VX_FIELD(float, orthographicSize, 5.0f);  // half the view height in world units
  VX_FIELD(float, depth, 0);                // drawing order: lower first
  VX_FIELD(CameraClearFlags, clearFlags, CameraClearFlags::Skybox);
  VX_FIELD(Color, backgroundColor, Color(0.19f, 0.30f, 0.47f, 1));
  VX_FIELD(Rect, rect, 0, 0, 1, 1);  // viewport, fractions of the target
  VX_FIELD(int, cullingMask, -1);    // bit i draws objects of layer i
  VX_FIELD(std::shared_ptr<RenderTexture>, targetTexture);

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();
  // Enabled cameras on active objects, sorted by depth (stable for equal depths).
  static std::vector<Camera*> allCameras();
  // The same into `out` (replacing its contents), which allocates nothing once it has room.
  static void allCameras(std::vector<Camera*>& out);

  // The target's size in pixels (the render texture, or the screen).
  int targetWidth() const;
  int targetHeight() const;
  Rect pixelRect() const;
  float aspect() const;

  Mat4 worldToCameraMatrix() const;  // view matrix, OpenGL convention (looks down -z)
  Mat4 projectionMatrix() const;     // OpenGL clip space

  // Screen points are pixels from the bottom-left; z is the distance from the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Ray ScreenPointToRay(const Vec2& screen) const;

  // Registration with the renderer; a subclass that overrides these must call them.
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

}  // namespace vx
