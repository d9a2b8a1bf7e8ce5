// The window, the GL context, the event pump and the forward renderer.
//
// Sections: GL helpers | resource caches | module set-up | events | the frame (cameras,
// sky, opaque, outlines, transparent and particles, UI) | capture
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/registry.h"
#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_text.h"

namespace vx {

using render_detail::Live;

namespace {

RenderModule* g_module = nullptr;  // the one live render module (owned by the engine)

// --- GL helpers

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locs;
  GLint Loc(const char* n) {
    auto it = locs.find(n);
    if (it != locs.end()) return it->second;
    GLint l = glGetUniformLocation(id, n);
    locs[n] = l;
    return l;
  }
};

GLuint Compile(GLenum type, const char* src, bool gles, std::string* err) {
  std::string full = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  full += src;
  GLuint s = glCreateShader(type);
  const char* p = full.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *err = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& prog, const char* vs, const char* fs, bool gles, std::string* err) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, gles, err);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles, err);
  if (!f) return false;
  prog.id = glCreateProgram();
  glAttachShader(prog.id, v);
  glAttachShader(prog.id, f);
  glLinkProgram(prog.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
    *err = log;
    return false;
  }
  return true;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  uint32_t version = 0;
};

struct GpuTexture {
  GLuint tex = 0;
  uint32_t version = 0;
};

struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

Vec3 ToVec3(const Color& c) { return Vec3(c.r, c.g, c.b); }

// Normals averaged over every face meeting at a position: the outline hull stays closed
// where flat faces meet at an angle.
std::vector<Vec3> SmoothNormals(const Mesh& m) {
  struct Key {
    int x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(static_cast<uint32_t>(k.x)) * 73856093u) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.y)) * 19349663u) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.z)) * 83492791u);
    }
  };
  std::unordered_map<Key, Vec3, KeyHash> sum;
  auto key = [](const Vec3& p) {
    return Key{static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
               static_cast<int>(std::lround(p.z * 1e4f))};
  };
  for (const Vertex& v : m.vertices) sum[key(v.position)] += v.normal;
  std::vector<Vec3> out(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) out[i] = math::Normalized(sum[key(m.vertices[i].position)]);
  return out;
}

// Beyond this distance from the camera no outlines are drawn.
constexpr float kOutlineDistance = 90.0f;

struct DrawItem {
  const Renderer* renderer;
  const Mesh* mesh;
  const Material* material;
  Mat4 model;
  float distance;
  int queue;
};

struct SpriteVertex {
  Vec3 pos;
  Vec2 uv;
  Vec4 color;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct RenderModule::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool fullscreen = false;
  int drawW = 0, drawH = 0;
  bool focusLost = false;
  std::vector<std::pair<int, EventListener>> listeners;
  int nextListener = 1;
  RenderStats stats;
  std::string captureRequest;
  std::function<void(UIDrawList&)> uiSource, overlaySource;
  UIDrawList uiList, overlayList;

  Program scene, sky, sprite, blit;
  GLuint emptyVao = 0;
  GLuint spriteVao = 0, spriteVbo = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::unordered_map<uint64_t, GpuTarget> targets;
  std::shared_ptr<Texture> white;
  std::vector<DrawItem> opaque, transparent;
  std::vector<SpriteVertex> spriteVerts;
  std::unique_ptr<UIText> text;

  // Per camera
  Mat4 view{1}, proj{1}, viewProj{1};
  Vec3 camPos{0}, camRight{1, 0, 0}, camUp{0, 1, 0}, camFwd{0, 0, 1};
  Vec4 planes[6];

  bool Init(const WindowOptions& o, std::string* err);
  void Shutdown();
  void DrainReleased();
  GpuMesh* Upload(const Mesh& m);
  GLuint TextureId(const Texture* t);
  GpuTarget* Target(RenderTexture* rt);
  void RenderCamera(Camera* cam);
  void DrawSky(const RenderSettings& rs, const Camera& cam);
  void SetSceneFrame(const RenderSettings& rs);
  void DrawMeshItem(const DrawItem& d, bool outline, const RenderSettings& rs);
  void ApplyMaterial(const Material& m, bool outlinePass, const RenderSettings& rs);
  void DrawParticles(ParticleSystem* ps, const RenderSettings& rs);
  void DrawUI(const std::function<void(UIDrawList&)>& source, UIDrawList& list);
  bool Visible(const Bounds& b) const;
};

// --- set-up

RenderModule::RenderModule() : impl_(std::make_unique<Impl>()) {}

RenderModule::~RenderModule() {
  impl_->Shutdown();
  if (g_module == this) g_module = nullptr;
  render_detail::Released().enabled = false;
  render_detail::Released().meshes.clear();
  render_detail::Released().textures.clear();
}

RenderModule* RenderModule::Get() { return g_module; }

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
  if (Engine::Exists()) Engine::Get().SetScreenSize(m->impl_->drawW, m->impl_->drawH);
  return m;
}

bool RenderModule::Impl::Init(const WindowOptions& o, std::string* err) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *err = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  gles = o.gles;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window) {
    *err = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  fullscreen = o.fullscreen;
  context = SDL_GL_CreateContext(window);
  if (!context) {
    *err = std::string("OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  std::string e;
  if (!Link(scene, shaders::kSceneVS, shaders::kSceneFS, gles, &e) ||
      !Link(sky, shaders::kSkyVS, shaders::kSkyFS, gles, &e) ||
      !Link(sprite, shaders::kSpriteVS, shaders::kSpriteFS, gles, &e) ||
      !Link(blit, shaders::kBlitVS, shaders::kBlitFS, gles, &e)) {
    *err = "shader: " + e;
    Shutdown();
    return false;
  }
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);
  white = std::make_shared<Texture>(2, 2);
  white->Fill(Color::White());
  text = std::make_unique<UIText>();
  return true;
}

void RenderModule::Impl::Shutdown() {
  if (!window) return;
  SDL_GL_MakeCurrent(window, context);
  for (auto& [id, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
  for (auto& [id, t] : targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  if (text) text->ReleaseGL();
  meshes.clear();
  textures.clear();
  targets.clear();
  for (Program* p : {&scene, &sky, &sprite, &blit})
    if (p->id) glDeleteProgram(p->id);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
  if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
  if (context) SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  window = nullptr;
  context = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int RenderModule::AddEventListener(EventListener fn) {
  int id = impl_->nextListener++;
  impl_->listeners.emplace_back(id, std::move(fn));
  return id;
}

void RenderModule::RemoveEventListener(int id) {
  auto& l = impl_->listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

void RenderModule::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) impl_->fullscreen = on;
}
bool RenderModule::fullscreen() const { return impl_->fullscreen; }
void RenderModule::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }
int RenderModule::drawableWidth() const { return impl_->drawW; }
int RenderModule::drawableHeight() const { return impl_->drawH; }
float RenderModule::pixelRatio() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return w > 0 ? static_cast<float>(impl_->drawW) / w : 1.0f;
}
const RenderStats& RenderModule::stats() const { return impl_->stats; }
std::string RenderModule::rendererName() const {
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}
void RenderModule::SetUISource(std::function<void(UIDrawList&)> source) { impl_->uiSource = std::move(source); }
void RenderModule::SetOverlaySource(std::function<void(UIDrawList&)> source) {
  impl_->overlaySource = std::move(source);
}
void RenderModule::RequestCapture(const std::string& path) { impl_->captureRequest = path; }

// --- events

void RenderModule::BeginFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      if (Engine::Exists()) Engine::Get().Quit();
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          SDL_GL_GetDrawableSize(impl_->window, &impl_->drawW, &impl_->drawH);
          if (Engine::Exists()) Engine::Get().SetScreenSize(impl_->drawW, impl_->drawH);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Leaving the window is the desktop's "app goes to the background".
          if (!impl_->focusLost && Engine::Exists()) {
            impl_->focusLost = true;
            Engine::Get().SetApplicationPaused(true);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (impl_->focusLost && Engine::Exists()) {
            impl_->focusLost = false;
            Engine::Get().SetApplicationPaused(false);
          }
          break;
        default: break;
      }
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      SetFullscreen(!impl_->fullscreen);
    }
    // Listeners may add or remove listeners; walk a copy.
    auto ls = impl_->listeners;
    for (auto& [id, fn] : ls) fn(e);
  }
}

// --- resources

void RenderModule::Impl::DrainReleased() {
  auto& q = render_detail::Released();
  for (uint64_t id : q.meshes) {
    auto it = meshes.find(id);
    if (it == meshes.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes.erase(it);
  }
  for (uint64_t id : q.textures) {
    if (auto it = textures.find(id); it != textures.end()) {
      glDeleteTextures(1, &it->second.tex);
      textures.erase(it);
    }
    if (auto it = targets.find(id); it != targets.end()) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteTextures(1, &it->second.color);
      glDeleteRenderbuffers(1, &it->second.depth);
      targets.erase(it);
    }
  }
  q.meshes.clear();
  q.textures.clear();
}

GpuMesh* RenderModule::Impl::Upload(const Mesh& m) {
  GpuMesh& g = meshes[m.id()];
  if (g.vao && g.version == m.version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  std::vector<Vec3> smooth = SmoothNormals(m);
  std::vector<float> data;
  data.reserve(m.vertices.size() * 15);
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vertex& v = m.vertices[i];
    data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x,
                             v.uv.y, v.color.x, v.color.y, v.color.z, v.color.w, smooth[i].x, smooth[i].y,
                             smooth[i].z});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 15 * sizeof(float);
  const int sizes[5] = {3, 3, 2, 4, 3};
  size_t off = 0;
  for (int a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off * sizeof(float)));
    off += sizes[a];
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  g.version = m.version();
  return &g;
}

GLuint RenderModule::Impl::TextureId(const Texture* t) {
  if (!t) t = white.get();
  if (t->isRenderTexture()) {
    auto it = targets.find(t->id());
    return it == targets.end() ? TextureId(white.get()) : it->second.color;
  }
  GpuTexture& g = textures[t->id()];
  if (g.tex && g.version == t->version()) return g.tex;
  if (!g.tex) glGenTextures(1, &g.tex);
  glBindTexture(GL_TEXTURE_2D, g.tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool rgb = t->format() == TextureFormat::RGB24;
  if (t->width() > 0 && t->height() > 0)
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, t->width(), t->height(), 0, rgb ? GL_RGB : GL_RGBA,
                 GL_UNSIGNED_BYTE, t->pixels().data());
  GLint wrap = t->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  bool point = t->filterMode == FilterMode::Point;
  if (t->mipmaps() && !point) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  g.version = t->version();
  return g.tex;
}

GpuTarget* RenderModule::Impl::Target(RenderTexture* rt) {
  GpuTarget& g = targets[rt->id()];
  if (g.fbo && g.w == rt->width() && g.h == rt->height()) return &g;
  if (!g.fbo) {
    glGenFramebuffers(1, &g.fbo);
    glGenTextures(1, &g.color);
    glGenRenderbuffers(1, &g.depth);
  }
  g.w = rt->width();
  g.h = rt->height();
  glBindTexture(GL_TEXTURE_2D, g.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.w, g.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.w, g.h);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log("render texture: incomplete frame buffer");
  return &g;
}

bool RenderModule::Impl::Visible(const Bounds& b) const {
  for (const Vec4& p : planes) {
    float r = b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) + b.extents.z * std::fabs(p.z);
    if (glm::dot(Vec3(p), b.center) + p.w < -r) return false;
  }
  return true;
}

// --- the frame

void RenderModule::Render() {
  Impl& I = *impl_;
  SDL_GL_MakeCurrent(I.window, I.context);
  I.DrainReleased();
  I.stats = RenderStats{};
  std::vector<Camera*> cams = Camera::allCameras();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, I.drawW, I.drawH);
  if (cams.empty()) {
    // Nothing looks at the scene: show the sky colour rather than garbage.
    const RenderSettings& rs = RenderSettings::effective();
    glClearColor(rs.skyHorizonColor.r, rs.skyHorizonColor.g, rs.skyHorizonColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Cameras drawing into textures first, so screen cameras can show them this frame.
  std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return static_cast<bool>(c->targetTexture); });
  for (Camera* c : cams) I.RenderCamera(c);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, I.drawW, I.drawH);
  I.DrawUI(I.uiSource, I.uiList);
  I.DrawUI(I.overlaySource, I.overlayList);  // the immediate-mode overlay, on top of the UI
}

void RenderModule::EndFrame() {
  Impl& I = *impl_;
  if (!I.captureRequest.empty()) {
    std::string path = I.captureRequest;
    I.captureRequest.clear();
    SaveScreenshot(path);
  }
  SDL_GL_SwapWindow(I.window);
}

void RenderModule::Impl::DrawSky(const RenderSettings& rs, const Camera& cam) {
  // At the far plane behind everything drawn so far: the depth test skips covered pixels.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky.id);
  Vec3 right = camRight, up = camUp;
  if (cam.orthographic) {
    right *= 0.0f;
    up *= 0.0f;
  } else {
    float ty = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    right *= ty * cam.aspect();
    up *= ty;
  }
  glUniform3fv(sky.Loc("uFwd"), 1, &camFwd.x);
  glUniform3fv(sky.Loc("uRight"), 1, &right.x);
  glUniform3fv(sky.Loc("uUp"), 1, &up.x);
  Vec3 top = ToVec3(rs.skyTopColor), hor = ToVec3(rs.skyHorizonColor), bot = ToVec3(rs.skyBottomColor);
  glUniform3fv(sky.Loc("uTop"), 1, &top.x);
  glUniform3fv(sky.Loc("uHorizon"), 1, &hor.x);
  glUniform3fv(sky.Loc("uBottom"), 1, &bot.x);
  Light* sun = Light::sun();
  Vec3 sunDir = sun ? -sun->direction() : math::Normalized(Vec3(0.3f, 0.8f, 0.5f));
  Vec3 sunCol = sun ? ToVec3(sun->color) * sun->intensity : Vec3(1, 0.97f, 0.9f);
  glUniform3fv(sky.Loc("uSunDir"), 1, &sunDir.x);
  glUniform3fv(sky.Loc("uSunColor"), 1, &sunCol.x);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

void RenderModule::Impl::SetSceneFrame(const RenderSettings& rs) {
  glUseProgram(scene.id);
  glUniformMatrix4fv(scene.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(scene.Loc("uCamPos"), 1, &camPos.x);
  Light* sun = Light::sun();
  Vec3 toLight = sun ? -sun->direction() : math::Normalized(Vec3(0.3f, 0.8f, 0.5f));
  Vec3 lc = sun ? ToVec3(sun->color) * sun->intensity : Vec3(1, 0.97f, 0.9f);
  Vec3 amb = ToVec3(rs.ambientColor);
  glUniform3fv(scene.Loc("uLightDir"), 1, &toLight.x);
  glUniform3fv(scene.Loc("uLightColor"), 1, &lc.x);
  glUniform3fv(scene.Loc("uAmbient"), 1, &amb.x);
  glUniform1f(scene.Loc("uBands"), static_cast<float>(std::max(rs.toonBands, 2)));
  Vec3 fc = ToVec3(rs.fogColor);
  glUniform3fv(scene.Loc("uFogColor"), 1, &fc.x);
  glUniform1f(scene.Loc("uTime"), Engine::Exists() ? static_cast<float>(Engine::Get().time()) : 0.0f);
  glUniform1i(scene.Loc("uTex"), 0);
}

void RenderModule::Impl::ApplyMaterial(const Material& m, bool outlinePass, const RenderSettings& rs) {
  Program& p = scene;
  if (outlinePass) {
    glUniform1i(p.Loc("uMode"), 3);
    glUniform4f(p.Loc("uColor"), m.outlineColor.r, m.outlineColor.g, m.outlineColor.b, 1);
    glUniform1f(p.Loc("uOutline"), m.outlineWidth * rs.outlineScale);
  } else {
    int mode = m.shader == ShaderKind::Unlit || m.shader == ShaderKind::Particle ? 1 : m.shader == ShaderKind::Water ? 2 : 0;
    glUniform1i(p.Loc("uMode"), mode);
    glUniform4f(p.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(p.Loc("uOutline"), 0);
  }
  glUniform4f(p.Loc("uST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
  glUniform1i(p.Loc("uWorldUV"), m.shader == ShaderKind::Water ? 1 : 0);
  glUniform1i(p.Loc("uVertexColors"), m.vertexColors ? 1 : 0);
  glUniform1f(p.Loc("uRim"), m.rim);
  glUniform3f(p.Loc("uRimColor"), m.rimColor.r, m.rimColor.g, m.rimColor.b);
  glUniform3f(p.Loc("uEmission"), m.emission.r, m.emission.g, m.emission.b);
  glUniform1f(p.Loc("uCutoff"), m.blend == BlendMode::Cutout ? m.cutoff : 0.0f);
  glUniform1i(p.Loc("uTransparentRim"), m.blend == BlendMode::Transparent && m.shader == ShaderKind::Toon ? 1 : 0);
  bool fog = m.fog && rs.fog && !(m.blend == BlendMode::Additive);
  glUniform2f(p.Loc("uFog"), fog ? rs.fogStart : 0.0f, fog ? rs.fogEnd : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture.get()));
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
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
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

void RenderModule::Impl::DrawMeshItem(const DrawItem& d, bool outline, const RenderSettings& rs) {
  GpuMesh* g = Upload(*d.mesh);
  if (!g->count) return;
  glUniformMatrix4fv(scene.Loc("uModel"), 1, GL_FALSE, &d.model[0][0]);
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(scene.Loc("uNormalMat"), 1, GL_FALSE, &nm[0][0]);
  glBindVertexArray(g->vao);
  glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += g->count / 3;
}

void RenderModule::Impl::RenderCamera(Camera* cam) {
  const RenderSettings& rs = RenderSettings::effective();
  int tw = cam->targetWidth(), th = cam->targetHeight();
  if (cam->targetTexture) {
    GpuTarget* t = Target(cam->targetTexture.get());
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    tw = drawW;
    th = drawH;
  }
  Rect r = cam->pixelRect();
  if (!cam->targetTexture && Engine::Exists() && Engine::Get().screenWidth() > 0) {
    // The screen size the game sees is the drawable size; scale in case they differ.
    float sx = static_cast<float>(drawW) / Engine::Get().screenWidth();
    float sy = static_cast<float>(drawH) / Engine::Get().screenHeight();
    r = Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy};
  }
  GLint vx = static_cast<GLint>(std::lround(r.x)), vy = static_cast<GLint>(std::lround(r.y));
  GLsizei vw = static_cast<GLsizei>(std::lround(r.width)), vh = static_cast<GLsizei>(std::lround(r.height));
  if (vw <= 0 || vh <= 0) return;
  (void)tw;
  (void)th;
  ++stats.cameras;
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);

  camPos = cam->transform()->position();
  camFwd = cam->transform()->forward();
  camRight = cam->transform()->right();
  camUp = cam->transform()->up();
  view = cam->worldToCameraMatrix();
  proj = cam->projectionMatrix();
  viewProj = proj * view;
  // Frustum planes (Gribb-Hartmann), normalised.
  Mat4 m = glm::transpose(viewProj);
  Vec4 rows[4] = {m[0], m[1], m[2], m[3]};
  Vec4 pl[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (int i = 0; i < 6; ++i) planes[i] = pl[i] / glm::length(Vec3(pl[i]));

  // Clear.
  glDepthMask(GL_TRUE);
  switch (cam->clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);  // the sky follows the opaque scene
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, cam->backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  // Pre-render hooks of the camera's object (a backdrop drawn before the scene).
  if (GameObject* go = cam->gameObject())
    for (auto& c : go->components())
      if (c->isActiveAndEnabled()) c->OnPreRender();
  glUseProgram(scene.id);
  glBindFramebuffer(GL_FRAMEBUFFER, cam->targetTexture ? Target(cam->targetTexture.get())->fbo : 0);
  glViewport(vx, vy, vw, vh);

  // Gather.
  opaque.clear();
  transparent.clear();
  for (Renderer* rend : Live().renderers.items) {
    auto* mr = dynamic_cast<MeshRenderer*>(rend);
    if (!mr || !mr->mesh || !mr->sharedMaterial()) continue;
    GameObject* go = mr->gameObject();
    if (!(cam->cullingMask & (1 << (go->layer() & 31)))) continue;
    Bounds b = mr->bounds();
    if (!Visible(b)) continue;
    const Material* mat = mr->sharedMaterial().get();
    DrawItem d{mr, mr->mesh.get(), mat, mr->transform()->localToWorldMatrix(),
               glm::dot(b.center - camPos, camFwd), mat->effectiveQueue()};
    (mat->blend == BlendMode::Opaque || mat->blend == BlendMode::Cutout ? opaque : transparent).push_back(d);
  }
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.material != b.material) return a.material < b.material;
    return a.distance < b.distance;
  });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Our view mirrors z (the camera looks down +z with +x right), so front faces wind clockwise.
  glFrontFace(GL_CW);
  SetSceneFrame(rs);
  const Material* last = nullptr;
  for (const DrawItem& d : opaque) {
    if (d.material != last) {
      ApplyMaterial(*d.material, false, rs);
      last = d.material;
    }
    DrawMeshItem(d, false, rs);
  }
  if (cam->clearFlags == CameraClearFlags::Skybox) {
    DrawSky(rs, *cam);
    glUseProgram(scene.id);
    last = nullptr;
  }
  // Outlines: the back faces of a slightly inflated copy, near objects only (far away they
  // would be thinner than a pixel and still cost a pass over the mesh).
  if (rs.outlineScale > 0) {
    last = nullptr;
    for (const DrawItem& d : opaque) {
      if (!d.material->outline || d.material->shader != ShaderKind::Toon) continue;
      if (d.distance > kOutlineDistance) continue;
      if (d.material != last) {
        ApplyMaterial(*d.material, true, rs);
        last = d.material;
      }
      DrawMeshItem(d, true, rs);
    }
  }

  // Transparent meshes and particle systems, far to near.
  struct Blended {
    float distance;
    const DrawItem* mesh;
    ParticleSystem* ps;
  };
  std::vector<Blended> blended;
  blended.reserve(transparent.size() + Live().particles.items.size());
  for (const DrawItem& d : transparent) blended.push_back({d.distance, &d, nullptr});
  for (ParticleSystem* ps : Live().particles.items) {
    if (ps->particleCount() == 0 || !ps->material) continue;
    if (!(cam->cullingMask & (1 << (ps->gameObject()->layer() & 31)))) continue;
    Vec3 c = ps->transform()->position();
    blended.push_back({glm::dot(c - camPos, camFwd), nullptr, ps});
  }
  std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
  last = nullptr;
  bool sceneBound = true;
  for (const Blended& bl : blended) {
    if (bl.mesh) {
      if (!sceneBound) {
        SetSceneFrame(rs);
        sceneBound = true;
        last = nullptr;
      }
      if (bl.mesh->material != last) {
        ApplyMaterial(*bl.mesh->material, false, rs);
        last = bl.mesh->material;
      }
      DrawMeshItem(*bl.mesh, false, rs);
    } else {
      DrawParticles(bl.ps, rs);
      sceneBound = false;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
}

void RenderModule::Impl::DrawParticles(ParticleSystem* ps, const RenderSettings& rs) {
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
      Mat4 model = glm::translate(Mat4(1), pos) * glm::mat4_cast(math::AngleAxis(p.rotation, p.axis)) *
                   glm::scale(Mat4(1), Vec3(s));
      DrawItem d{nullptr, ps->mesh.get(), &m, model, 0, 0};
      DrawMeshItem(d, false, rs);
    }
    return;
  }
  spriteVerts.clear();
  for (const Particle& p : ps->particles()) {
    Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
    float s = ps->SizeOf(p) * 0.5f;
    Vec4 col = ps->ColorOf(p);
    Vec3 right, up;
    if (ps->renderMode == ParticleRenderMode::Stretched) {
      Vec3 vel = local ? Vec3(toWorld * Vec4(p.velocity, 0)) : p.velocity;
      Vec3 along = vel - camFwd * glm::dot(vel, camFwd);
      float len = glm::length(along);
      if (len < 1e-4f) {
        right = camRight * s;
        up = camUp * s;
      } else {
        up = along / len * std::max(s, len * ps->lengthScale * 0.05f);
        right = math::Normalized(glm::cross(up, camFwd)) * s;
      }
    } else {
      float a = glm::radians(p.rotation), c = std::cos(a), sn = std::sin(a);
      right = (camRight * c + camUp * sn) * s;
      up = (camUp * c - camRight * sn) * s;
    }
    SpriteVertex v0{pos - right - up, {0, 0}, col}, v1{pos + right - up, {1, 0}, col}, v2{pos + right + up, {1, 1}, col},
        v3{pos - right + up, {0, 1}, col};
    spriteVerts.insert(spriteVerts.end(), {v0, v1, v2, v0, v2, v3});
  }
  if (spriteVerts.empty()) return;
  glUseProgram(sprite.id);
  glUniformMatrix4fv(sprite.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform4f(sprite.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform3fv(sprite.Loc("uCamPos"), 1, &camPos.x);
  Vec3 fc = ToVec3(rs.fogColor);
  glUniform3fv(sprite.Loc("uFogColor"), 1, &fc.x);
  bool fog = m.fog && rs.fog && m.blend != BlendMode::Additive;
  glUniform2f(sprite.Loc("uFog"), fog ? rs.fogStart : 0.0f, fog ? rs.fogEnd : 0.0f);
  glUniform1i(sprite.Loc("uAlphaTexture"), 0);
  glUniform1i(sprite.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture.get()));
  glEnable(GL_BLEND);
  if (m.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)), spriteVerts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVerts.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
}

// --- UI: the widget toolkit's or the overlay's draw list, in screen pixels (origin top-left)

void RenderModule::Impl::DrawUI(const std::function<void(UIDrawList&)>& source, UIDrawList& list) {
  if (!source) return;
  list.Clear();
  source(list);
  if (list.items.empty()) return;
  int sw = Engine::Exists() ? Engine::Get().screenWidth() : drawW;
  int sh = Engine::Exists() ? Engine::Get().screenHeight() : drawH;
  Mat4 ortho = glm::ortho(0.0f, static_cast<float>(sw), static_cast<float>(sh), 0.0f, -1.0f, 1.0f);
  glUseProgram(sprite.id);
  glUniformMatrix4fv(sprite.Loc("uViewProj"), 1, GL_FALSE, &ortho[0][0]);
  glUniform4f(sprite.Loc("uColor"), 1, 1, 1, 1);
  glUniform2f(sprite.Loc("uFog"), 0, 0);
  glUniform1i(sprite.Loc("uTex"), 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glActiveTexture(GL_TEXTURE0);
  auto flush = [&](GLuint tex, bool alphaTex) {
    if (spriteVerts.empty()) return;
    glUniform1i(sprite.Loc("uAlphaTexture"), alphaTex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)), spriteVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVerts.size()));
    ++stats.drawCalls;
    spriteVerts.clear();
  };
  GLuint curTex = 0;
  bool curAlpha = false;
  auto quad = [&](Rect r, Vec2 uv0, Vec2 uv1, Vec4 col) {
    // Image rows are stored bottom first: v grows upwards, screen y grows down.
    SpriteVertex a{{r.x, r.y, 0}, {uv0.x, uv1.y}, col}, b{{r.x + r.width, r.y, 0}, {uv1.x, uv1.y}, col},
        c{{r.x + r.width, r.y + r.height, 0}, {uv1.x, uv0.y}, col}, d{{r.x, r.y + r.height, 0}, {uv0.x, uv0.y}, col};
    spriteVerts.insert(spriteVerts.end(), {a, b, c, a, c, d});
  };
  for (const UIDrawItem& it : list.items) {
    Vec4 col = it.color.vec();
    if (it.kind == UIDrawItem::Kind::Quad) {
      GLuint tex = TextureId(white.get());
      if (!it.image.empty()) {
        auto t = AssetStore::Get().Load<Texture>(it.image);
        if (t) tex = TextureId(t.get());
      }
      if (tex != curTex || curAlpha) {
        flush(curTex, curAlpha);
        curTex = tex;
        curAlpha = false;
      }
      quad(it.rect, {0, 0}, {1, 1}, col);
    } else {
      GLuint atlas = text->Atlas(it.bold);
      if (atlas != curTex || !curAlpha) {
        flush(curTex, curAlpha);
        curTex = atlas;
        curAlpha = true;
      }
      text->Layout(it, [&](Rect r, Vec2 uv0, Vec2 uv1) { quad(r, uv0, uv1, col); });
    }
  }
  flush(curTex, curAlpha);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// --- capture

bool RenderModule::ReadPixels(int x, int y, int w, int h, bool rgba, uint8_t* out) {
  Impl& I = *impl_;
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  int fw = I.drawW, fh = I.drawH;
  if (fbo != 0)
    for (auto& [id, t] : I.targets)
      if (static_cast<GLint>(t.fbo) == fbo) {
        fw = t.w;
        fh = t.h;
      }
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > fw || y + h > fh) return false;
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (rgba || I.gles) {
    // GLES only promises RGBA reads.
    std::vector<uint8_t> tmp(static_cast<size_t>(w) * h * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    if (rgba) {
      std::memcpy(out, tmp.data(), tmp.size());
    } else {
      for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) std::memcpy(out + i * 3, &tmp[i * 4], 3);
    }
  } else {
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, out);
  }
  return glGetError() == GL_NO_ERROR;
}

bool RenderModule::SaveScreenshot(const std::string& path) {
  Texture shot(impl_->drawW, impl_->drawH, TextureFormat::RGB24, false);
  if (!shot.ReadPixels(Rect{0, 0, static_cast<float>(impl_->drawW), static_cast<float>(impl_->drawH)}, 0, 0)) return false;
  std::vector<uint8_t> png = shot.EncodeToPNG();
  if (png.empty() || !textures::WriteFile(path, png)) return false;
  Logf("screenshot %s", path.c_str());
  return true;
}

bool RenderModule::BlitToTarget(const Texture& src) {
  Impl& I = *impl_;
  glUseProgram(I.blit.id);
  glUniform1i(I.blit.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, I.TextureId(&src));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(I.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++I.stats.drawCalls;
  ++I.stats.blits;
  return true;
}

}  // namespace vx
