// The render components as data: renderers, cameras, lights, settings. No GL here.
//
// Sections: registry | Renderer, MeshRenderer | Camera | Light | RenderSettings
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"

namespace vx {

namespace render_detail {
Registry& Live() {
  // Process-wide list of live render components; each removes itself in OnDisable.
  static Registry r;
  return r;
}
ReleaseQueue& Released() {
  static ReleaseQueue q;
  return q;
}
}  // namespace render_detail

using render_detail::Live;

// --- Renderer, MeshRenderer

void Renderer::OnEnable() { Live().renderers.Add(this); }
void Renderer::OnDisable() { Live().renderers.Remove(this); }
// Repeats the removal so that the list cannot keep a pointer to a destroyed renderer; after a
// normal OnDisable, Remove runs a second time for the same object.
Renderer::~Renderer() { Live().renderers.Remove(this); }

// Copy on first access: the shared material is cloned once, so edits through this pointer do not
// reach other renderers. Later calls return the same copy, until SetSharedMaterial replaces it and
// the next call clones again.
Material* Renderer::material() {
  if (!ownMaterial_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    ownMaterial_ = true;
  }
  return material_.get();
}

bool Renderer::GetAnimatedFloat(std::string_view property, float& out) const {
  if (!material_) return false;
  // rfind at position 0 is a prefix test, so "_Color.r" passes as well as "_Color". Reading uses
  // material_ directly and makes no clone, whereas SetAnimatedFloat goes through material() and
  // does.
  if (property.rfind("_MainTex", 0) != 0 && property.rfind("_Color", 0) != 0) return false;
  out = material_->GetFloat(property);
  return true;
}

void Renderer::SetAnimatedFloat(std::string_view property, float value) { material()->SetFloat(property, value); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownMaterial_ = false;
}

// World-axis box around the transformed local box, or a box of zero size at the object's position
// when there is no mesh.
Bounds MeshRenderer::bounds() const {
  if (!mesh) return Bounds(transform()->position(), Vec3(0));
  const Bounds& b = mesh->bounds();
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 c = Vec3(m * Vec4(b.center, 1));
  Vec3 e(0);
  // Each world half-size sums the local half-sizes weighted by the absolute matrix entries, which
  // covers all eight corners without visiting them. A box with extents (1, 1, 1) turned 45 degrees
  // about y gets about (1.41, 1, 1.41).
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) e[i] += std::fabs(m[k][i]) * b.extents[k];
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

VX_REGISTER(Renderer)
VX_REGISTER(MeshRenderer)

// --- Camera

void Camera::OnEnable() { Live().cameras.Add(this); }
void Camera::OnDisable() { Live().cameras.Remove(this); }
Camera::~Camera() { Live().cameras.Remove(this); }

Camera* Camera::main() {
  for (Camera* c : Live().cameras.items)
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  allCameras(out);
  return out;
}

void Camera::allCameras(std::vector<Camera*>& out) {
  // Sorting works on a copy, so the registry keeps its own order, which main() depends on for
  // choosing the first match.
  out.assign(Live().cameras.items.begin(), Live().cameras.items.end());
  // Insertion sort: stable, no buffer, and there are only a handful of cameras.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

int Camera::targetWidth() const {
  if (targetTexture) return targetTexture->width();
  // Without an engine the size falls back to 1280 by 720, so the projection helpers still have a
  // usable aspect.
  return Engine::Exists() ? Engine::Get().screenWidth() : 1280;
}
int Camera::targetHeight() const {
  if (targetTexture) return targetTexture->height();
  return Engine::Exists() ? Engine::Get().screenHeight() : 720;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  // Both edges are clamped, not the size, so a viewport hanging over the border is trimmed: x
  // -0.25 with width 0.75 gives edges 0 and 0.5, or 640 pixels of 1280.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return Rect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  // The object's frame has +z forward; OpenGL's eye space looks down -z, so flip z.
  Mat4 world = glm::translate(Mat4(1), transform()->position()) * glm::mat4_cast(transform()->rotation());
  // A point 5 units ahead has z = 5 in the object's frame and -5 after the flip. The object's
  // scale is left out of the matrix, so scaling a camera does not alter its view.
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  return flip * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic) {
    // Size 5 at an aspect of 2 shows 10 units of height and 20 of width.
    float h = orthographicSize, w = h * a;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 eye = worldToCameraMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * eye;
  float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec3 ndc = Vec3(clip) / w;
  return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  Rect r = pixelRect();
  return Vec3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Rect r = pixelRect();
  // Inverse of WorldToScreenPoint's mapping, from pixels to -1..1; an empty viewport uses the
  // centre.
  float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
  float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
  Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // A point on the ray through the pixel, then moved to the asked distance along forward.
  Vec4 nearP = inv * Vec4(nx, ny, -1, 1);
  Vec4 farP = inv * Vec4(nx, ny, 1, 1);
  Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  Vec3 fwd = transform()->forward();
  Vec3 camPos = transform()->position();
  float da = glm::dot(a - camPos, fwd), db = glm::dot(b - camPos, fwd);
  // Interpolates by distance along forward, not along the ray: with da = 1, db = 101 and z = 26, t
  // is 0.25. As t is not clamped, distances outside the clip range extrapolate along the same
  // line.
  float t = std::fabs(db - da) < 1e-12f ? 0 : (screen.z - da) / (db - da);
  return a + (b - a) * t;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  // Two points one unit of depth apart give the direction, which serves perspective and
  // orthographic cameras alike. The ray starts on the near plane, not at the camera's position.
  Vec3 p0 = ScreenToWorldPoint(Vec3(screen, nearClipPlane));
  Vec3 p1 = ScreenToWorldPoint(Vec3(screen, nearClipPlane + 1.0f));
  Ray r;
  r.origin = p0;
  r.direction = math::Normalized(p1 - p0);
  return r;
}

VX_REGISTER(Camera)

// --- Light

void Light::OnEnable() { Live().lights.Add(this); }
void Light::OnDisable() { Live().lights.Remove(this); }
Light::~Light() { Live().lights.Remove(this); }

Light* Light::sun() {
  for (Light* l : Live().lights.items)
    if (l->lightType == LightType::Directional) return l;
  return nullptr;
}

Vec3 Light::direction() const { return transform()->forward(); }

VX_REGISTER(Light)

// --- RenderSettings

void RenderSettings::OnEnable() { Live().settings.Add(this); }
void RenderSettings::OnDisable() { Live().settings.Remove(this); }
RenderSettings::~RenderSettings() { Live().settings.Remove(this); }

RenderSettings* RenderSettings::current() {
  auto& items = Live().settings.items;
  return items.empty() ? nullptr : items.front();
}

const RenderSettings& RenderSettings::effective() {
  // Calling current() first also constructs the registry before defaults. Statics are destroyed in
  // reverse order, so the registry still exists when the destructor of defaults calls Remove on
  // it.
  if (RenderSettings* s = current()) return *s;
  static RenderSettings defaults;  // never attached to an object: only its values are read
  return defaults;
}

VX_REGISTER(RenderSettings)

}  // namespace vx
