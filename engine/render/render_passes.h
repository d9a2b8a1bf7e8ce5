// Internal to the render module: the passes of a frame. Per camera: clear, pre-render hooks,
// opaque meshes by queue and material, the sky, toon outlines, then transparent meshes and
// particle systems far to near; after the cameras, the UI draw list in screen pixels.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gpu_cache.h"
#include "engine/render/render.h"
#include "engine/render/render_gl.h"
#include "engine/render/render_window.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_text.h"

namespace vx {

class Camera;
class Material;
class ParticleSystem;
class RenderSettings;
class Renderer;

namespace render_detail {
struct DrawItem {
  const Renderer* renderer;
  const Mesh* mesh;
  const Material* material;
  Mat4 model;
  float distance;
  int queue;
};

// A transparent mesh or a particle system, drawn far to near.
struct Blended {
  float distance;
  size_t order;  // gathering order, for equal distances
  const DrawItem* mesh;
  ParticleSystem* ps;
};

struct SpriteVertex {
  Vec3 pos;
  Vec2 uv;
  Vec4 color;
};

struct ShapeVertex {
  Vec2 pos;
  Vec2 local;
  Vec4 fill;
  Vec4 edge;
  Vec4 params;  // half width, half height, radius, border
};
}  // namespace render_detail

class RenderPasses {
 public:
  RenderPasses(RenderWindow& win, GpuCache& cache) : win_(win), cache_(cache) {}
  // Links the shaders and makes the shared vertex arrays (the context is current).
  bool Init(bool gles, std::string* err);
  // Deletes the programs, vertex arrays and the text atlases (the context is current).
  void ReleaseGL();

  // Around the cameras of a frame: below a render scale of 1 the screen's cameras draw into
  // a smaller target, which EndScreen scales up onto the window.
  void BeginScreen();
  void EndScreen();
  void RenderCamera(Camera* cam);
  // The UI after the cameras; nothing when there is no source.
  void DrawUI(const std::function<void(UIDrawList&)>& uiSource) { DrawList(uiSource, uiList); }
  // The immediate-mode overlay, on top of the UI; nothing when there is no source.
  void DrawOverlay(const std::function<void(UIDrawList&)>& overlaySource) { DrawList(overlaySource, overlayList); }
  // Copies a texture stretched over the whole active target.
  bool Blit(const Texture& src);

  RenderStats stats;
  float renderScale = 1.0f;

 private:
  // The framebuffer screen cameras draw into (0: the window's) and its size.
  GLuint ScreenFbo() const { return scaledFbo_ && scaledActive_ ? scaledFbo_ : 0; }
  void ReleaseScaled();
  using DrawItem = render_detail::DrawItem;
  using SpriteVertex = render_detail::SpriteVertex;
  using Blended = render_detail::Blended;
  using ShapeVertex = render_detail::ShapeVertex;
  void DrawSky(const RenderSettings& rs, const Camera& cam);
  // The scene programs, one per kind of material (see the fragment shader): a kind (toon,
  // unlit, water, outline) plus the flags below. Only the untextured toon program is linked
  // up front; the others when a material first needs them.
  enum SceneVariant { kToon, kUnlit, kWater, kOutline, kCutout = 4, kTextured = 8, kSceneVariants = 16 };
  bool LinkScene(int variant, std::string* err);
  // Binds a scene program, giving it this camera's uniforms if it lacks them.
  render_gl::Program& UseScene(int variant);
  // A new set of per-camera scene uniforms: each program takes them when next bound.
  void SetSceneFrame(const RenderSettings& rs);
  // One mesh with the bound program and material.
  void DrawMeshItem(const DrawItem& d);
  // RenderCamera's steps, in order. A camera's rectangle in the target's pixels.
  struct PixelBox {
    GLint x = 0, y = 0;
    GLsizei w = 0, h = 0;
  };
  // Binds the camera's target (its texture's or the screen's); false when its rectangle is empty.
  bool BindCameraTarget(const Camera* cam, PixelBox* box);
  // The view, projection and frustum planes of the camera.
  void SetCameraView(const Camera& cam);
  // The camera's clear, then its object's pre-render hooks.
  void ClearForCamera(const Camera& cam, const PixelBox& box);
  // The visible meshes, opaque ones sorted front to back by queue.
  void GatherMeshes(const Camera& cam);
  // Opaque meshes, the sky, then the toon outlines.
  void DrawOpaque(const Camera& cam, const RenderSettings& rs);
  // Transparent meshes and particle systems, far to near.
  void DrawBlended(const Camera& cam, const RenderSettings& rs);
  void ApplyMaterial(const Material& m, bool outlinePass, const RenderSettings& rs);
  void DrawParticles(ParticleSystem* ps, const RenderSettings& rs);
  // A screen-space draw list built into `list` by the source, in screen pixels.
  void DrawList(const std::function<void(UIDrawList&)>& source, UIDrawList& list);
  bool Visible(const Bounds& b) const;
  const Texture* ImageOf(size_t n, std::string_view path);

  RenderWindow& win_;
  GpuCache& cache_;
  render_gl::Program scene_[kSceneVariants];
  render_gl::Program* sceneProg_ = &scene_[kToon];  // the scene program bound last
  unsigned sceneFrame_ = 0;
  const RenderSettings* sceneRs_ = nullptr;
  bool gles_ = false;
  bool canRelease_ = false;  // the driver may drop its compiler's state between links
  // Sprites (particles and UI quads) by what they sample: a colour texture, the text atlas's
  // coverage, nothing.
  enum SpriteKind { kSpriteTextured, kSpriteText, kSpritePlain, kSpriteKinds };
  render_gl::Program sprite_[kSpriteKinds];
  render_gl::Program sky, blit, uiShape;
  GLuint emptyVao = 0;
  GLuint spriteVao = 0, spriteVbo = 0;
  GLuint shapeVao = 0, shapeVbo = 0;
  std::vector<ShapeVertex> shapeVerts;
  std::vector<DrawItem> opaque, transparent;
  std::vector<render_detail::Blended> blended;
  std::vector<SpriteVertex> spriteVerts;
  std::unique_ptr<UIText> text;
  // Each pass has its own list, kept between frames: an overlay built while the UI's list is
  // in use leaves that one alone.
  UIDrawList uiList, overlayList;
  // The texture of each image quad of the last frame's draw list, by its place among them.
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> imageCache_;

  // Per camera
  Mat4 view{1}, proj{1}, viewProj{1};
  Vec3 camPos{0}, camRight{1, 0, 0}, camUp{0, 1, 0}, camFwd{0, 0, 1};
  Vec4 planes[6];

  // The scaled screen target.
  GLuint scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
  int scaledW_ = 0, scaledH_ = 0;
  bool scaledActive_ = false;
};

}  // namespace vx
