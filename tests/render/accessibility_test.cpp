// The accessibility settings seen on screen: a UI scale of 200 % keeps every text inside its
// box and on the screen; reduced motion takes the flash out of the crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "tests/render/drawn_game.h"

namespace {

using vxtest::WithDrawnGame;

void Save(vx::RenderModule& rm, const std::string& name) {
  vxtest::Frame unused;
  if (std::getenv("VX_SAVE_FRAMES")) vxtest::ReadFrame(rm, unused, name);
}

struct TextBox {
  std::string text;
  vx::Rect box;    // the label's rectangle
  vx::Rect drawn;  // where its letters go (outline included)
  float size;      // the font size drawn, in pixels
};

// The labels the player sees, as laid out: those drawn after the last window laid over the
// whole screen (the HUD under the pause window is meant to be covered).
std::vector<TextBox> Texts() {
  std::vector<TextBox> out;
  const float sw = static_cast<float>(vx::Engine::Get().screenWidth()),
              sh = static_cast<float>(vx::Engine::Get().screenHeight());
  for (vx::UIWidget* w : vx::UISystem::Find()->WidgetsInOrder()) {
    const vx::Rect r = w->screenRect();
    if (dynamic_cast<vx::UISprite*>(w) && r.x <= 0 && r.y <= 0 && r.width >= sw && r.height >= sh && w->color.a > 0.3f)
      out.clear();
    auto* label = dynamic_cast<vx::UILabel*>(w);
    if (!label || label->text().empty()) continue;
    const vx::UILabel::Fitted& f = label->Fit();
    out.push_back({label->text(), r, f.bounds, f.fontPx});
  }
  return out;
}

TEST(Accessibility, AtUiScale200EveryTextStaysInItsBoxAndOnScreen) {
  struct Case {
    const char* what;
    int w, h;
    volarix::GameStart start;
    int frames;
    bool pause;
    float minGrowth;  // of the largest text: a window that already fills the screen cannot grow
  };
  const Case cases[] = {
      {"flight HUD 1280x720", 1280, 720, volarix::GameStart::Fly, 240, false, 1.5f},
      {"flight HUD 800x600", 800, 600, volarix::GameStart::Fly, 240, false, 1.5f},
      {"pause window 1280x720", 1280, 720, volarix::GameStart::Fly, 240, true, 1.5f},
      {"main screen with its first window 1280x720", 1280, 720, volarix::GameStart::Splash, 200, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithDrawnGame(c.w, c.h, c.start, c.frames, [&](vx::Engine& engine, vx::RenderModule& rm) {
      if (c.pause) {
        vx::InputModule::Get()->script().PressKey(vx::KeyCode::Escape);
        engine.RunFrames(3);
      }
      std::vector<TextBox> normal = Texts();
      vx::UISystem::SetUserScale(2.0f);
      engine.RunFrames(2);
      std::vector<TextBox> big = Texts();
      Save(rm, std::string("ui200-") + std::to_string(c.w) + (c.pause ? "-pause" : "") +
                   (c.start == volarix::GameStart::Splash ? "-title" : "") + ".png");
      vx::UISystem::SetUserScale(1.0f);
      ASSERT_FALSE(big.empty());
      ASSERT_EQ(big.size(), normal.size());
      float grew = 0;
      for (size_t i = 0; i < big.size(); ++i) {
        const TextBox& t = big[i];
        SCOPED_TRACE(t.text);
        const vx::Rect &d = t.drawn, &b = t.box;
        EXPECT_GE(d.x, -0.5f);
        EXPECT_GE(d.y, -0.5f);
        EXPECT_LE(d.x + d.width, c.w + 0.5f);
        EXPECT_LE(d.y + d.height, c.h + 0.5f);
        EXPECT_GE(d.x, b.x - 1.0f) << "the text leaves its box";
        EXPECT_LE(d.x + d.width, b.x + b.width + 1.0f) << "the text leaves its box";
        EXPECT_GE(d.y, b.y - 1.0f) << "the text leaves its box";
        EXPECT_LE(d.y + d.height, b.y + b.height + 1.0f) << "the text leaves its box";
        grew = std::max(grew, t.size / normal[i].size);
      }
      // Nor do two texts cover each other.
      for (size_t i = 0; i < big.size(); ++i)
        for (size_t j = i + 1; j < big.size(); ++j) {
          const vx::Rect &a = big[i].drawn, &b = big[j].drawn;
          const bool apart = a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                             a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
          EXPECT_TRUE(apart) << "'" << big[i].text << "' covers '" << big[j].text << "'";
        }
      EXPECT_GE(grew, c.minGrowth) << "the UI did not grow";
    });
  }
}

// The frame's mean brightness (0..1) and how much brighter than `base` it is, on average.
double Brightness(vx::RenderModule& rm) {
  rm.Render();
  const int w = rm.drawableWidth(), h = rm.drawableHeight();
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  EXPECT_TRUE(rm.ReadPixels(0, 0, w, h, false, rgb.data()));
  double sum = 0;
  for (uint8_t v : rgb) sum += v;
  return sum / (255.0 * rgb.size());
}

// The brightest of the first frames after a crash, less the frame before it.
double CrashFlash(bool reducedMotion) {
  double flash = 0;
  vx::ParticleSystem::reducedMotion = reducedMotion;
  WithDrawnGame(480, 270, volarix::GameStart::Fly, 240, [&](vx::Engine& engine, vx::RenderModule& rm) {
    volarix::ToonPlane* plane = volarix::ToonPlane::Find();
    ASSERT_NE(plane, nullptr);
    const double before = Brightness(rm);
    vxtest::ObstacleOnThePlane(*plane);
    for (int i = 0; i < 12; ++i) {
      engine.RunFrame();
      flash = std::max(flash, Brightness(rm) - before);
      if (i == 3) Save(rm, reducedMotion ? "crash-reduced.png" : "crash-default.png");
    }
    EXPECT_TRUE(volarix::PlayerData::GetInstance()->isPlayerDead);
  });
  vx::ParticleSystem::reducedMotion = false;
  return flash;
}

TEST(Accessibility, ReducedMotionTakesTheFlashOutOfTheCrash) {
  const double normal = CrashFlash(false), reduced = CrashFlash(true);
  std::printf("crash flash: %.4f by default, %.4f with reduced motion\n", normal, reduced);
  // The stated bound: with reduced motion the crash frames are at most 0.02 (2 % of full white,
  // on average over the picture) brighter than the frame before it.
  EXPECT_LT(reduced, 0.02);
  EXPECT_GT(normal, reduced + 0.01) << "the default crash should flash";
}

}  // namespace
