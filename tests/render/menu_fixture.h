// The game booted to its main screen in a real (hidden) window of a given size, with a record
// that has coins, a best run and the second plane: the drawing tests of the menus start here.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

struct Size {
  int w, h;
};

inline std::string SizeName(const ::testing::TestParamInfo<Size>& i) {
  return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}

class MenuFixture : public ::testing::TestWithParam<Size> {
 protected:
  TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  vx::RenderModule* rm = nullptr;
  vx::UISystem* ui = nullptr;
  vx::InputModule* input = nullptr;
  vx::GameObject* root = nullptr;  // the main screen's root (its windows hang below)

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    vx::Prefs::SetDataDirectory(dir.str());
    const Size s = GetParam();
    vx::EngineConfig cfg;
    cfg.headless = true;  // the fixed step; the window still draws
    cfg.screenWidth = s.w;
    cfg.screenHeight = s.h;
    engine = std::make_unique<vx::Engine>(cfg);
    volarix::WorldOptions o;
    o.devices.audio = vx::AudioMode::Silent;
    vx::WindowOptions w;
    w.width = s.w;
    w.height = s.h;
    w.hidden = true;
    w.vsync = false;
    o.devices.window = w;
    volarix::World world = volarix::BuildWorld(*engine, o);
    if (!world.ok || !world.devices.window) GTEST_SKIP() << "no GL context here: " << world.error;
    rm = world.devices.window;
    ui = world.devices.ui;
    input = world.devices.input;
    volarix::PlayerData* pd = volarix::PlayerData::GetInstance();
    pd->totalScore = {123456, 9876, 7350, 42};
    pd->highScore = {24680, 1357, 212, 9};
    pd->plane2_Unlocked = 1;
    pd->SetTotalCoin(pd->totalScore);
    pd->SetHighScore(pd->highScore);
    pd->updatePlaneUnlockStates();
    o.start = volarix::GameStart::Splash;
    volarix::BuildWorld(*engine, o);
    engine->RunFor(1.2f);
    engine->RunFrames(2);
    ASSERT_TRUE(volarix::GameSceneManager::Instance);
    root = volarix::GameSceneManager::Instance->sceneMainScreen.get();
    // A rating prompt the main screen may open at start.
    if (volarix::MainScreenGUIHandler::Instance->requestWindowActive()) {
      input->script().PressKey(vx::KeyCode::Escape);
      engine->RunFrame();
    }
  }
  void TearDown() override {
    engine.reset();
    volarix::PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  vx::GameObject* Named(const char* name) {
    vx::Transform* t = root->transform()->FindDescendant(name);
    return t ? t->gameObject() : nullptr;
  }
  // A click at the middle of the widget, as a mouse gives it.
  void Click(vx::GameObject* go) {
    ASSERT_TRUE(go);
    vx::Rect r = go->GetComponent<vx::UIWidget>()->screenRect();
    vx::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
    ui->SetManualPointer(p, true);
    engine->RunFrame();
    ui->SetManualPointer(p, false);
    engine->RunFrame();
    ui->ClearManualPointer();
  }
};

}  // namespace vxtest
