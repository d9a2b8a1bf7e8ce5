// The passes of a frame: cameras (sky, opaque, outlines, transparent and particles), the UI
// and the blit.
#include "engine/render/render_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"
#include "engine/render/shaders.h"

namespace vx {

using render_detail::Live;

namespace {
// Beyond this distance from the camera no outlines are drawn.
constexpr float kOutlineDistance = 90.0f;
}  // namespace

// --- set-up

bool RenderPasses::LinkScene(int variant, std::string* err) {
  // The variant number holds the drawing mode in its low two bits and the cutout and texture flags
  // above them. Water with a texture thus gives MODE kWater, CUTOUT 0 and TEXTURED 1. A mode must
  // stay within 0 to 3 or it would run into the flags.
  char defines[96];
  std::snprintf(defines, sizeof defines, "#define MODE %d\n#define CUTOUT %d\n#define TEXTURED %d\n", variant & 3,
                variant & kCutout ? 1 : 0, variant & kTextured ? 1 : 0);
  return render_gl::Link(scene_[variant], shaders::kSceneVS, shaders::kSceneFS, gles_, err, defines);
}

// Needs a current context. Of the scene variants only plain toon is linked here, as it is the
// fallback for the others; UseScene links the rest when first needed. On failure it returns before
// any buffer or the text object is made, and ReleaseGL copes with that half-built state.
bool RenderPasses::Init(bool gles, std::string* err) {
  std::string e;
  gles_ = gles;
  bool sprites = true;
  for (int k = 0; k < kSpriteKinds && sprites; ++k) {
    char defines[32];
    std::snprintf(defines, sizeof defines, "#define SPRITE %d\n", k);
    sprites = render_gl::Link(sprite_[k], shaders::kSpriteVS, shaders::kSpriteFS, gles, &e, defines);
  }
  if (!LinkScene(kToon, &e) || !render_gl::Link(sky, shaders::kSkyVS, shaders::kSkyFS, gles, &e) || !sprites ||
      !render_gl::Link(blit, shaders::kBlitVS, shaders::kBlitFS, gles, &e) ||
      !render_gl::Link(uiShape, shaders::kUiShapeVS, shaders::kUiShapeFS, gles, &e)) {
    *err = "shader: " + e;
    return false;
  }
  // Every program is linked: let the driver drop its compiler's state (with Mesa, the built-in
  // function library, over 6 MiB kept for the context's life otherwise). A later compile
  // brings it back.
  canRelease_ = gles || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
  if (canRelease_) glReleaseShaderCompiler();
  // A core profile refuses to draw without a bound vertex array, even when no attribute is read.
  // The sky and the blit bind this empty one.
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  // The vertex array records the layout together with the buffer bound at each
  // glVertexAttribPointer call. Drawing later needs only this array bound and the buffer refilled,
  // and the buffer must keep its id.
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glGenVertexArrays(1, &shapeVao);
  glGenBuffers(1, &shapeVbo);
  glBindVertexArray(shapeVao);
  glBindBuffer(GL_ARRAY_BUFFER, shapeVbo);
  auto attrib = [](GLuint i, int n, size_t offset) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(offset));
  };
  attrib(0, 2, offsetof(ShapeVertex, pos));
  attrib(1, 2, offsetof(ShapeVertex, local));
  attrib(2, 4, offsetof(ShapeVertex, fill));
  attrib(3, 4, offsetof(ShapeVertex, edge));
  attrib(4, 4, offsetof(ShapeVertex, params));
  glBindVertexArray(0);
  // Quads without an image use this texture, so the item's own colour comes out unchanged.
  cache_.white = std::make_shared<Texture>(2, 2);
  cache_.white->Fill(Color::White());
  text = std::make_unique<UIText>();
  return true;
}

// The context must be current, which Impl::Shutdown sees to. Ids of 0 are skipped and the text
// object may be null, so it also works after an Init that stopped halfway. Nothing may be drawn
// with these passes afterwards.
void RenderPasses::ReleaseGL() {
  if (text) text->ReleaseGL();
  ReleaseScaled();
  imageCache_.clear();
  for (render_gl::Program& p : scene_)
    if (p.id) glDeleteProgram(p.id);
  for (render_gl::Program& p : sprite_)
    if (p.id) glDeleteProgram(p.id);
  for (render_gl::Program* p : {&sky, &blit, &uiShape})
    if (p->id) glDeleteProgram(p->id);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
  if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
  if (shapeVao) glDeleteVertexArrays(1, &shapeVao);
  if (shapeVbo) glDeleteBuffers(1, &shapeVbo);
}

// --- cameras

bool RenderPasses::Visible(const Bounds& b) const {
  // r is how far the box reaches along the plane's normal; the box is out only when its centre
  // lies further than that behind the plane. With normal (1,0,0), w 0 and extents of 1, r is 1: a
  // centre at x = -0.5 stays, one at x = -2 is dropped. A box near a frustum corner may pass
  // although it is outside, which costs a draw but never loses an object.
  for (const Vec4& p : planes) {
    float r = b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) + b.extents.z * std::fabs(p.z);
    if (glm::dot(Vec3(p), b.center) + p.w < -r) return false;
  }
  return true;
}

void RenderPasses::DrawSky(const RenderSettings& rs, const Camera& cam) {
  // At the far plane behind everything drawn so far: the depth test skips covered pixels.
  glEnable(GL_DEPTH_TEST);
  // The cleared depth is the far plane's own value, so GL_LESS would reject the sky everywhere;
  // equality has to pass.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky.id);
  Vec3 right = camRight, up = camUp;
  // In an orthographic view all rays are parallel, so the sideways parts are zeroed and only the
  // forward direction counts.
  if (cam.orthographic) {
    right *= 0.0f;
    up *= 0.0f;
  } else {
    // ty is half the view's height at distance 1. A 60 degree field of view gives tan 30 = 0.577,
    // and an aspect of 16:9 makes the half width about 1.03.
    float ty = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    right *= ty * cam.aspect();
    up *= ty;
  }
  glUniform3fv(sky.Loc("uFwd"), 1, &camFwd.x);
  glUniform3fv(sky.Loc("uRight"), 1, &right.x);
  glUniform3fv(sky.Loc("uUp"), 1, &up.x);
  Vec3 top = render_gl::ToVec3(rs.skyTopColor), hor = render_gl::ToVec3(rs.skyHorizonColor),
       bot = render_gl::ToVec3(rs.skyBottomColor);
  glUniform3fv(sky.Loc("uTop"), 1, &top.x);
  glUniform3fv(sky.Loc("uHorizon"), 1, &hor.x);
  glUniform3fv(sky.Loc("uBottom"), 1, &bot.x);
  Light* sun = Light::sun();
  // The light's direction is negated to point towards the sun. Without a sun the fixed direction
  // and colour are the same as in UseScene, so sky and shading agree; change them together.
  Vec3 sunDir = sun ? -sun->direction() : math::Normalized(Vec3(0.3f, 0.8f, 0.5f));
  Vec3 sunCol = sun ? render_gl::ToVec3(sun->color) * sun->intensity : Vec3(1, 0.97f, 0.9f);
  glUniform3fv(sky.Loc("uSunDir"), 1, &sunDir.x);
  glUniform3fv(sky.Loc("uSunColor"), 1, &sunCol.x);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

// Starts a new pass by making the uniforms held by every scene program stale; UseScene sends them
// again on a program's next use. A counter at its maximum wraps to 0 and is moved on to 1, because
// 0 marks a program that never had any. Only the address of rs is kept, so the settings must
// outlive the pass.
void RenderPasses::SetSceneFrame(const RenderSettings& rs) {
  if (++sceneFrame_ == 0) ++sceneFrame_;  // 0 is "never given"
  sceneRs_ = &rs;
}

// Binds the program for a variant, linking it on first use, and brings its per-camera uniforms up
// to date. The program returned may be the toon fallback, so callers must set uniforms through the
// result and not through scene_[variant].
render_gl::Program& RenderPasses::UseScene(int variant) {
  render_gl::Program* p = &scene_[variant];
  if (!p->id) {
    std::string e;
    const bool ok = LinkScene(variant, &e);
    if (canRelease_) glReleaseShaderCompiler();  // as after the first links
    if (!ok) {
      // Drawn with the plain toon program rather than not at all.
      Logf(LogLevel::Error, "shader: scene variant %d: %s", variant, e.c_str());
      if (p->id) glDeleteProgram(p->id);
      p->id = 0;
      p = &scene_[kToon];
    }
  }
  glUseProgram(p->id);
  // DrawMeshItem writes the model matrices into this program, so it must be the one really bound,
  // fallback included.
  sceneProg_ = p;
  // Uniforms stay with their program, so camera, light and fog colour are sent once per program
  // and pass. Twenty materials sharing three programs cost three uploads, not twenty.
  if (p->frame == sceneFrame_ || !sceneRs_) return *p;
  p->frame = sceneFrame_;
  const RenderSettings& rs = *sceneRs_;
  glUniformMatrix4fv(p->Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(p->Loc("uCamPos"), 1, &camPos.x);
  Light* sun = Light::sun();
  Vec3 toLight = sun ? -sun->direction() : math::Normalized(Vec3(0.3f, 0.8f, 0.5f));
  Vec3 lc = sun ? render_gl::ToVec3(sun->color) * sun->intensity : Vec3(1, 0.97f, 0.9f);
  Vec3 amb = render_gl::ToVec3(rs.ambientColor);
  glUniform3fv(p->Loc("uLightDir"), 1, &toLight.x);
  glUniform3fv(p->Loc("uLightColor"), 1, &lc.x);
  glUniform3fv(p->Loc("uAmbient"), 1, &amb.x);
  // Fewer than two bands is raised to two, so 0 and 1 both act as 2.
  glUniform1f(p->Loc("uBands"), static_cast<float>(std::max(rs.toonBands, 2)));
  Vec3 fc = render_gl::ToVec3(rs.fogColor);
  glUniform3fv(p->Loc("uFogColor"), 1, &fc.x);
  glUniform1i(p->Loc("uTex"), 0);
  return *p;
}

// Binds a program and sets all the state that DrawMeshItem relies on. UseScene has to come first,
// since glUniform calls write to the bound program. A name the chosen variant lacks yields
// location -1, which GL ignores, so most uniforms are set without asking which variant is in use.
void RenderPasses::ApplyMaterial(const Material& m, bool outlinePass, const RenderSettings& rs) {
  // With a cutoff of 0 the material takes the variant without the cutout code.
  const bool cutout = m.blend == BlendMode::Cutout && m.cutoff > 0.0f;
  const int kind = outlinePass                                                         ? kOutline
                   : m.shader == ShaderKind::Unlit || m.shader == ShaderKind::Particle ? kUnlit
                   : m.shader == ShaderKind::Water                                     ? kWater
                                                                                       : kToon;
  // The outline pass ignores both flags, so its shell is drawn without texture or cutout.
  const int flags = outlinePass ? 0 : (cutout ? kCutout : 0) | (m.mainTexture ? kTextured : 0);
  render_gl::Program& p = UseScene(kind | flags);
  if (outlinePass) {
    glUniform4f(p.Loc("uColor"), m.outlineColor.r, m.outlineColor.g, m.outlineColor.b, 1);
    glUniform1f(p.Loc("uOutline"), m.outlineWidth * rs.outlineScale);
  } else {
    glUniform4f(p.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(p.Loc("uOutline"), 0);
  }
  glUniform4f(p.Loc("uST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
  glUniform1i(p.Loc("uWorldUV"), m.shader == ShaderKind::Water ? 1 : 0);
  glUniform1i(p.Loc("uVertexColors"), m.vertexColors ? 1 : 0);
  glUniform1f(p.Loc("uRim"), m.rim);
  glUniform3f(p.Loc("uRimColor"), m.rimColor.r, m.rimColor.g, m.rimColor.b);
  glUniform3f(p.Loc("uEmission"), m.emission.r, m.emission.g, m.emission.b);
  if (cutout) glUniform1f(p.Loc("uCutoff"), m.cutoff);
  glUniform1i(p.Loc("uTransparentRim"), m.blend == BlendMode::Transparent && m.shader == ShaderKind::Toon ? 1 : 0);
  // Additive materials get no fog: their output is added to the picture, so mixing in the fog
  // colour would brighten it. Having no fog is passed on as a range of 0, 0.
  bool fog = m.fog && rs.fog && !(m.blend == BlendMode::Additive);
  glUniform2f(p.Loc("uFog"), fog ? rs.fogStart : 0.0f, fog ? rs.fogEnd : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.TextureId(m.mainTexture.get()));
  // Blending and depth writes.
  switch (m.blend) {
    case BlendMode::Opaque:
    case BlendMode::Cutout:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Transparent:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still depth tested against the opaque scene but write no depth, so
      // they cannot hide blended things drawn after them.
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  // Culling the front faces leaves the far side of the inflated shell, which shows only as a rim
  // around the object. Doubled-sided materials are treated the same here, or the shell would cover
  // the object itself.
  if (outlinePass) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  } else if (m.doubleSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
}

// Draws with the program and state left by the last ApplyMaterial, so that call has to come first.
// An empty mesh is skipped and not counted.
void RenderPasses::DrawMeshItem(const DrawItem& d) {
  GpuMesh* g = cache_.Upload(*d.mesh);
  if (!g->count) return;
  glUniformMatrix4fv(sceneProg_->Loc("uModel"), 1, GL_FALSE, &d.model[0][0]);
  // Normals need the inverse transpose to stay perpendicular under uneven scaling. A scale of
  // (2,1,1) stretches positions by 2 in x but multiplies the normal's x by 0.5.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(sceneProg_->Loc("uNormalMat"), 1, GL_FALSE, &nm[0][0]);
  glBindVertexArray(g->vao);
  glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  // Three indices make one triangle, so 36 indices count as 12.
  stats.triangles += g->count / 3;
}

// The order matters: the target gives the box, the view gives the planes and distances that
// GatherMeshes needs, and opaque meshes fill the depth buffer before anything is blended. A camera
// with an empty box is skipped and not counted.
void RenderPasses::RenderCamera(Camera* cam) {
  const RenderSettings& rs = RenderSettings::effective();
  PixelBox box;
  if (!BindCameraTarget(cam, &box)) return;
  ++stats.cameras;
  glViewport(box.x, box.y, box.w, box.h);
  // glClear ignores the viewport, so without the scissor a camera covering part of the target
  // would wipe all of it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.w, box.h);
  SetCameraView(*cam);
  ClearForCamera(*cam, box);
  GatherMeshes(*cam);

  // Set after ClearForCamera because a pre-render hook may have blitted a backdrop, which turns
  // the depth test off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Our view mirrors z (the camera looks down +z with +x right), so front faces wind clockwise.
  glFrontFace(GL_CW);
  SetSceneFrame(rs);
  DrawOpaque(*cam, rs);
  DrawBlended(*cam, rs);
  // Puts back what the next camera, the UI and the full-target copies expect. A scissor left on
  // would cut those copies down to this camera's box.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
}

bool RenderPasses::BindCameraTarget(const Camera* cam, PixelBox* box) {
  glBindFramebuffer(GL_FRAMEBUFFER, cam->targetTexture ? cache_.Target(cam->targetTexture.get())->fbo : ScreenFbo());
  Rect r = cam->pixelRect();
  // A camera's rectangle is in game screen pixels, while its target may have another size. With a
  // 1280x720 screen drawn at 640x360 both factors are 0.5, so the right half (640, 0, 640, 720)
  // becomes (320, 0, 320, 360). The width test keeps the division from meeting 0, and texture
  // targets use their rectangle as it is.
  if (!cam->targetTexture && Engine::Exists() && Engine::Get().screenWidth() > 0) {
    // The screen size the game sees is the drawable size; scale in case they differ.
    const bool scaled = ScreenFbo() != 0;
    float sx = static_cast<float>(scaled ? scaledW_ : win_.drawW) / Engine::Get().screenWidth();
    float sy = static_cast<float>(scaled ? scaledH_ : win_.drawH) / Engine::Get().screenHeight();
    r = Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy};
  }
  *box = PixelBox{static_cast<GLint>(std::lround(r.x)), static_cast<GLint>(std::lround(r.y)),
                  static_cast<GLsizei>(std::lround(r.width)), static_cast<GLsizei>(std::lround(r.height))};
  // False tells RenderCamera to skip a box that rounded down to nothing.
  return box->w > 0 && box->h > 0;
}

// Fills the view state shared by the rest of the pass: Visible uses the planes, sorting uses the
// position and forward vector, and sprites use the right and up vectors.
void RenderPasses::SetCameraView(const Camera& cam) {
  camPos = cam.transform()->position();
  camFwd = cam.transform()->forward();
  camRight = cam.transform()->right();
  camUp = cam.transform()->up();
  view = cam.worldToCameraMatrix();
  proj = cam.projectionMatrix();
  viewProj = proj * view;
  // Frustum planes (Gribb-Hartmann), normalised.
  Mat4 m = glm::transpose(viewProj);
  // glm indexes matrices by column, so after the transpose m[i] is row i of the view-projection
  // matrix.
  Vec4 rows[4] = {m[0], m[1], m[2], m[3]};
  // A point is inside when -w <= x <= w, and likewise for y and z, which gives the fourth row plus
  // or minus each other row. The normals point inwards, as Visible expects.
  Vec4 pl[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (int i = 0; i < 6; ++i) planes[i] = pl[i] / glm::length(Vec3(pl[i]));
}

// Clearing depth obeys the depth mask, and blended drawing switches it off, so it is switched on
// first. The scissor set by the caller keeps the clear inside the camera's box.
void RenderPasses::ClearForCamera(const Camera& cam, const PixelBox& box) {
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);  // the sky follows the opaque scene
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  // Pre-render hooks of the camera's object (a backdrop drawn before the scene); they may bind
  // targets of their own, so the camera's is bound again after them.
  if (GameObject* go = cam.gameObject())
    for (auto& c : go->components())
      if (c->isActiveAndEnabled()) c->OnPreRender();
  glBindFramebuffer(GL_FRAMEBUFFER, cam.targetTexture ? cache_.Target(cam.targetTexture.get())->fbo : ScreenFbo());
  glViewport(box.x, box.y, box.w, box.h);
}

// Rebuilds both lists for this camera. The items hold plain pointers to meshes and materials owned
// elsewhere, so they are good only for the pass that follows.
void RenderPasses::GatherMeshes(const Camera& cam) {
  opaque.clear();
  transparent.clear();
  for (Renderer* rend : Live().renderers.items) {
    auto* mr = dynamic_cast<MeshRenderer*>(rend);
    if (!mr || !mr->mesh || !mr->sharedMaterial()) continue;
    GameObject* go = mr->gameObject();
    // Each layer is one bit of the mask: layer 5 tests bit value 32. The & 31 keeps the shift
    // within the mask's 32 bits.
    if (!(cam.cullingMask & (1 << (go->layer() & 31)))) continue;
    Bounds b = mr->bounds();
    if (!Visible(b)) continue;
    const Material* mat = mr->sharedMaterial().get();
    // Distance is measured along the view direction to the centre of the bounds, not straight from
    // the camera, so objects side by side on one plane count as equally far.
    DrawItem d{mr,
               mr->mesh.get(),
               mat,
               mr->transform()->localToWorldMatrix(),
               glm::dot(b.center - camPos, camFwd),
               mat->effectiveQueue()};
    (mat->blend == BlendMode::Opaque || mat->blend == BlendMode::Cutout ? opaque : transparent).push_back(d);
  }
  // Front to back within a queue: on a software GPU the fragment work is what a frame costs,
  // and a near object drawn first lets the depth test skip whatever it covers (the islands
  // over the sea, the plane over everything). Material changes cost far less than shading the
  // same pixel twice.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // The queue wins over distance, so a far object in a lower queue is drawn before a near one in
    // a higher queue. The material pointer only breaks ties, which puts equal items sharing a
    // material next to each other.
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.material < b.material;
  });
}

void RenderPasses::DrawOpaque(const Camera& cam, const RenderSettings& rs) {
  const Material* last = nullptr;
  for (const DrawItem& d : opaque) {
    // State is set only when the material changes from one item to the next.
    if (d.material != last) {
      ApplyMaterial(*d.material, false, rs);
      last = d.material;
    }
    DrawMeshItem(d);
  }
  if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(rs, cam);
  // Outlines: the back faces of a slightly inflated copy, near objects only (far away they
  // would be thinner than a pixel and still cost a pass over the mesh).
  if (rs.outlineScale > 0) {
    // The outline pass uses another program and other culling. Without this reset, an item with
    // the same material as the last opaque one would be drawn with the wrong state.
    last = nullptr;
    for (const DrawItem& d : opaque) {
      if (!d.material->outline || d.material->shader != ShaderKind::Toon) continue;
      // Skips rather than stops: the list is ordered by queue before distance, so nearer items may
      // still follow.
      if (d.distance > kOutlineDistance) continue;
      if (d.material != last) {
        ApplyMaterial(*d.material, true, rs);
        last = d.material;
      }
      DrawMeshItem(d);
    }
  }
}

void RenderPasses::DrawBlended(const Camera& cam, const RenderSettings& rs) {
  // Transparent meshes and particle systems, far to near; equal distances keep the gathering
  // order (sorting on the index too gives stable_sort's order without its buffer).
  blended.clear();
  // The size before the push serves as the item's index, which breaks ties in the sort. The list
  // keeps pointers into `transparent`, so that vector must not change until drawing is done.
  for (const DrawItem& d : transparent) blended.push_back({d.distance, blended.size(), &d, nullptr});
  for (ParticleSystem* ps : Live().particles.items) {
    if (ps->particleCount() == 0 || !ps->material) continue;
    if (!(cam.cullingMask & (1 << (ps->gameObject()->layer() & 31)))) continue;
    Vec3 c = ps->transform()->position();
    // A particle system is sorted as a whole by its object's position, not particle by particle.
    blended.push_back({glm::dot(c - camPos, camFwd), blended.size(), nullptr, ps});
  }
  // Distances 10, 5, 10 gathered in that order are drawn as first, third, second.
  std::sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  const Material* last = nullptr;
  bool sceneBound = true;
  for (const Blended& bl : blended) {
    if (bl.mesh) {
      // Particles leave their own program, blending and culling behind. Forgetting the last
      // material makes the next mesh set everything again, even if its material is the one used
      // before the particles.
      if (!sceneBound) {
        SetSceneFrame(rs);
        sceneBound = true;
        last = nullptr;
      }
      if (bl.mesh->material != last) {
        ApplyMaterial(*bl.mesh->material, false, rs);
        last = bl.mesh->material;
      }
      DrawMeshItem(*bl.mesh);
    } else {
      DrawParticles(bl.ps, rs);
      sceneBound = false;
    }
  }
}

// Mesh particles go through the scene programs with one draw each; the other modes are gathered
// into camera-facing quads and drawn in one call. Positions and velocities in local space are
// first brought into world space.
void RenderPasses::DrawParticles(ParticleSystem* ps, const RenderSettings& rs) {
  const Material& m = *ps->material;
  stats.particles += ps->particleCount();
  bool local = ps->simulationSpace == ParticleSpace::Local;
  const Mat4& toWorld = ps->transform()->localToWorldMatrix();
  if (ps->renderMode == ParticleRenderMode::Mesh && ps->mesh) {
    SetSceneFrame(rs);
    ApplyMaterial(m, false, rs);
    for (const Particle& p : ps->particles()) {
      Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
      float s = ps->SizeOf(p);
      // In local space the system's transform moves only the particle's position; the mesh's turn
      // and size come from the particle alone.
      Mat4 model = glm::translate(Mat4(1), pos) * glm::mat4_cast(math::AngleAxis(p.rotation, p.axis)) *
                   glm::scale(Mat4(1), Vec3(s));
      // Distance and queue stay 0 because DrawMeshItem does not read them.
      DrawItem d{nullptr, ps->mesh.get(), &m, model, 0, 0};
      DrawMeshItem(d);
    }
    return;
  }
  spriteVerts.clear();
  for (const Particle& p : ps->particles()) {
    Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
    // Corners are the centre plus or minus these vectors, so half the size is used: size 2 gives
    // vectors of length 1 and a quad 2 wide.
    float s = ps->SizeOf(p) * 0.5f;
    Vec4 col = ps->ColorOf(p);
    Vec3 right, up;
    if (ps->renderMode == ParticleRenderMode::Stretched) {
      // The 0 in w keeps the system's position out of the velocity, which is a direction.
      Vec3 vel = local ? Vec3(toWorld * Vec4(p.velocity, 0)) : p.velocity;
      // Removing the part along the view direction leaves the motion seen on screen, so the streak
      // lies flat to the camera.
      Vec3 along = vel - camFwd * glm::dot(vel, camFwd);
      float len = glm::length(along);
      // Motion straight towards or away from the camera has no screen direction to divide by, so
      // the particle is drawn as a plain square.
      if (len < 1e-4f) {
        right = camRight * s;
        up = camUp * s;
      } else {
        // The half length grows with speed but never drops below the half width. On-screen speed
        // 10 with lengthScale 2 gives 10 * 2 * 0.05 = 1; with s at 0.2 the streak is 2 long and
        // 0.4 wide.
        up = along / len * std::max(s, len * ps->lengthScale * 0.05f);
        right = math::Normalized(glm::cross(up, camFwd)) * s;
      }
    } else {
      float a = glm::radians(p.rotation), c = std::cos(a), sn = std::sin(a);
      // Turns the camera's axes within the screen plane. At 90 degrees right becomes the camera's
      // up and up becomes its left.
      right = (camRight * c + camUp * sn) * s;
      up = (camUp * c - camRight * sn) * s;
    }
    SpriteVertex v0{pos - right - up, {0, 0}, col}, v1{pos + right - up, {1, 0}, col},
        v2{pos + right + up, {1, 1}, col}, v3{pos - right + up, {0, 1}, col};
    // Two triangles share the diagonal from v0 to v2, so each particle takes six vertices.
    spriteVerts.insert(spriteVerts.end(), {v0, v1, v2, v0, v2, v3});
  }
  if (spriteVerts.empty()) return;
  render_gl::Program& sprite = sprite_[m.mainTexture ? kSpriteTextured : kSpritePlain];
  glUseProgram(sprite.id);
  // Sent on every draw because DrawList puts its screen-space matrix, colour and fog into these
  // same programs.
  glUniformMatrix4fv(sprite.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform4f(sprite.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform3fv(sprite.Loc("uCamPos"), 1, &camPos.x);
  Vec3 fc = render_gl::ToVec3(rs.fogColor);
  glUniform3fv(sprite.Loc("uFogColor"), 1, &fc.x);
  bool fog = m.fog && rs.fog && m.blend != BlendMode::Additive;
  glUniform2f(sprite.Loc("uFog"), fog ? rs.fogStart : 0.0f, fog ? rs.fogEnd : 0.0f);
  glUniform1i(sprite.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.TextureId(m.mainTexture.get()));
  glEnable(GL_BLEND);
  if (m.blend == BlendMode::Additive)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  // Giving the buffer new storage each time lets the driver leave data still used by an earlier
  // draw alone instead of waiting for it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)), spriteVerts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVerts.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
}

// --- UI: the widget toolkit's or the overlay's draw list, in screen pixels (origin top-left)

void RenderPasses::DrawList(const std::function<void(UIDrawList&)>& source, UIDrawList& list) {
  // The source refills the list from empty on each call. Without a source, or with nothing in the
  // list, no GL state is touched.
  if (!source) return;
  list.Clear();
  source(list);
  if (list.items.empty()) return;
  text->BeginList();
  // The engine's screen size is used so that items are placed in the same coordinates the game
  // sees; the viewport stretches them over the drawable.
  int sw = Engine::Exists() ? Engine::Get().screenWidth() : win_.drawW;
  int sh = Engine::Exists() ? Engine::Get().screenHeight() : win_.drawH;
  // Bottom is the screen height and top is 0, which turns y around: (0, 0) lands in the top-left
  // corner.
  Mat4 ortho = glm::ortho(0.0f, static_cast<float>(sw), static_cast<float>(sh), 0.0f, -1.0f, 1.0f);
  glUseProgram(uiShape.id);
  glUniformMatrix4fv(uiShape.Loc("uViewProj"), 1, GL_FALSE, &ortho[0][0]);
  // All sprite programs are set up beforehand, since a flush may pick a different one each time
  // and sends only the vertices.
  for (render_gl::Program& sprite : sprite_) {
    glUseProgram(sprite.id);
    glUniformMatrix4fv(sprite.Loc("uViewProj"), 1, GL_FALSE, &ortho[0][0]);
    glUniform4f(sprite.Loc("uColor"), 1, 1, 1, 1);
    glUniform2f(sprite.Loc("uFog"), 0, 0);
    glUniform1i(sprite.Loc("uTex"), 0);
  }
  const GLuint white = cache_.TextureId(cache_.white.get());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  // Consecutive items of one kind and texture go out in one draw; switching between textured
  // quads and rounded shapes flushes the other batch first, so the order on screen holds.
  auto flushSprites = [&](GLuint tex, bool alphaTex) {
    if (spriteVerts.empty()) return;
    // The id of the white texture marks quads without an image, which can use the program that
    // reads no texture.
    glUseProgram(sprite_[alphaTex ? kSpriteText : tex == white ? kSpritePlain : kSpriteTextured].id);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)),
                 spriteVerts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVerts.size()));
    ++stats.drawCalls;
    spriteVerts.clear();
  };
  auto flushShapes = [&] {
    if (shapeVerts.empty()) return;
    glUseProgram(uiShape.id);
    glBindVertexArray(shapeVao);
    glBindBuffer(GL_ARRAY_BUFFER, shapeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shapeVerts.size() * sizeof(ShapeVertex)), shapeVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shapeVerts.size()));
    ++stats.drawCalls;
    shapeVerts.clear();
  };
  GLuint curTex = 0;
  bool curAlpha = false;
  auto quad = [&](Rect r, Vec2 uv0, Vec2 uv1, Vec4 col) {
    // Image rows are stored bottom first: v grows upwards, screen y grows down.
    SpriteVertex a{{r.x, r.y, 0}, {uv0.x, uv1.y}, col}, b{{r.x + r.width, r.y, 0}, {uv1.x, uv1.y}, col},
        c{{r.x + r.width, r.y + r.height, 0}, {uv1.x, uv0.y}, col}, d{{r.x, r.y + r.height, 0}, {uv0.x, uv0.y}, col};
    spriteVerts.insert(spriteVerts.end(), {a, b, c, a, c, d});
  };
  // Counts only quads with an image, so items without one do not shift the slots that ImageOf
  // remembers from the last frame.
  size_t imageIndex = 0;
  // Must be called before quad() adds vertices: it sends out what was gathered under another
  // texture, so a batch never mixes two.
  auto useTexture = [&](GLuint tex, bool alpha) {
    flushShapes();
    if (tex != curTex || alpha != curAlpha) {
      flushSprites(curTex, curAlpha);
      curTex = tex;
      curAlpha = alpha;
    }
  };
  auto shape = [&](const UIDrawItem& it) {
    flushSprites(curTex, curAlpha);
    // One pixel of margin so the anti-aliased edge is not cut off.
    Rect r{it.rect.x - 1, it.rect.y - 1, it.rect.width + 2, it.rect.height + 2};
    // Vertices carry their offset from the centre, and params the true half size. A 100x40 item at
    // (10, 10) has its centre at (60, 30); the quad is 102x42 from (9, 9), with offsets up to 51
    // against a half width of 50.
    Vec2 c(it.rect.x + it.rect.width * 0.5f, it.rect.y + it.rect.height * 0.5f);
    Vec4 params(it.rect.width * 0.5f, it.rect.height * 0.5f, it.radius, it.outline);
    Vec4 fill = it.color.vec(), edge = it.outlineColor.vec();
    auto v = [&](float x, float y) { return ShapeVertex{{x, y}, {x - c.x, y - c.y}, fill, edge, params}; };
    ShapeVertex a = v(r.x, r.y), b = v(r.x + r.width, r.y), cc = v(r.x + r.width, r.y + r.height),
                d = v(r.x, r.y + r.height);
    shapeVerts.insert(shapeVerts.end(), {a, b, cc, a, cc, d});
  };
  for (const UIDrawItem& it : list.items) {
    Vec4 col = it.color.vec();
    if (it.kind == UIDrawItem::Kind::Quad) {
      // Only items without an image become rounded or outlined shapes; one with an image is drawn
      // as a plain rectangle.
      if (it.image.empty() && (it.radius > 0 || it.outline > 0)) {
        shape(it);
        continue;
      }
      GLuint tex = white;
      // If the image cannot be loaded the white texture stays, and the item shows as a rectangle
      // in its own colour.
      if (!it.image.empty())
        if (const Texture* t = ImageOf(imageIndex++, it.image)) tex = cache_.TextureId(t);
      useTexture(tex, false);
      quad(it.rect, {0, 0}, {1, 1}, col);
    } else {
      GLuint atlas = text->Atlas();
      useTexture(atlas, true);
      if (it.outline > 0) {
        // The rim: the letters drawn eight times around their place in the outline colour.
        Vec4 oc = it.outlineColor.vec();
        // The rim fades with its text: an outline alpha of 0.8 on text at 0.5 gives 0.4.
        oc.w *= it.color.a;
        const float o = it.outline;
        // 0.7 is about 1 / sqrt(2), so the diagonal copies lie as far out as the straight ones.
        const Vec2 dirs[8] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                              {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (Vec2 dv : dirs)
          text->Layout(it, [&](Rect r, Vec2 uv0, Vec2 uv1) {
            quad(Rect{r.x + dv.x * o, r.y + dv.y * o, r.width, r.height}, uv0, uv1, oc);
          });
      }
      // The letters come after their rim and so cover its middle. Both use the atlas, so they
      // share a batch.
      text->Layout(it, [&](Rect r, Vec2 uv0, Vec2 uv1) { quad(r, uv0, uv1, col); });
    }
  }
  flushShapes();
  flushSprites(curTex, curAlpha);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// --- the scaled screen target (render scale below 1)

void RenderPasses::BeginScreen() {
  scaledActive_ = false;
  // A scale this close to 1 counts as full size: cameras draw straight into the window and the
  // extra target is freed. A drawable without area, which could not back a target, takes the same
  // way.
  if (renderScale >= 0.999f || win_.drawW <= 0 || win_.drawH <= 0) {
    ReleaseScaled();
    return;
  }
  // 1280x720 at 0.75 gives 960x540; the lower bound of 1 keeps a tiny window from rounding to
  // nothing.
  int w = std::max(1, static_cast<int>(std::lround(win_.drawW * renderScale)));
  int h = std::max(1, static_cast<int>(std::lround(win_.drawH * renderScale)));
  // The target is rebuilt only when its size changes, after a resize or a new scale, and otherwise
  // reused from frame to frame.
  if (!scaledFbo_ || w != scaledW_ || h != scaledH_) {
    ReleaseScaled();
    glGenFramebuffers(1, &scaledFbo_);
    glGenRenderbuffers(1, &scaledColor_);
    glGenRenderbuffers(1, &scaledDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      // Draw at full size rather than not at all.
      ReleaseScaled();
      return;
    }
    // The size is recorded only once the target is known to be complete, as camera rectangles are
    // scaled by it.
    scaledW_ = w;
    scaledH_ = h;
  }
  scaledActive_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
  glViewport(0, 0, scaledW_, scaledH_);
  // A scissor left on would limit the clear to part of the target.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderPasses::EndScreen() {
  if (!scaledActive_) return;
  // The scissor also applies to glBlitFramebuffer and would cut the copy short.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Only colour is copied, which is also what linear filtering allows; the UI that follows needs
  // no depth.
  glBlitFramebuffer(0, 0, scaledW_, scaledH_, 0, 0, win_.drawW, win_.drawH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Binds the window for reading as well as drawing, so that later reads do not come from the
  // scaled target.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  scaledActive_ = false;
}

void RenderPasses::ReleaseScaled() {
  if (scaledFbo_) glDeleteFramebuffers(1, &scaledFbo_);
  if (scaledColor_) glDeleteRenderbuffers(1, &scaledColor_);
  if (scaledDepth_) glDeleteRenderbuffers(1, &scaledDepth_);
  // Zeroed ids make a repeated call harmless and tell BeginScreen to build a new target.
  scaledFbo_ = scaledColor_ = scaledDepth_ = 0;
  scaledW_ = scaledH_ = 0;
}

// The texture of the frame's n-th image quad: looked up in the asset store only when the path
// differs from last frame's (the lookup builds a key string).
const Texture* RenderPasses::ImageOf(size_t n, std::string_view path) {
  // Slots are added as needed and kept. An image quad inserted early in the list shifts the later
  // ones, which then each look up their texture once more.
  if (n >= imageCache_.size()) imageCache_.resize(n + 1);
  auto& [cachedPath, tex] = imageCache_[n];
  // An empty slot is looked up again even when the path is unchanged, so an image that failed to
  // load is tried again on the next frame.
  if (!tex || cachedPath != path) {
    cachedPath.assign(path);
    tex = AssetStore::Get().Load<Texture>(cachedPath);
  }
  // The slot keeps hold of the texture, so the pointer is good until the slot gets another path or
  // the cache is cleared.
  return tex.get();
}

// --- the blit (camera backdrops)

bool RenderPasses::Blit(const Texture& src) {
  // Draws into whatever framebuffer, viewport and scissor are set, with no depth test or depth
  // writes, so the scene drawn next covers it. Depth test, blending and culling stay off
  // afterwards; RenderCamera and ApplyMaterial set them again.
  glUseProgram(blit.id);
  glUniform1i(blit.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.TextureId(&src));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  ++stats.blits;
  return true;
}

}  // namespace vx
