// The game booted for real on a hidden offscreen window, for the tests that look at what a
// player sees: a seeded world of the given size, started the way a program start does, and
// the frame read back for checks. VX_SAVE_FRAMES=DIR keeps the pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/record/RecordStartup.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

// A frame read back from the window, y counted from the top.
struct Frame {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  vx::Color at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    return vx::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  }
  // How many colour buckets (16 levels a channel) a sparse grid of the frame touches: a flat
  // or washed-out picture has few.
  size_t Colours() const {
    std::map<int, int> buckets;
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 3) {
        vx::Color c = at(x, y);
        buckets[int(c.r * 15) * 256 + int(c.g * 15) * 16 + int(c.b * 15)]++;
      }
    return buckets.size();
  }
};

// Draws the current frame again (before any swap) and reads it; saved as `name` under
// VX_SAVE_FRAMES when that is set.
inline bool ReadFrame(vx::RenderModule& rm, Frame& frame, const std::string& name = "") {
  rm.Render();
  frame.w = rm.drawableWidth();
  frame.h = rm.drawableHeight();
  frame.rgb.resize(static_cast<size_t>(frame.w) * frame.h * 3);
  if (!rm.ReadPixels(0, 0, frame.w, frame.h, false, frame.rgb.data())) return false;
  if (const char* out = std::getenv("VX_SAVE_FRAMES"); out && !name.empty())
    rm.SaveScreenshot(std::string(out) + "/" + name);
  return true;
}

// An obstacle's volume just ahead of the flying plane: the next physics step crashes it.
inline vx::GameObject* ObstacleOnThePlane(const volarix::ToonPlane& plane) {
  vx::GameObject* rock = vx::GameObject::Create("TestRock");
  rock->SetTag("Collider2");
  rock->transform()->SetPosition(plane.m_Player->transform()->position() + vx::Vec3(0, 0, 0.5f));
  auto* box = rock->AddComponent<vx::BoxCollider>();
  box->isTrigger = true;
  box->size = vx::Vec3(4, 4, 1);
  return rock;
}

// A click in the middle of the object's widget through the UI's own hit-testing: pressed in
// one frame, released in the next.
inline void ClickWidget(vx::Engine& engine, vx::UISystem& ui, vx::GameObject* go) {
  ASSERT_TRUE(go && go->activeInHierarchy() && go->GetComponent<vx::UIWidget>()) << "no widget to click";
  const vx::Rect r = go->GetComponent<vx::UIWidget>()->screenRect();
  const vx::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
  ui.SetManualPointer(p, true);
  engine.RunFrame();
  ui.SetManualPointer(p, false);
  engine.RunFrame();
  ui.ClearManualPointer();
}

// Where a drawn game starts: one of the game's starts (a program start, a flight), or a scene
// by name (the developer scenes, a test scene), as --scene starts it.
struct DrawnStart {
  DrawnStart(volarix::GameStart s) : start(s) {}
  DrawnStart(const char* sceneName) : start(volarix::GameStart::Scene), scene(sceneName) {}
  volarix::GameStart start;
  std::string scene;
};

// Boots the game (seed 7) at w x h from `from`, runs `frames` frames, then `body`; the
// record, the process state and the save store are reset afterwards. Skips the test where no
// GL context can be made; `body` does not run then, nor when the scene does not load.
inline void WithDrawnGame(int w, int h, const DrawnStart& from, int frames,
                          const std::function<void(vx::Engine&, vx::RenderModule&)>& body) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  struct Reset {  // also when the test is skipped or fails on the way
    ~Reset() {
      volarix::PlayerData::DestroyInstanceForTests();
      volarix::PlayerPrefManager::ResetProcessStateForTests();
      vx::Prefs::Close();
      vx::Prefs::SetDataDirectory("");
    }
  } reset;
  vx::EngineConfig cfg;
  cfg.seed = 7;
  cfg.dataDir = dir.str();
  cfg.screenWidth = w;
  cfg.screenHeight = h;
  vx::Engine engine(cfg);
  vx::WindowOptions wo;
  wo.width = w;
  wo.height = h;
  wo.hidden = true;
  wo.vsync = false;
  volarix::WorldOptions options;
  options.devices.window = wo;
  volarix::World world = volarix::BuildWorld(engine, options);
  if (!world.ok) GTEST_SKIP() << "no GL context here: " << world.error;
  // The game's starts have the record before the splash, as a program start does; a scene of
  // its own starts without one. Then the game on these devices.
  if (from.start != volarix::GameStart::Scene) volarix::CreatePlayerRecordAndLaunchCounter();
  options.start = from.start;
  options.scene = from.scene;
  volarix::World started = volarix::BuildWorld(engine, options);
  ASSERT_TRUE(started.ok) << started.error;
  engine.RunFrames(frames);
  body(engine, *world.devices.window);
}

}  // namespace vxtest
