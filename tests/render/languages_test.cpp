// The menus drawn in every language the game has (SDL's offscreen driver on Mesa), at a desktop
// and a small window: the language changed in the running game as the settings window does,
// then the main screen, the hangar, every page of the settings window and the game-over
// window, each label's text inside its box and on screen, not squeezed unreadably small, and
// no character without a glyph. Pictures of the main screen and the settings window go to
// VX_SHOTS_DIR when it is set (docs/languages/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/i18n.h"
#include "engine/input/input_module.h"
#include "engine/render/render.h"
#include "engine/render/ui_font.h"
#include "engine/settings/apply.h"
#include "engine/settings/settings.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
#include "tests/render/drawn_game.h"
#include "tests/render/menu_fixture.h"

namespace {

using volarix::PlayerData;

using vxtest::Size;

// As the settings window's language row does it.
void SetLanguage(const char* code) {
  vx::Settings& s = vx::Settings::Current();
  std::string why;
  ASSERT_TRUE(s.Set("display.language", code, &why)) << why;
  vx::ApplyToDevices(s, "display.language", vx::RenderModule::Get(), vx::InputModule::Get());
}
// Every shown label of the window: its text in its box and on screen, at half its size or more,
// and clear of every other label's text.
void ExpectLabelsFit(vx::UISystem* ui, Size size, const char* what, vx::GameObject* window) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(window && window->activeInHierarchy());
  const float W = static_cast<float>(size.w), H = static_cast<float>(size.h);
  std::vector<std::pair<std::string, vx::Rect>> inks;
  int labels = 0;
  for (vx::UIWidget* wd : ui->WidgetsInOrder()) {
    auto* l = dynamic_cast<vx::UILabel*>(wd);
    if (!l || l->text().empty() || !l->gameObject()->activeInHierarchy()) continue;
    if (!l->transform()->IsChildOf(window->transform())) continue;
    ++labels;
    const vx::Rect box = l->screenRect(), ink = l->Fit().bounds;
    const std::string shown(l->shownText());
    SCOPED_TRACE(l->gameObject()->name() + " \"" + shown + "\"");
    const float e = 0.5f;
    EXPECT_TRUE(ink.x >= box.x - e && ink.y >= box.y - e && ink.x + ink.width <= box.x + box.width + e &&
                ink.y + ink.height <= box.y + box.height + e)
        << "spills out of its box";
    EXPECT_TRUE(ink.x >= -e && ink.y >= -e && ink.x + ink.width <= W + e && ink.y + ink.height <= H + e)
        << "off the screen";
    EXPECT_GE(l->Fit().fontPx, 0.5f * l->fontSize * vx::UISystem::Scale()) << "squeezed";
    // The letters' own height (the line box less the room above capitals and below descenders).
    const vx::Rect letters{ink.x, ink.y + ink.height * 0.2f, ink.width, ink.height * 0.6f};
    for (const auto& [other, r] : inks) {
      const float dx = std::min(letters.x + letters.width, r.x + r.width) - std::max(letters.x, r.x);
      const float dy = std::min(letters.y + letters.height, r.y + r.height) - std::max(letters.y, r.y);
      EXPECT_FALSE(dx > 1 && dy > 1) << "runs into \"" << other << "\"";
    }
    inks.emplace_back(shown, letters);
  }
  EXPECT_GT(labels, 2);
}

class Languages : public vxtest::MenuFixture {
 protected:
  void TearDown() override {
    SetLanguage("en");
    MenuFixture::TearDown();
  }
  void Back() {
    input->script().PressKey(vx::KeyCode::Escape);
    engine->RunFrames(2);
  }

  void ExpectTextFits(const char* what, vx::GameObject* window) { ExpectLabelsFit(ui, GetParam(), what, window); }
  void Shot(const std::string& name) {
    const char* out = std::getenv("VX_SHOTS_DIR");
    if (!out) return;
    std::filesystem::create_directories(out);
    EXPECT_TRUE(rm->SaveScreenshot(std::string(out) + "/" + name + "_" + std::to_string(GetParam().w) + "x" +
                                   std::to_string(GetParam().h) + ".png"));
  }
};

TEST_P(Languages, EveryScreenFitsItsTextWithEveryGlyph) {
  vx::UIFont::ClearMissing();
  for (const vx::i18n::Language& lang : vx::i18n::Languages()) {
    SCOPED_TRACE(lang.code);
    SetLanguage(lang.code);
    ASSERT_EQ(vx::i18n::Current(), lang.code);
    engine->RunFrames(2);
    ExpectTextFits("main screen", Named("MainWindow"));
    Shot(std::string("main_") + lang.code);
    if (std::string_view(lang.code) != "en") {
      EXPECT_NE(vx::Tr("FLY"), "FLY");
    }

    Click(Named("MainWindow")->transform()->FindDescendant("MenuButton")->gameObject());
    engine->RunFrames(2);
    ExpectTextFits("hangar", Named("MenuWindow"));
    Click(Named("StatsButton"));
    engine->RunFrames(2);
    ExpectTextFits("stats", Named("StatsWindow"));
    Click(Named("StatsWindow")->transform()->FindDescendant("Cancel Button")->gameObject());
    Click(Named("SettingsButton"));
    engine->RunFrames(2);
    for (const char* tab : {"SoundTab", "ScreenTab", "KeysTab", "MoreTab"}) {
      Click(Named(tab));
      engine->RunFrames(2);
      ExpectTextFits(tab, Named("SettingsWindow"));
      if (std::string_view(tab) == "ScreenTab") Shot(std::string("settings_") + lang.code);
    }
    Click(Named("SoundTab"));
    Back();  // the settings window
    Back();  // the hangar
    EXPECT_EQ(vx::UIFont::MissingGlyphs(), std::vector<char32_t>{});
  }
  // A run ended: the game-over window over the main screen, in each language in turn.
  SetLanguage("en");
  volarix::GameSceneManager::Instance->StartGameFly();
  engine->RunFrames(5);
  PlayerData* pd = PlayerData::GetInstance();
  pd->curScore = {1234, 56, 7, 2};
  pd->updateScores();
  pd->showGameScore = true;
  volarix::GameSceneManager::Instance->ShowMainScreen();
  engine->RunFrames(3);
  for (const vx::i18n::Language& lang : vx::i18n::Languages()) {
    SCOPED_TRACE(lang.code);
    SetLanguage(lang.code);
    engine->RunFrames(2);
    ExpectTextFits("game over", Named("GameOverWindow"));
    Shot(std::string("game_over_") + lang.code);
  }
  EXPECT_EQ(vx::UIFont::MissingGlyphs(), std::vector<char32_t>{});
}

// In flight: the HUD (never mirrored: it is about the world, not reading) and the pause window,
// in every language.
class FlightLanguages : public ::testing::TestWithParam<Size> {
 protected:
  void TearDown() override { SetLanguage("en"); }
};

TEST_P(FlightLanguages, TheFlightViewAndThePauseWindowInEveryLanguage) {
  const Size size = GetParam();
  vxtest::WithDrawnGame(size.w, size.h, volarix::GameStart::Fly, 240, [&](vx::Engine& e, vx::RenderModule& rm) {
    vx::UISystem* flightUi = vx::UISystem::Find();
    ASSERT_TRUE(flightUi);
    auto find = [](const char* name) -> vx::GameObject* {
      for (vx::UIWidget* w : vx::UISystem::Find()->WidgetsInOrder())
        if (w->gameObject()->name() == name) return w->gameObject();
      return nullptr;
    };
    vx::GameObject* hud = find("PauseButton");
    ASSERT_TRUE(hud);
    const vx::Rect pauseButton = hud->GetComponent<vx::UIWidget>()->screenRect();
    vx::InputModule::Get()->script().PressKey(vx::KeyCode::Escape);
    e.RunFrames(3);
    vx::UIFont::ClearMissing();
    for (const vx::i18n::Language& lang : vx::i18n::Languages()) {
      SCOPED_TRACE(lang.code);
      SetLanguage(lang.code);
      e.RunFrames(2);
      vx::GameObject* pause = find("PauseWindow");
      ASSERT_TRUE(pause && pause->activeInHierarchy());
      ExpectLabelsFit(flightUi, size, "pause window", pause);
      const vx::Rect now = hud->GetComponent<vx::UIWidget>()->screenRect();
      EXPECT_FLOAT_EQ(now.x, pauseButton.x) << "the flight view moved";
      if (const char* out = std::getenv("VX_SHOTS_DIR")) {
        EXPECT_TRUE(rm.SaveScreenshot(std::string(out) + "/pause_" + lang.code + "_" + std::to_string(size.w) + "x" +
                                      std::to_string(size.h) + ".png"));
      }
    }
    EXPECT_EQ(vx::UIFont::MissingGlyphs(), std::vector<char32_t>{});
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, Languages, ::testing::Values(Size{1280, 720}, Size{800, 600}), vxtest::SizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, FlightLanguages, ::testing::Values(Size{1280, 720}, Size{800, 600}), vxtest::SizeName);

}  // namespace
