// Frames drawn for real (SDL's offscreen driver on Mesa) and checked pixel by pixel: the sky
// at the top, the plane's silhouette at the centre, a picture with detail, render textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform_event.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/world/world.h"
#include "game/effects/StaticBackground.h"
#include "game/host/TakeScreenShot.h"
#include "tests/store/temp_dir.h"

namespace {

struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  vx::Color At(int x, int y) const {  // y from the top
    const uint8_t* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    return vx::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  }
};

float Dist(const vx::Color& a, const vx::Color& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

struct VisualFixture : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::RenderModule* rm = nullptr;
  // A new engine on `cfg` with a hidden 320 x 180 window (OpenGL ES 3.0 when `gles`); the
  // fixture's engine and its window close first, since there is one window at a time. Not ok
  // where no such context can be made.
  vx::Devices OpenWindow(const vx::EngineConfig& cfg, bool gles = false) {
    engine.reset();
    engine = std::make_unique<vx::Engine>(cfg);
    vx::DeviceOptions d;
    vx::WindowOptions& w = d.window.emplace();
    w.width = 320;
    w.height = 180;
    w.hidden = true;
    w.vsync = false;
    w.gles = gles;
    vx::Devices dev = vx::InstallDevices(*engine, d);
    rm = dev.window;
    return dev;
  }
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    vx::Devices d = OpenWindow(vx::EngineConfig{});
    if (!d.ok) GTEST_SKIP() << "no GL context here: " << d.error;
  }
  void TearDown() override { engine.reset(); }

  vx::GameObject* MeshObject(const char* name, const char* mesh, vx::Vec3 pos, vx::Transform* parent = nullptr) {
    vx::GameObject* go = vx::GameObject::Create(name, parent);
    auto* r = go->AddComponent<vx::MeshRenderer>();
    r->mesh = vx::AssetStore::Get().Load<vx::Mesh>(mesh);
    r->SetSharedMaterial(vx::AssetStore::Get().Load<vx::Material>("mat/toon"));
    go->transform()->SetLocalPosition(pos);
    return go;
  }
  vx::Camera* MakeCamera(vx::Vec3 pos, vx::Vec3 lookAt) {
    vx::GameObject* go = vx::GameObject::Create("Camera");
    go->SetTag("MainCamera");
    auto* c = go->AddComponent<vx::Camera>();
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(lookAt);
    return c;
  }
  void Sun() {
    vx::GameObject* go = vx::GameObject::Create("Sun");
    go->AddComponent<vx::Light>();
    go->transform()->SetEulerAngles(vx::Vec3(50, -30, 0));
  }
  Frame Grab() {
    Frame f;
    f.w = rm->drawableWidth();
    f.h = rm->drawableHeight();
    f.rgb.resize(static_cast<size_t>(f.w) * f.h * 3);
    EXPECT_TRUE(rm->ReadPixels(0, 0, f.w, f.h, false, f.rgb.data()));
    return f;
  }
  // Runs a frame and reads it before it is presented.
  Frame RenderFrame(const char* saveAs = nullptr) {
    Frame f;
    engine->RunFrame();
    // The back buffer still holds the frame: nothing has drawn since the swap copied it.
    // Draw again without swapping to read a complete picture.
    rm->Render();
    f = Grab();
    if (saveAs && std::getenv("VX_SAVE_FRAMES"))
      rm->SaveScreenshot(std::string(std::getenv("VX_SAVE_FRAMES")) + "/" + saveAs);
    return f;
  }
};

TEST_F(VisualFixture, SkyPlaneAndSceneAreDrawn) {
  Sun();
  vx::GameObject* plane = vx::GameObject::Create("Plane");
  plane->transform()->SetPosition(vx::Vec3(0, 10, 50));
  MeshObject("Body", "mesh/plane_1_body", vx::Vec3(0), plane->transform());
  MeshObject("WingL", "mesh/plane_1_wing_left", vx::Vec3(-0.05f, 0.03f, 0.03f), plane->transform());
  MeshObject("WingR", "mesh/plane_1_wing_right", vx::Vec3(0.05f, 0.03f, 0.03f), plane->transform());
  vx::GameObject* prop = MeshObject("Prop", "mesh/plane_1_propeller", vx::Vec3(0, 0, 0.235f), plane->transform());
  prop->transform()->SetLocalEulerAngles(vx::Vec3(90, 0, 0));
  MeshObject("Island", "mesh/mountain_1", vx::Vec3(-6, 6, 70));
  MeshObject("Island2", "mesh/mountain_2", vx::Vec3(8, 4, 90));
  MakeCamera(vx::Vec3(0, 10.2f, 49), vx::Vec3(0, 10, 50));
  Frame f = RenderFrame("scene.png");
  ASSERT_GT(f.w, 0);
  const vx::RenderSettings& rs = vx::RenderSettings::effective();
  // Top rows: sky, bluer than the horizon colour and close to the top colour.
  vx::Color top = f.At(f.w / 2, 1);
  EXPECT_LT(Dist(top, rs.skyTopColor), Dist(rs.skyHorizonColor, rs.skyTopColor))
      << top.r << " " << top.g << " " << top.b;
  EXPECT_GT(top.b, top.r + 0.2f);
  // The centre shows the red plane, not sky.
  int redish = 0;
  for (int y = f.h / 2 - 10; y < f.h / 2 + 10; ++y)
    for (int x = f.w / 2 - 20; x < f.w / 2 + 20; ++x) {
      vx::Color c = f.At(x, y);
      if (c.r > c.b + 0.15f && c.r > c.g) ++redish;
    }
  EXPECT_GT(redish, 80);
  // A picture with detail: many distinct colours.
  std::map<int, int> buckets;
  for (int y = 0; y < f.h; y += 2)
    for (int x = 0; x < f.w; x += 2) {
      vx::Color c = f.At(x, y);
      buckets[int(c.r * 15) * 256 + int(c.g * 15) * 16 + int(c.b * 15)]++;
    }
  EXPECT_GT(buckets.size(), 20u);
  EXPECT_GT(rm->stats().drawCalls, 5);
}

TEST_F(VisualFixture, CamerasDrawInDepthOrderIntoTheirViewportsAndTextures) {
  // A render texture camera sees a green cube; a quad shows that texture to the main camera,
  // drawn over the left half; the right half is a second camera with a solid red clear.
  auto rt = vx::AssetStore::Get().Load<vx::RenderTexture>("rt/64x64/test");
  ASSERT_TRUE(rt);
  vx::GameObject* cube = MeshObject("Cube", "mesh/cube", vx::Vec3(100, 0, 25));
  auto* cm = cube->GetComponent<vx::MeshRenderer>()->material();
  cm->color = vx::Color(0, 1, 0);
  cm->shader = vx::ShaderKind::Unlit;
  cube->transform()->SetLocalScale(vx::Vec3(30));
  vx::GameObject* rtCamGo = vx::GameObject::Create("RTCam");
  auto* rtCam = rtCamGo->AddComponent<vx::Camera>();
  rtCamGo->transform()->SetPosition(vx::Vec3(100, 0, 0));
  rtCam->targetTexture = rt;
  rtCam->clearFlags = vx::CameraClearFlags::SolidColor;
  rtCam->depth = 5;  // drawn first anyway: texture targets come before the screen

  vx::GameObject* screen = MeshObject("Screen", "mesh/quad", vx::Vec3(0, 0, 2));
  screen->transform()->SetLocalScale(vx::Vec3(1));
  auto* sm = screen->GetComponent<vx::MeshRenderer>()->material();
  sm->shader = vx::ShaderKind::Unlit;
  sm->mainTexture = rt;
  vx::Camera* left = MakeCamera(vx::Vec3(0, 0, 0), vx::Vec3(0, 0, 1));
  left->rect = vx::Rect{0, 0, 0.5f, 1};
  left->clearFlags = vx::CameraClearFlags::SolidColor;
  left->backgroundColor = vx::Color(0, 0, 1);
  vx::GameObject* rightGo = vx::GameObject::Create("Right");
  auto* right = rightGo->AddComponent<vx::Camera>();
  right->rect = vx::Rect{0.5f, 0, 0.5f, 1};
  right->clearFlags = vx::CameraClearFlags::SolidColor;
  right->backgroundColor = vx::Color(1, 0, 0);
  right->depth = 1;
  rightGo->transform()->SetPosition(vx::Vec3(0, -1000, 0));
  Frame f = RenderFrame("cameras.png");
  vx::Color l = f.At(f.w / 4, f.h / 2), r = f.At(f.w * 3 / 4, f.h / 2), corner = f.At(2, 2);
  EXPECT_LT(Dist(l, vx::Color(0, 1, 0)), 0.2f) << l.r << " " << l.g << " " << l.b;
  EXPECT_LT(Dist(r, vx::Color(1, 0, 0)), 0.05f);
  EXPECT_LT(Dist(corner, vx::Color(0, 0, 1)), 0.05f);
  EXPECT_EQ(rm->stats().cameras, 3);
}

TEST_F(VisualFixture, ParticlesAndUiTextAreDrawn) {
  vx::GameObject* fx = vx::GameObject::Create("Fx");
  auto* ps = fx->AddComponent<vx::ParticleSystem>();
  ps->rateOverTime = 0;
  ps->bursts = {{0, 50}};
  ps->startSpeed = {0, 0};
  ps->startSize = {1.5f, 1.5f};
  ps->startColor = vx::Color(1, 1, 0.2f);
  ps->endColor = vx::Color(1, 1, 0.2f);
  ps->shape = vx::ParticleShape::Point;
  fx->transform()->SetPosition(vx::Vec3(0, 0, 5));
  vx::Camera* cam = MakeCamera(vx::Vec3(0, 0, 0), vx::Vec3(0, 0, 1));
  cam->clearFlags = vx::CameraClearFlags::SolidColor;
  cam->backgroundColor = vx::Color(0, 0, 0);
  rm->SetUISource([](vx::UIDrawList& list) {
    vx::UIDrawItem q;
    q.rect = {0, 0, 60, 30};
    q.color = vx::Color(1, 0, 1);
    list.items.push_back(q);
    vx::UIDrawItem t;
    t.kind = vx::UIDrawItem::Kind::Text;
    t.rect = {100, 140, 200, 40};
    t.text = "HELLO";
    t.fontSize = 32;
    t.color = vx::Color(1, 1, 1);
    list.items.push_back(t);
  });
  Frame f = RenderFrame("particles.png");
  vx::Color mid = f.At(f.w / 2, f.h / 2);
  EXPECT_GT(mid.r, 0.5f);
  EXPECT_GT(mid.g, 0.5f);
  EXPECT_LT(Dist(f.At(10, 10), vx::Color(1, 0, 1)), 0.05f);
  int white = 0;
  for (int y = 140; y < 180; ++y)
    for (int x = 100; x < 300; ++x)
      if (f.At(x, y).r > 0.8f && f.At(x, y).b > 0.8f) ++white;
  EXPECT_GT(white, 100);   // the letters
  EXPECT_LT(white, 6000);  // not a filled box
}

TEST_F(VisualFixture, TheFivePlanesAreTellApartByTheirColours) {
  // Each plane from behind and a little above, on a black backdrop: the mean colour of what
  // covers the middle of the screen must differ clearly between any two planes.
  Sun();
  vx::Camera* cam = MakeCamera(vx::Vec3(0, 0.25f, -0.9f), vx::Vec3(0, 0, 0));
  cam->clearFlags = vx::CameraClearFlags::SolidColor;
  cam->backgroundColor = vx::Color(0, 0, 0);
  std::vector<vx::Color> means;
  for (int n = 1; n <= 5; ++n) {
    vx::GameObject* plane = vx::GameObject::Create("Plane");
    plane->transform()->SetLocalEulerAngles(vx::Vec3(0, 25, 0));
    std::string p = "mesh/plane_" + std::to_string(n);
    MeshObject("Body", (p + "_body").c_str(), vx::Vec3(0), plane->transform());
    MeshObject("WingL", (p + "_wing_left").c_str(), vx::Vec3(-0.04f, 0, 0.03f), plane->transform());
    MeshObject("WingR", (p + "_wing_right").c_str(), vx::Vec3(0.04f, 0, 0.03f), plane->transform());
    Frame f = RenderFrame(("plane_" + std::to_string(n) + ".png").c_str());
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = f.h / 4; y < 3 * f.h / 4; ++y)
      for (int x = f.w / 4; x < 3 * f.w / 4; ++x) {
        vx::Color c = f.At(x, y);
        if (c.r + c.g + c.b < 0.25f) continue;  // backdrop and outlines
        r += c.r;
        g += c.g;
        b += c.b;
        ++count;
      }
    ASSERT_GT(count, 500) << "plane " << n << " is hardly visible";
    means.push_back(vx::Color(r / count, g / count, b / count));
    vx::Destroy(plane);
    engine->RunFrame();
  }
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j)
      EXPECT_GT(Dist(means[i], means[j]), 0.15f) << "planes " << i + 1 << " and " << j + 1;
}

// Every pumped event reaches each module that takes platform events, with no wiring.
struct EventSpy : vx::EngineModule, vx::PlatformEventSink {
  std::vector<uint32_t> seen;
  vx::ModuleSlot slot() const override { return vx::ModuleSlot::Input; }
  void OnPlatformEvent(const vx::PlatformEvent& e) override {
    seen.push_back(static_cast<const SDL_Event*>(e.native)->type);
  }
};

TEST_F(VisualFixture, EventsReachSinksFocusPausesTheAppAndCloseQuits) {
  vx::InputModule* in = vx::InstallInput(*engine);
  auto spyOwned = std::make_unique<EventSpy>();
  EventSpy* spy = spyOwned.get();
  engine->AddModule(std::move(spyOwned));
  auto push = [](uint32_t type, uint8_t windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  };
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&key);
  engine->RunFrame();
  EXPECT_TRUE(engine->applicationPaused());
  EXPECT_NE(std::find(spy->seen.begin(), spy->seen.end(), static_cast<uint32_t>(SDL_KEYDOWN)), spy->seen.end());
  // The input module, added before the spy, had the key in the same frame.
  EXPECT_TRUE(in->key(vx::KeyCode::Space).held);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);  // reported once, not again
  engine->RunFrame();
  EXPECT_TRUE(engine->applicationPaused());
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  engine->RunFrame();
  EXPECT_FALSE(engine->applicationPaused());
  spy->seen.clear();
  push(SDL_QUIT);
  engine->RunFrame();
  EXPECT_EQ(spy->seen, std::vector<uint32_t>{static_cast<uint32_t>(SDL_QUIT)});
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(VisualFixture, TheSameShadersRunOnOpenGlEs) {
  vx::Devices d = OpenWindow(vx::EngineConfig{}, /*gles=*/true);
  if (!d.ok) GTEST_SKIP() << "no GLES context here: " << d.error;
  Sun();
  MeshObject("Plane", "mesh/plane_2_body", vx::Vec3(0, 0, 0.6f))->transform()->SetLocalEulerAngles(vx::Vec3(0, 200, 0));
  // The sea's program too: if it failed to link, the plain toon one would draw it white.
  vx::GameObject* sea = MeshObject("Sea", "mesh/water", vx::Vec3(0, -1, 0));
  sea->transform()->SetLocalScale(vx::Vec3(200, 1, 200));
  sea->GetComponent<vx::MeshRenderer>()->SetSharedMaterial(vx::AssetStore::Get().Load<vx::Material>("mat/water"));
  MakeCamera(vx::Vec3(0, 0.1f, 0), vx::Vec3(0, 0, 0.6f));
  Frame f = RenderFrame("gles.png");
  vx::Color top = f.At(f.w / 2, 1), mid = f.At(f.w / 2, f.h / 2), low = f.At(4, f.h - 3);
  EXPECT_GT(top.b, top.r + 0.2f);          // sky
  EXPECT_GT(mid.r + mid.g, mid.b + 0.5f);  // the yellow plane
  EXPECT_GT(low.b, low.r + 0.3f) << low.r << " " << low.g << " " << low.b;  // the sea
}

TEST_F(VisualFixture, StaticBackgroundIsDrawnUnderTheCamerasPictureOnlyWhenSet) {
  vx::Camera* cam = MakeCamera(vx::Vec3(0, 0, 0), vx::Vec3(0, 0, 1));
  cam->clearFlags = vx::CameraClearFlags::SolidColor;
  cam->backgroundColor = vx::Color(0, 0, 0);
  auto* bg = cam->gameObject()->AddComponent<volarix::StaticBackground>();
  vx::GameObject* cube = MeshObject("Cube", "mesh/cube", vx::Vec3(0, 0, 5));
  cube->GetComponent<vx::MeshRenderer>()->material()->shader = vx::ShaderKind::Unlit;
  // Without a texture: nothing is copied; the clear colour shows round the cube.
  Frame f = RenderFrame();
  EXPECT_EQ(rm->stats().blits, 0);
  EXPECT_LT(Dist(f.At(3, 3), vx::Color(0, 0, 0)), 0.02f);
  // With one: it fills the target, and the scene is drawn over it.
  auto tex = std::make_shared<vx::Texture>(4, 4);
  tex->Fill(vx::Color(1, 0.5f, 0));
  bg->background = tex;
  f = RenderFrame("background.png");
  EXPECT_EQ(rm->stats().blits, 1);
  EXPECT_LT(Dist(f.At(3, 3), vx::Color(1, 0.5f, 0)), 0.02f);
  EXPECT_LT(Dist(f.At(f.w / 2, f.h / 2), vx::Color(1, 1, 1)), 0.02f);  // the white cube in front
}

// An image file's pixels leave memory once the GPU has them; reading them decodes the file
// again, and an edited texture keeps its pixels (the file no longer holds them).
TEST_F(VisualFixture, UploadedImagePixelsComeBackFromTheirFile) {
  vxtest::TempDir dir;
  vx::Texture orange(4, 4);
  orange.Fill(vx::Color(1, 0.5f, 0));
  std::string file = dir.file("orange.png");
  ASSERT_TRUE(vx::textures::WriteFile(file, orange.EncodeToPNG()));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tex = std::make_shared<vx::Texture>(0, 0);
  ASSERT_TRUE(tex->LoadImage(bytes));
  tex->SetSourceFile(file);
  auto made = std::make_shared<vx::Texture>(4, 4);  // no file behind it

  vx::Camera* cam = MakeCamera(vx::Vec3(0, 0, 0), vx::Vec3(0, 0, 1));
  cam->clearFlags = vx::CameraClearFlags::SolidColor;
  auto* bg = cam->gameObject()->AddComponent<volarix::StaticBackground>();
  bg->background = tex;
  Frame f = RenderFrame();
  EXPECT_LT(Dist(f.At(3, 3), vx::Color(1, 0.5f, 0)), 0.02f);
  EXPECT_FALSE(tex->pixelsHeld());
  EXPECT_LT(Dist(tex->GetPixel(1, 2), vx::Color(1, 0.5f, 0)), 0.01f);
  EXPECT_EQ(tex->pixels().size(), 4u * 4 * 4);

  tex->Fill(vx::Color(0, 0, 1));
  tex->Apply();
  f = RenderFrame();
  EXPECT_LT(Dist(f.At(3, 3), vx::Color(0, 0, 1)), 0.02f);
  EXPECT_TRUE(tex->pixelsHeld());
  EXPECT_EQ(tex->GetPixel(1, 2), vx::Color(0, 0, 1));

  bg->background = made;
  RenderFrame();
  EXPECT_TRUE(made->pixelsHeld());
}

// The game makes the smaller mipmap levels itself (the driver's own pass keeps a shader for
// good): each level must match what glGenerateMipmap gives, for even and odd sizes alike.
TEST_F(VisualFixture, MipmapLevelsMatchTheDriversOwn) {
  uint32_t seed = 12345;
  for (auto [w, h, channels] : {std::tuple{64, 32, 4}, {37, 23, 4}, {320, 200, 3}, {5, 1, 4}, {1, 9, 3}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h << "x" << channels);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels);
    for (uint8_t& b : px) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    const GLenum fmt = channels == 3 ? GL_RGB : GL_RGBA;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, channels == 3 ? GL_RGB8 : GL_RGBA8, w, h, 0, fmt, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Each level from the driver's level above differs by a rounding step at most; the game's
    // own chain (each level from its own one above) drifts by a few steps of 255 at the most.
    std::vector<uint8_t> own = px, above = px;
    int lw = w, lh = h, levels = 0;
    for (GLint l = 1; lw > 1 || lh > 1; ++l, ++levels) {
      int nw = 0, nh = 0;
      const std::vector<uint8_t> step = vx::textures::NextMipLevel(above.data(), lw, lh, channels, &nw, &nh);
      own = vx::textures::NextMipLevel(own.data(), lw, lh, channels, &nw, &nh);
      GLint gw = 0, gh = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_WIDTH, &gw);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &gh);
      ASSERT_EQ(nw, gw) << "level " << l;
      ASSERT_EQ(nh, gh) << "level " << l;
      std::vector<uint8_t> driver(step.size());
      glGetTexImage(GL_TEXTURE_2D, l, fmt, GL_UNSIGNED_BYTE, driver.data());
      int stepWorst = 0, chainWorst = 0;
      for (size_t i = 0; i < driver.size(); ++i) {
        stepWorst = std::max(stepWorst, std::abs(step[i] - driver[i]));
        chainWorst = std::max(chainWorst, std::abs(own[i] - driver[i]));
      }
      EXPECT_LE(stepWorst, 1) << "level " << l << " (" << nw << "x" << nh << ")";
      EXPECT_LE(chainWorst, 3) << "level " << l << " (" << nw << "x" << nh << ")";
      above = std::move(driver);
      lw = nw;
      lh = nh;
    }
    EXPECT_GT(levels, 0);
    glDeleteTextures(1, &tex);
  }
}

TEST_F(VisualFixture, ScreenshotWritesTheFinishedFrameAsPng) {
  vxtest::TempDir dir;
  // The capture folder follows --data-dir.
  vx::EngineConfig cfg;
  cfg.dataDir = dir.str();
  vx::Devices d = OpenWindow(cfg);
  ASSERT_TRUE(d.ok) << d.error;
  vx::Camera* cam = MakeCamera(vx::Vec3(0, 0, 0), vx::Vec3(0, 0, 1));
  cam->clearFlags = vx::CameraClearFlags::SolidColor;
  cam->backgroundColor = vx::Color(0, 1, 0);
  vx::GameObject* go = vx::GameObject::Create("Shot");
  auto* shot = go->AddComponent<volarix::TakeScreenShot>();
  // Captured before the component's first frame (disabled, so it has not started): the
  // 720 x 1280 default does not fit this screen, so nothing is written (no partial or black
  // picture) and the request is cleared.
  shot->SetEnabled(false);
  shot->TakeHiResShot_ShareOnFB(10);
  engine->RunFrame();
  EXPECT_EQ(shot->captureWidth(), 720);
  EXPECT_FALSE(shot->pending());
  EXPECT_TRUE(shot->lastFile().empty());
  // Once started it captures the full screen.
  shot->SetEnabled(true);
  engine->RunFrame();
  EXPECT_EQ(shot->captureWidth(), 320);
  EXPECT_EQ(shot->captureHeight(), 180);
  shot->TakeHiResShot_ShareOnFB(10);
  EXPECT_TRUE(shot->pending());
  engine->RunFrame();
  EXPECT_FALSE(shot->pending());
  ASSERT_FALSE(shot->lastFile().empty());
  EXPECT_EQ(shot->lastFile().rfind(dir.str() + "/screenshots/volarix-", 0), 0u) << shot->lastFile();
  std::ifstream in(shot->lastFile(), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vx::Texture back(0, 0, vx::TextureFormat::RGB24);
  ASSERT_TRUE(back.LoadImage(bytes));
  EXPECT_EQ(back.width(), 320);
  EXPECT_EQ(back.height(), 180);
  EXPECT_LT(Dist(back.GetPixel(160, 90), vx::Color(0, 1, 0)), 0.02f);
}

}  // namespace

// Each kind of material gets its own program: a cut-out one drops the pixels under its
// threshold and keeps the rest, an untextured one shows its plain colour beside it.
TEST_F(VisualFixture, CutOutAndUntexturedMaterialsDrawTheirOwnPixels) {
  auto tex = std::make_shared<vx::Texture>(8, 8, vx::TextureFormat::RGBA32, false);
  tex->wrapMode = vx::TextureWrapMode::Clamp;
  tex->filterMode = vx::FilterMode::Point;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, x < 4 ? vx::Color(1, 0, 0, 0.1f) : vx::Color(1, 0, 0, 1));
  auto cut = std::make_shared<vx::Material>();
  cut->shader = vx::ShaderKind::Unlit;
  cut->blend = vx::BlendMode::Cutout;
  cut->cutoff = 0.5f;
  cut->mainTexture = tex;
  cut->doubleSided = true;
  cut->fog = false;
  auto plain = std::make_shared<vx::Material>();
  plain->shader = vx::ShaderKind::Unlit;
  plain->color = vx::Color(0, 1, 0, 1);
  plain->doubleSided = true;
  plain->fog = false;
  vx::GameObject* a = MeshObject("Cut", "mesh/quad", vx::Vec3(-0.6f, 0, 0));
  a->GetComponent<vx::MeshRenderer>()->SetSharedMaterial(cut);
  vx::GameObject* b = MeshObject("Plain", "mesh/quad", vx::Vec3(0.6f, 0, 0));
  b->GetComponent<vx::MeshRenderer>()->SetSharedMaterial(plain);
  vx::Camera* cam = MakeCamera(vx::Vec3(0, 0, -3), vx::Vec3(0, 0, 0));
  cam->clearFlags = vx::CameraClearFlags::SolidColor;
  cam->backgroundColor = vx::Color(0, 0, 0, 1);
  Frame f = RenderFrame("cutout.png");
  ASSERT_GT(f.w, 0);
  // Find the quads' pixels by colour: red where the texture is solid, green for the plain one,
  // and no red at all on the cut half, which shows the black background.
  int red = 0, green = 0, black = 0;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      vx::Color c = f.At(x, y);
      if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f) ++red;
      if (c.g > 0.9f && c.r < 0.1f && c.b < 0.1f) ++green;
      if (c.r + c.g + c.b < 0.05f) ++black;
    }
  EXPECT_GT(green, 500);
  // The kept half of the cut-out quad is about half the plain quad's area: drawn without the
  // cut, the whole quad would be red (an opaque pass writes the colour whatever its alpha).
  EXPECT_GT(red, green / 3);
  EXPECT_LT(red, green * 2 / 3);
  EXPECT_GT(black, f.w * f.h / 2);
}

TEST_F(VisualFixture, FogBlendsMeshesAndParticlesTowardsTheFogColourWithDistance) {
  // A red quad (above the centre) and a red particle (below it) at one distance, each sized
  // with the distance so they cover the same pixels: near the fog's start they keep their
  // colour, half-way to its end they are half fog, beyond the end all fog. A material with
  // fog off keeps its colour anywhere.
  const vx::RenderSettings& rs = vx::RenderSettings::effective();
  ASSERT_TRUE(rs.fog);
  const vx::Color red(1, 0, 0, 1);
  struct Case {
    float distance;
    bool fog;
  };
  const float mid = (rs.fogStart + rs.fogEnd) * 0.5f;
  const Case cases[] = {{rs.fogStart * 0.5f, true}, {mid, true}, {rs.fogEnd + 100, true}, {mid, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << (c.fog ? "" : ", fog off"));
    auto quadMat = std::make_shared<vx::Material>();
    quadMat->shader = vx::ShaderKind::Unlit;
    quadMat->color = red;
    quadMat->doubleSided = true;
    quadMat->fog = c.fog;
    vx::GameObject* quad = MeshObject("Quad", "mesh/quad", vx::Vec3(0, 0.2f * c.distance, c.distance));
    quad->transform()->SetLocalScale(vx::Vec3(0.08f * c.distance));
    quad->GetComponent<vx::MeshRenderer>()->SetSharedMaterial(quadMat);

    auto spriteMat = std::make_shared<vx::Material>();
    spriteMat->shader = vx::ShaderKind::Particle;
    spriteMat->blend = vx::BlendMode::Transparent;
    spriteMat->fog = c.fog;
    vx::GameObject* fx = vx::GameObject::Create("Fx");
    auto* ps = fx->AddComponent<vx::ParticleSystem>();
    ps->material = spriteMat;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->startSpeed = {0, 0};
    ps->startSize = {0.08f * c.distance, 0.08f * c.distance};
    ps->startColor = red;
    ps->startColor2 = red;
    ps->endColor = red;
    ps->shape = vx::ParticleShape::Point;
    fx->transform()->SetPosition(vx::Vec3(0, -0.2f * c.distance, c.distance));

    vx::Camera* cam = MakeCamera(vx::Vec3(0, 0, 0), vx::Vec3(0, 0, 1));
    cam->clearFlags = vx::CameraClearFlags::SolidColor;
    cam->backgroundColor = vx::Color(0, 0, 0, 1);
    Frame f = RenderFrame();
    ASSERT_GT(f.w, 0);
    // 0.2 of the distance off the axis, with a 60 degree field of view.
    const int dy = static_cast<int>(std::lround(0.2f / std::tan(glm::radians(30.0f)) * f.h * 0.5f));
    float t = c.fog ? std::clamp((c.distance - rs.fogStart) / (rs.fogEnd - rs.fogStart), 0.0f, 1.0f) : 0.0f;
    const vx::Color want = vx::Lerp(red, rs.fogColor, t);
    const vx::Color top = f.At(f.w / 2, f.h / 2 - dy), bottom = f.At(f.w / 2, f.h / 2 + dy);
    EXPECT_LT(Dist(top, want), 0.04f) << "mesh " << top.r << " " << top.g << " " << top.b;
    EXPECT_LT(Dist(bottom, want), 0.04f) << "particle " << bottom.r << " " << bottom.g << " " << bottom.b;
    for (vx::GameObject* go : {quad, fx, cam->gameObject()}) vx::Destroy(go);
  }
}
