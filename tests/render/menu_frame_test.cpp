// The menus drawn for real (SDL's offscreen driver): the main screen and the game-over window
// at a desktop and a phone size, checked for a real picture and for text that stays on
// screen and inside its box. VX_SAVE_FRAMES=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/render/ui_draw_list.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/record/RecordStartup.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "tests/store/temp_dir.h"

namespace {

using volarix::GameSceneManager;
using volarix::MainScreenGUIHandler;
using volarix::PlayerData;

struct Shot {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  vx::Color at(int x, int y) const {  // y from the top
    const uint8_t* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
    return vx::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  }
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

// Boots the game from its splash at w x h, lets `show` bring up a screen, draws it and checks
// every label of the screen against its box and the screen.
void DrawMenu(int w, int h, const std::string& name, const std::function<void(vx::Engine&)>& show, Shot& shot) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  vxtest::TempDir dir;
  vx::Prefs::SetDataDirectory(dir.str());
  {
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
    vx::RenderModule* rm = world.devices.window;
    volarix::CreatePlayerRecordAndLaunchCounter();
    options.start = volarix::GameStart::Splash;
    volarix::BuildWorld(engine, options);
    engine.RunFrames(90);
    ASSERT_TRUE(MainScreenGUIHandler::Instance);
    // A fresh record asks for a rating first; close it to see the screen itself.
    if (MainScreenGUIHandler::Instance->requestWindowActive())
      MainScreenGUIHandler::Instance->curUserRequestWindow->SetActive(false);
    show(engine);
    engine.RunFrames(3);
    rm->Render();
    shot.w = rm->drawableWidth();
    shot.h = rm->drawableHeight();
    shot.rgb.resize(static_cast<size_t>(shot.w) * shot.h * 3);
    ASSERT_TRUE(rm->ReadPixels(0, 0, shot.w, shot.h, false, shot.rgb.data()));
    if (const char* out = std::getenv("VX_SAVE_FRAMES")) rm->SaveScreenshot(std::string(out) + "/" + name);

    vx::UISystem* ui = vx::UISystem::Find();
    ASSERT_TRUE(ui);
    int labels = 0;
    for (vx::UIWidget* wd : ui->WidgetsInOrder()) {
      auto* l = dynamic_cast<vx::UILabel*>(wd);
      if (!l || l->text().empty() || !l->gameObject()->activeInHierarchy()) continue;
      ++labels;
      const vx::Rect box = l->screenRect(), ink = l->Fit().bounds;
      SCOPED_TRACE(l->gameObject()->name() + " '" + l->text() + "'");
      EXPECT_GE(ink.x, box.x - 0.5f);
      EXPECT_GE(ink.y, box.y - 0.5f);
      EXPECT_LE(ink.x + ink.width, box.x + box.width + 0.5f);
      EXPECT_LE(ink.y + ink.height, box.y + box.height + 0.5f);
      EXPECT_GE(ink.x, -0.5f);
      EXPECT_GE(ink.y, -0.5f);
      EXPECT_LE(ink.x + ink.width, w + 0.5f);
      EXPECT_LE(ink.y + ink.height, h + 0.5f);
    }
    EXPECT_GT(labels, 3);
    // What is drawn is what was laid out: every text item of the list lies on screen.
    vx::UIDrawList list;
    ui->BuildDrawList(list);
    int texts = 0;
    for (const vx::UIDrawItem& item : list.items) {
      if (item.kind != vx::UIDrawItem::Kind::Text) continue;
      ++texts;
      EXPECT_GE(item.rect.x, -0.5f);
      EXPECT_GE(item.rect.y, -0.5f);
      EXPECT_LE(item.rect.x + item.rect.width, w + 0.5f);
      EXPECT_LE(item.rect.y + item.rect.height, h + 0.5f);
    }
    EXPECT_GT(texts, 3);
  }
  PlayerData::DestroyInstanceForTests();
  volarix::PlayerPrefManager::ResetProcessStateForTests();
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");
}

void ShowGameOver(vx::Engine& engine) {
  GameSceneManager::Instance->StartGameFly();
  engine.RunFrames(5);
  PlayerData* pd = PlayerData::GetInstance();
  pd->curScore = {1234, 56, 7, 2};
  pd->updateScores();
  pd->showGameScore = true;
  GameSceneManager::Instance->ShowMainScreen();
}

TEST(MenuFrame, MainScreenAndGameOverAreRealPicturesWithTheirTextInBounds) {
  const std::pair<int, int> sizes[] = {{800, 600}, {420, 700}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    Shot main, over;
    DrawMenu(w, h, "main_screen_" + size + ".png", [](vx::Engine&) {}, main);
    if (HasFatalFailure() || IsSkipped()) return;
    DrawMenu(w, h, "game_over_" + size + ".png", ShowGameOver, over);
    if (HasFatalFailure()) return;
    // Backdrop, panels, outlines, text and the plane model: many colours, not a flat frame.
    EXPECT_GT(main.Colours(), 40u);
    EXPECT_GT(over.Colours(), 40u);
    // The two screens differ: the game-over panel covers the middle of the main screen.
    int differ = 0, samples = 0;
    for (int y = over.h / 4; y < 3 * over.h / 4; y += 4)
      for (int x = over.w / 4; x < 3 * over.w / 4; x += 4, ++samples) {
        vx::Color a = main.at(x, y), b = over.at(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f) ++differ;
      }
    EXPECT_GT(differ, samples / 4);
  }
}

}  // namespace
