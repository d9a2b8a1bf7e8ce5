// The plane menu and its windows drawn for real (SDL's offscreen driver on Mesa) at the
// desktop sizes and in a phone-shaped portrait window: every widget inside the screen and
// inside its window's panel, the plane's model drawn in the view, and a picture of each
// screen written for people to look at (VX_SHOTS_DIR, else the test's temporary folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/screens/GameSceneManager.h"
#include "engine/input/input_module.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "game/screens/MenuUIHandler.h"
#include "tests/render/drawn_game.h"
#include "tests/render/menu_fixture.h"
#include "tests/store/temp_dir.h"

namespace {

using volarix::PlayerData;

using vxtest::Size;

class MenuPictures : public vxtest::MenuFixture {
 protected:
  volarix::MenuUIHandler* menu = nullptr;

  void SetUp() override {
    MenuFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Click(root->transform()->FindDescendant("MainWindow")->FindDescendant("MenuButton")->gameObject());
    vx::Transform* t = root->transform()->FindDescendant("MenuWindow");
    ASSERT_TRUE(t && t->gameObject()->activeInHierarchy());
    menu = t->gameObject()->GetComponent<volarix::MenuUIHandler>();
    engine->RunFrames(3);
  }

  // Every active widget of `window` lies on the screen and inside the window's panel (the
  // first widget below the window with a size of its own), labels included.
  void ExpectInBounds(const char* window) {
    vx::GameObject* w = Named(window);
    ASSERT_TRUE(w && w->activeInHierarchy()) << window;
    vx::Rect screen{0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
    vx::Transform* panelT =
        w->transform()->FindDescendant(std::string(window) == "MenuWindow" ? "PlanePanel" : "Panel");
    ASSERT_TRUE(panelT);
    vx::Rect panel = panelT->gameObject()->GetComponent<vx::UIWidget>()->screenRect();
    auto inside = [](const vx::Rect& in, const vx::Rect& out) {
      const float e = 0.5f;
      return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
             in.y + in.height <= out.y + out.height + e;
    };
    EXPECT_TRUE(inside(panel, screen)) << window << " panel off the screen";
    for (vx::UIWidget* wd : ui->WidgetsInOrder()) {
      if (!wd->transform()->IsChildOf(panelT) || wd->transform() == panelT) continue;
      EXPECT_TRUE(inside(wd->screenRect(), panel)) << window << ": " << wd->gameObject()->name();
      // Text stays in its box, and at no less than three quarters of its size.
      if (auto* l = dynamic_cast<vx::UILabel*>(wd); l && !l->text().empty()) {
        const vx::UILabel::Fitted& f = l->Fit();
        EXPECT_TRUE(inside(f.bounds, l->screenRect())) << window << ": \"" << l->text() << "\" spills out";
        EXPECT_GE(f.fontPx, 0.75f * l->fontSize * vx::UISystem::Scale())
            << window << ": \"" << l->text() << "\" squeezed";
      }
    }
  }

  std::string Shot(const std::string& name) {
    const char* out = std::getenv("VX_SHOTS_DIR");
    std::string folder = out ? out : dir.str();
    std::filesystem::create_directories(folder);
    std::string path =
        folder + "/" + name + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png";
    EXPECT_TRUE(rm->SaveScreenshot(path));
    return path;
  }
  // The share of the rectangle's pixels (screen, top-left origin) that differ from its backdrop.
  double DrawnShare(const vx::Rect& r) {
    int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y), w = static_cast<int>(r.width),
        h = static_cast<int>(r.height);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
    int H = rm->drawableHeight();
    EXPECT_TRUE(rm->ReadPixels(x0, H - y0 - h, w, h, false, px.data()));
    // The sky behind the model, at the middle of the view's top edge (rows are bottom first).
    const uint8_t* bg = &px[(static_cast<size_t>(h - 1 - h / 16) * w + w / 2) * 3];
    size_t differ = 0;
    for (size_t i = 0; i < px.size(); i += 3)
      if (std::abs(px[i] - bg[0]) + std::abs(px[i + 1] - bg[1]) + std::abs(px[i + 2] - bg[2]) > 60) ++differ;
    return static_cast<double>(differ) / (w * h);
  }
};

TEST_P(MenuPictures, EachWindowFitsTheScreenAndThePlaneIsDrawnLive) {
  ExpectInBounds("MenuWindow");
  // The second plane (unlocked) stands still on the stand: its model fills part of the view.
  Click(Named("LeftButton"));
  engine->RunFrames(2);
  vx::Rect view = Named("PlaneView")->GetComponent<vx::UIWidget>()->screenRect();
  double share = DrawnShare(view);
  EXPECT_GT(share, 0.02) << "no plane in the view";
  EXPECT_LT(share, 0.9);
  Shot("menu");
  Click(Named("RightButton"));
  Click(Named("RightButton"));  // Lead Boltz: locked
  engine->RunFrames(2);
  EXPECT_TRUE(Named("LockImage")->activeInHierarchy());
  Shot("menu_locked");

  Click(Named("UnlockPlane5Button"));
  engine->RunFrames(2);
  ExpectInBounds("NotEnoughCoinsWindow");
  Shot("not_enough_coins");
  Click(Named("NotEnoughCoinsWindow")->transform()->FindDescendant("Cancel Button")->gameObject());

  Click(Named("SettingsButton"));
  engine->RunFrames(2);
  ExpectInBounds("SettingsWindow");
  Shot("settings");
  // Each page of the settings window, and a key row waiting for its new key.
  for (const char* tab : {"ScreenTab", "KeysTab", "MoreTab"}) {
    SCOPED_TRACE(tab);
    Click(Named(tab));
    engine->RunFrames(2);
    ExpectInBounds("SettingsWindow");
    Shot(std::string("settings_") + tab);
  }
  // At the largest UI scale every page still fits, its text in its boxes.
  vx::UISystem::SetUserScale(2.0f);
  for (const char* tab : {"SoundTab", "ScreenTab", "KeysTab", "MoreTab"}) {
    SCOPED_TRACE(std::string(tab) + " at UI scale 200 %");
    Click(Named(tab));
    engine->RunFrames(2);
    ExpectInBounds("SettingsWindow");
    Shot(std::string("settings_ui200_") + tab);
  }
  vx::UISystem::SetUserScale(1.0f);
  Click(Named("KeysTab"));
  Click(Named("ClimbKeys")->transform()->FindDescendant("Key1")->gameObject());
  engine->RunFrames(2);
  ASSERT_TRUE(Named("ClimbKeys")->transform()->FindDescendant("Prompt")->gameObject()->activeInHierarchy());
  ExpectInBounds("SettingsWindow");
  Shot("settings_press_a_key");
  Click(Named("SettingsWindow")->transform()->FindDescendant("Cancel Button")->gameObject());

  Click(Named("StatsButton"));
  engine->RunFrames(2);
  ExpectInBounds("StatsWindow");
  Shot("stats");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuPictures,
                         ::testing::Values(Size{800, 600}, Size{1280, 720}, Size{2560, 1440}, Size{420, 700}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
