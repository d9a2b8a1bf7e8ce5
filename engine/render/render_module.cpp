// The render module's face: set-up and the frame. Its parts: render_window (the SDL window
// and GL context), event_pump, gpu_cache (GL copies of assets), render_passes (cameras, sky,
// opaque, outlines, transparent and particles, UI), render_capture.
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/registry.h"
#include "engine/render/render.h"
#include "engine/render/render_impl.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"

namespace vx {

namespace {
RenderModule* g_module = nullptr;  // the one live render module (owned by the engine)
}  // namespace

// --- set-up

RenderModule::RenderModule() : impl_(std::make_unique<Impl>()) {}

// Also runs for a module whose Init failed inside Create. Shutdown then finds no open window and
// returns, and the global is left alone because it was never set to this module.
RenderModule::~RenderModule() {
  impl_->Shutdown();
  if (g_module == this) g_module = nullptr;
  // Collecting stops before the lists are emptied, so the queue ends empty. The ids left in it
  // belong to a context that is gone and must not reach a later module's drain.
  render_detail::Released().enabled = false;
  render_detail::Released().meshes.clear();
  render_detail::Released().textures.clear();
}

RenderModule* RenderModule::Get() { return g_module; }

// Only one module may exist at a time. The global is set after Init succeeds, so Get() never hands
// out a half-opened module; on failure the unique_ptr destroys the new one on return.
std::unique_ptr<RenderModule> RenderModule::Create(const WindowOptions& options, std::string* error) {
  if (g_module) {
    if (error) *error = "a render module already exists";
    return nullptr;
  }
  std::unique_ptr<RenderModule> m(new RenderModule());
  std::string err;
  if (!m->impl_->Init(options, &err)) {
    if (error) *error = err;
    return nullptr;
  }
  g_module = m.get();
  render_detail::Released().enabled = true;
  render::Install();
  // The engine is given the drawable's size in pixels, not the window's size in screen
  // coordinates.
  if (Engine::Exists()) Engine::Get().SetScreenSize(m->impl_->window.drawW, m->impl_->window.drawH);
  return m;
}

// The window comes first because the passes compile shaders, which needs a GL context. If they
// fail, the window is closed again here, so a failed Init leaves nothing open.
bool RenderModule::Impl::Init(const WindowOptions& o, std::string* err) {
  if (!window.Open(o, err)) return false;
  if (!passes.Init(window.gles, err)) {
    Shutdown();
    return false;
  }
  return true;
}

// GL objects can only be deleted while their context is current, so everything is released before
// the window closes. Without an open window this does nothing.
void RenderModule::Impl::Shutdown() {
  if (!window.open()) return;
  window.MakeCurrent();
  cache.ReleaseAll();
  cache.Clear();
  passes.ReleaseGL();
  window.Close();
}

void RenderModule::SetFullscreen(bool on) { impl_->window.SetFullscreen(on); }
bool RenderModule::fullscreen() const { return impl_->window.fullscreen; }
void RenderModule::SetVSync(bool on) { impl_->window.SetVSync(on); }
// Writes through all four pointers unchecked, so none may be null.
void RenderModule::WindowGeometry(int* x, int* y, int* width, int* height) const {
  RenderWindow& w = impl_->window;
  w.RememberWindowed();
  *x = w.windowedX;
  *y = w.windowedY;
  *width = w.windowedW;
  *height = w.windowedH;
}
// Values outside the range are clamped: 0.3 becomes 0.5 and 2 becomes 1. BeginScreen reads the
// result on the next frame and resizes its target then.
void RenderModule::SetRenderScale(float scale) { impl_->passes.renderScale = std::clamp(scale, 0.5f, 1.0f); }
float RenderModule::renderScale() const { return impl_->passes.renderScale; }
void RenderModule::SetPauseOnFocusLoss(bool on) { impl_->pump.pauseOnFocusLoss = on; }
void RenderModule::SetFullscreenKey(std::function<void()> onKey) { impl_->pump.fullscreenKey = std::move(onKey); }
bool RenderModule::pauseOnFocusLoss() const { return impl_->pump.pauseOnFocusLoss; }
bool RenderModule::vsync() const { return impl_->window.VSync(); }
int RenderModule::drawableWidth() const { return impl_->window.drawW; }
int RenderModule::drawableHeight() const { return impl_->window.drawH; }
float RenderModule::pixelRatio() const { return impl_->window.PixelRatio(); }
const RenderStats& RenderModule::stats() const { return impl_->passes.stats; }
std::string RenderModule::rendererName() const {
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}
void RenderModule::SetUISource(std::function<void(UIDrawList&)> source) { impl_->uiSource = std::move(source); }
void RenderModule::SetOverlaySource(std::function<void(UIDrawList&)> source) {
  impl_->overlaySource = std::move(source);
}
// Only one path is held, so a second request before the frame ends replaces the first.
void RenderModule::RequestCapture(const std::string& path) { impl_->captureRequest = path; }
bool RenderModule::BlitToTarget(const Texture& src) { return impl_->passes.Blit(src); }
void RenderModule::Finish() {
  impl_->window.MakeCurrent();
  glFinish();
}

// --- the frame

void RenderModule::PrepareToDraw(const GameObject& root) {
  // Render textures are passed over: a camera fills them on the GPU, so they have no image to
  // upload.
  auto material = [this](const Material* m) {
    if (m && m->mainTexture && !m->mainTexture->isRenderTexture()) impl_->cache.TextureId(m->mainTexture.get());
  };
  std::vector<MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers, true);
  for (const MeshRenderer* r : renderers) {
    if (r->mesh) impl_->cache.Upload(*r->mesh);
    material(r->sharedMaterial().get());
  }
  std::vector<ParticleSystem*> systems;
  root.GetComponentsInChildren(systems, true);
  for (const ParticleSystem* p : systems) {
    if (p->mesh) impl_->cache.Upload(*p->mesh);
    // A system with no material of its own takes the default one when it wakes.
    material(p->material ? p->material.get() : AssetStore::Get().Load<Material>("mat/particle_additive").get());
  }
  // Unbinding the vertex array keeps later index-buffer bindings from being recorded into the last
  // uploaded mesh.
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void render::PrepareToDraw(const GameObject* root) {
  if (RenderModule* m = RenderModule::Get(); m && root) m->PrepareToDraw(*root);
}

void RenderModule::BeginFrame() { impl_->pump.Pump(impl_->window); }

// Cameras draw between BeginScreen and EndScreen, possibly at reduced size; the UI and then the
// overlay follow on the window itself at full size.
void RenderModule::Render() {
  Impl& I = *impl_;
  I.window.MakeCurrent();
  // Needs the context made current above, since GL deletes act on the current one.
  I.cache.DrainReleased();
  I.passes.stats = RenderStats{};
  Camera::allCameras(I.byDepth);
  // Cameras drawing into textures first, so screen cameras can show them this frame.
  std::vector<Camera*>& cams = I.cameras;
  // Two walks over the depth-sorted list keep depth order inside each group. Screen A, texture B,
  // screen C becomes B, A, C.
  cams.clear();
  for (Camera* c : I.byDepth)
    if (c->targetTexture) cams.push_back(c);
  for (Camera* c : I.byDepth)
    if (!c->targetTexture) cams.push_back(c);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, I.window.drawW, I.window.drawH);
  if (cams.empty()) {
    // Nothing looks at the scene: show the sky colour rather than garbage.
    const RenderSettings& rs = RenderSettings::effective();
    glClearColor(rs.skyHorizonColor.r, rs.skyHorizonColor.g, rs.skyHorizonColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  I.passes.BeginScreen();
  for (Camera* c : cams) I.passes.RenderCamera(c);
  I.passes.EndScreen();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, I.window.drawW, I.window.drawH);
  I.passes.DrawUI(I.uiSource);
  I.passes.DrawOverlay(I.overlaySource);
}

// The capture has to come before the swap, because the back buffer's contents are undefined
// afterwards.
void RenderModule::EndFrame() {
  impl_->CaptureIfRequested(*this);
  impl_->window.Swap();
}

}  // namespace vx
