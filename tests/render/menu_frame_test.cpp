// The menus drawn for real (SDL's offscreen driver): the main screen and the game-over window
// at a desktop and a phone size, checked for a real picture and for text that stays on
// screen and inside its box; and the plane in use, turning live in each screen's plane box.
// VX_SAVE_FRAMES=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/record/PlayerData.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "tests/render/drawn_game.h"

namespace {

using volarix::GameSceneManager;
using volarix::MainScreenGUIHandler;
using volarix::PlayerData;

using Shot = vxtest::Frame;

// Boots the game from its splash at w x h, lets `show` bring up a screen, draws it and checks
// every label of the screen against its box and the screen.
void DrawMenu(int w, int h, const std::string& name, const std::function<void(vx::Engine&)>& show, Shot& shot) {
  vxtest::WithDrawnGame(w, h, volarix::GameStart::Splash, 90, [&](vx::Engine& engine, vx::RenderModule& rm) {
    ASSERT_TRUE(MainScreenGUIHandler::Instance);
    // A fresh record asks for a rating first; close it to see the screen itself.
    if (MainScreenGUIHandler::Instance->requestWindowActive())
      MainScreenGUIHandler::Instance->curUserRequestWindow->SetActive(false);
    show(engine);
    engine.RunFrames(3);
    ASSERT_TRUE(vxtest::ReadFrame(rm, shot, name));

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
  });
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

// The share of the widget's rectangle that the model drawn into it covers: the frame drawn
// with the view and again without it, compared pixel by pixel.
double ModelShare(vx::RenderModule& rm, vx::GameObject* view, Shot* with = nullptr) {
  Shot on, off;
  EXPECT_TRUE(vxtest::ReadFrame(rm, on));
  view->SetActive(false);
  EXPECT_TRUE(vxtest::ReadFrame(rm, off));
  view->SetActive(true);
  const vx::Rect r = view->GetComponent<vx::UIWidget>()->screenRect();
  int covered = 0, all = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++all) {
      vx::Color a = on.at(x, y), b = off.at(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f) ++covered;
    }
  if (with) *with = on;
  return all ? static_cast<double>(covered) / all : 0.0;
}

// How much of the rectangle changed between two frames.
double Changed(const Shot& a, const Shot& b, const vx::Rect& r) {
  int changed = 0, all = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++all) {
      vx::Color p = a.at(x, y), q = b.at(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f) ++changed;
    }
  return all ? static_cast<double>(changed) / all : 0.0;
}

vx::GameObject* Find(const char* name) {
  vx::Transform* t = GameSceneManager::Instance->sceneMainScreen->transform()->FindDescendant(name);
  return t ? t->gameObject() : nullptr;
}

// Exactly the model of `plane` (1 to 5) shows among `prefix`1 .. `prefix`5.
void ExpectOnlyModel(const std::string& prefix, int plane) {
  for (int i = 1; i <= 5; ++i) {
    vx::GameObject* m = Find((prefix + std::to_string(i)).c_str());
    ASSERT_TRUE(m) << prefix << i;
    EXPECT_EQ(m->activeInHierarchy(), i == plane) << prefix << i;
  }
}

TEST(MenuFrame, TheMainScreenAndGameOverShowThePlaneInUseTurningInTheirPlaneBox) {
  const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {2560, 1440}, {420, 700}};
  for (auto [w, h] : sizes) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(size);
    vxtest::WithDrawnGame(w, h, volarix::GameStart::Splash, 90, [&](vx::Engine& engine, vx::RenderModule& rm) {
      ASSERT_TRUE(MainScreenGUIHandler::Instance);
      if (MainScreenGUIHandler::Instance->requestWindowActive())
        MainScreenGUIHandler::Instance->curUserRequestWindow->SetActive(false);
      engine.RunFrames(3);
      vx::GameObject* view = Find("MainPlaneView");
      ASSERT_TRUE(view && view->activeInHierarchy());
      const vx::Rect box = view->GetComponent<vx::UIWidget>()->screenRect();
      ExpectOnlyModel("MainPlane", 1);
      Shot before, after;
      double share = ModelShare(rm, view, &before);
      EXPECT_GT(share, 0.05) << "no plane in the main screen's box";
      EXPECT_LT(share, 0.8);
      // A second and a half later it has turned a quarter round: much of the box differs.
      engine.RunFrames(90);
      ASSERT_TRUE(vxtest::ReadFrame(rm, after, "main_plane_" + size + ".png"));
      EXPECT_GT(Changed(before, after, box), 0.04) << "the plane stands still";

      // The menu makes another plane the one in use (an unlock does): the main screen
      // shows that plane at once.
      PlayerData* pd = PlayerData::GetInstance();
      pd->curPlaneType = PlayerData::Plane_5;
      engine.RunFrames(2);
      ExpectOnlyModel("MainPlane", 5);
      EXPECT_GT(ModelShare(rm, view), 0.05) << "no fifth plane in the box";

      // A run of the fourth plane ends: game over shows the plane flown, live.
      pd->curPlaneType = PlayerData::Plane_4;
      pd->updateCurrentPlane();
      ShowGameOver(engine);
      engine.RunFrames(3);
      vx::GameObject* overView = Find("GameOverPlaneView");
      ASSERT_TRUE(overView && overView->activeInHierarchy());
      ExpectOnlyModel("GameOverPlane", 4);
      Shot shown;
      share = ModelShare(rm, overView, &shown);
      EXPECT_GT(share, 0.05) << "no plane in the game-over box";
      EXPECT_LT(share, 0.8);
      engine.RunFrames(90);
      ASSERT_TRUE(vxtest::ReadFrame(rm, after, "game_over_plane_" + size + ".png"));
      EXPECT_GT(Changed(shown, after, overView->GetComponent<vx::UIWidget>()->screenRect()), 0.04);
      // The main window's stand is not drawn while it is hidden.
      EXPECT_FALSE(Find("MainPlaneView")->activeInHierarchy());
    });
    if (HasFatalFailure() || IsSkipped()) return;
  }
}

}  // namespace
