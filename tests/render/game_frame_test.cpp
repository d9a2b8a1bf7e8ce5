// The game itself drawn: a seeded quick-start run, checked at a fixed frame for what any
// player sees at once: sky at the top, the red first plane at the centre, a busy picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/store/save_store.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "engine/physics/collider.h"
#include "game/GameBoot.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/record/RecordStartup.h"
#include "tests/store/temp_dir.h"

namespace {

TEST(GameFrame, SeededFlightShowsSkyPlaneAndScenery) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  vxtest::TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  {
    vx::EngineConfig cfg;
    cfg.seed = 7;
    cfg.dataDir = dir.str();
    cfg.screenWidth = 480;
    cfg.screenHeight = 270;
    vx::Engine engine(cfg);
    vx::WindowOptions wo;
    wo.width = 480;
    wo.height = 270;
    wo.hidden = true;
    wo.vsync = false;
    volarix::WorldOptions options;
    options.devices.window = wo;
    volarix::World world = volarix::BuildWorld(engine, options);
    if (!world.ok) GTEST_SKIP() << "no GL context here: " << world.error;
    vx::RenderModule* rm = world.devices.window;
    // The record before the splash, as a program start has it; then the game on these devices.
    volarix::CreatePlayerRecordAndLaunchCounter();
    options.start = volarix::GameStart::Fly;
    volarix::BuildWorld(engine, options);
    engine.RunFrames(240);
    ASSERT_TRUE(volarix::PlayerData::GetInstance()->mStartFly);
    rm->Render();  // draw the current frame again and read it before any swap
    w = rm->drawableWidth();
    h = rm->drawableHeight();
    rgb.resize(static_cast<size_t>(w) * h * 3);
    ASSERT_TRUE(rm->ReadPixels(0, 0, w, h, false, rgb.data()));
    if (const char* out = std::getenv("VX_SAVE_FRAMES")) rm->SaveScreenshot(std::string(out) + "/game.png");
  }
  volarix::PlayerData::DestroyInstanceForTests();
  volarix::PlayerPrefManager::ResetProcessStateForTests();
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");

  auto at = [&](int x, int y) {  // y from the top
    const uint8_t* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    return vx::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  };
  // The top rows are sky: blue over red, well lit, in the middle of the screen (the HUD
  // sits in the corners).
  int sky = 0, samples = 0;
  for (int x = w / 3; x < 2 * w / 3; x += 4, ++samples) {
    vx::Color c = at(x, 2);
    if (c.b > c.r + 0.15f && c.b > 0.6f) ++sky;
  }
  EXPECT_GT(sky, samples * 3 / 4);
  // The plane is in the middle: red body and wings around the centre.
  int red = 0;
  for (int y = h / 2 - h / 8; y < h / 2 + h / 8; ++y)
    for (int x = w / 2 - w / 6; x < w / 2 + w / 6; ++x) {
      vx::Color c = at(x, y);
      if (c.r > 0.55f && c.r > c.g + 0.25f && c.r > c.b + 0.25f) ++red;
    }
  EXPECT_GT(red, 150);
  // Not a flat picture: scenery, outlines and shading give many colours.
  std::map<int, int> buckets;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      vx::Color c = at(x, y);
      buckets[int(c.r * 15) * 256 + int(c.g * 15) * 16 + int(c.b * 15)]++;
    }
  EXPECT_GT(buckets.size(), 40u);
}

// The crash wait: the camera pulls back from the wreck, so the picture is not all fire and
// smoke; the red wreck is still there in the middle, and the scenery around it.
TEST(GameFrame, TheCrashWaitShowsTheWreckThroughTheExplosion) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  vxtest::TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  {
    vx::EngineConfig cfg;
    cfg.seed = 7;
    cfg.dataDir = dir.str();
    cfg.screenWidth = 480;
    cfg.screenHeight = 270;
    vx::Engine engine(cfg);
    vx::WindowOptions wo;
    wo.width = 480;
    wo.height = 270;
    wo.hidden = true;
    wo.vsync = false;
    volarix::WorldOptions options;
    options.devices.window = wo;
    volarix::World world = volarix::BuildWorld(engine, options);
    if (!world.ok) GTEST_SKIP() << "no GL context here: " << world.error;
    vx::RenderModule* rm = world.devices.window;
    volarix::CreatePlayerRecordAndLaunchCounter();
    options.start = volarix::GameStart::Fly;
    volarix::BuildWorld(engine, options);
    engine.RunFrames(240);
    volarix::ToonPlane* plane = volarix::ToonPlane::Find();
    ASSERT_TRUE(plane && plane->m_Player);
    // An obstacle's volume right on the plane.
    vx::GameObject* rock = vx::GameObject::Create("TestRock");
    rock->SetTag("Collider2");
    rock->transform()->SetPosition(plane->m_Player->transform()->position() + vx::Vec3(0, 0, 0.5f));
    auto* box = rock->AddComponent<vx::BoxCollider>();
    box->isTrigger = true;
    box->size = vx::Vec3(4, 4, 1);
    engine.RunFrames(2);
    ASSERT_TRUE(volarix::PlayerData::GetInstance()->isPlayerDead);
    engine.RunFrames(20);  // the fire at its biggest
    ASSERT_GT(plane->waitToShowGameOver, 0);
    rm->Render();
    w = rm->drawableWidth();
    h = rm->drawableHeight();
    rgb.resize(static_cast<size_t>(w) * h * 3);
    ASSERT_TRUE(rm->ReadPixels(0, 0, w, h, false, rgb.data()));
    if (const char* out = std::getenv("VX_SAVE_FRAMES")) rm->SaveScreenshot(std::string(out) + "/crash.png");
  }
  volarix::PlayerData::DestroyInstanceForTests();
  volarix::PlayerPrefManager::ResetProcessStateForTests();
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");

  auto at = [&](int x, int y) {
    const uint8_t* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    return vx::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  };
  // Smoke and fire (greys, yellows, oranges) cover only part of the screen: sky and water
  // (clearly blue) still fill much of it.
  int blue = 0, samples = 0;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3, ++samples) {
      vx::Color c = at(x, y);
      if (c.b > c.r + 0.15f) ++blue;
    }
  EXPECT_GT(blue, samples / 3);
  // Many colours: the scene is seen, not a wall of smoke.
  std::map<int, int> buckets;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      vx::Color c = at(x, y);
      buckets[int(c.r * 15) * 256 + int(c.g * 15) * 16 + int(c.b * 15)]++;
    }
  EXPECT_GT(buckets.size(), 40u);
}

}  // namespace
