// The flight HUD as a player sees it at every window size and UI scale: FIRE and NITRO stay in
// the window, apart, and off the plane; the round badges stay round; the pause window stays in
// the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/renderer_component.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "tests/render/drawn_game.h"

namespace {

using vxtest::WithDrawnGame;

bool Overlap(const vx::Rect& a, const vx::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Str(const vx::Rect& r) {
  return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
         std::to_string(int(r.height)) + ")";
}

// The plane's model on the screen (y down): every drawn part's bounds, through the main camera.
vx::Rect PlaneOnScreen(const volarix::ToonPlane& plane, int screenH) {
  vx::Camera* cam = vx::Camera::main();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (vx::MeshRenderer* r : plane.m_Player->GetComponentsInChildren<vx::MeshRenderer>()) {
    const vx::Bounds b = r->bounds();
    for (int i = 0; i < 8; ++i) {
      const vx::Vec3 c(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z);
      const vx::Vec3 s = cam->WorldToScreenPoint(c);
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
      y0 = std::min(y0, screenH - s.y), y1 = std::max(y1, screenH - s.y);
    }
  }
  return vx::Rect{x0, y0, x1 - x0, y1 - y0};
}

vx::UIWidget* Shown(const char* name) {
  for (vx::UIWidget* w : vx::UISystem::Find()->WidgetsInOrder())
    if (w->gameObject()->name() == name) return w;
  return nullptr;
}

TEST(HudLayout, FireAndNitroKeepClearOfThePlaneAndEachOtherAtEverySizeAndScale) {
  struct Size {
    int w, h;
  } sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1440}, {420, 700}};
  for (const Size& sz : sizes) {
    SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
    WithDrawnGame(sz.w, sz.h, volarix::GameStart::Fly, 300, [&](vx::Engine& engine, vx::RenderModule&) {
      volarix::ToonPlane* plane = volarix::ToonPlane::Find();
      ASSERT_TRUE(plane && volarix::PlayerData::GetInstance()->mStartFly);
      const vx::Rect screen{0, 0, float(sz.w), float(sz.h)};
      std::vector<vx::UILabel*> captions;
      vx::GameObject* steer = plane->mTutorialTextSet[2].get();
      steer->SetActive(true);
      captions.push_back(steer->GetComponent<vx::UILabel>());
      vx::UIWidget* warning = nullptr;
      vx::Engine::Get().ForEachRoot([&](vx::GameObject* g) {
        if (vx::Transform* t = g->transform()->FindDescendant("CaptionLabel"))
          warning = t->gameObject()->GetComponent<vx::UILabel>();
      });
      ASSERT_TRUE(warning);
      // Shown by hand: the component that shows and times the warnings stands aside.
      warning->transform()->parent()->FindDescendant("Captions")->gameObject()->SetActive(false);
      warning->gameObject()->SetActive(true);
      static_cast<vx::UILabel*>(warning)->SetText("[Autopilot running out]");
      captions.push_back(static_cast<vx::UILabel*>(warning));
      for (float scale : {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f}) {
        SCOPED_TRACE("UI scale " + std::to_string(scale));
        vx::UISystem::SetUserScale(scale);
        engine.RunFrames(2);
        const vx::Rect planeBox = PlaneOnScreen(*plane, sz.h);
        ASSERT_GT(planeBox.width, sz.w * 0.1f) << "the plane is not on the screen";
        vx::UIWidget* fire = Shown("ShootButtonEnabled");
        vx::UIWidget* nitro = Shown("NitroxButtonDisabled");  // the template offers no nitro
        ASSERT_TRUE(fire && nitro);
        const vx::Rect f = fire->screenRect(), n = nitro->screenRect();
        for (const vx::Rect& b : {f, n}) {
          EXPECT_FALSE(Overlap(b, planeBox)) << Str(b) << " covers the plane " << Str(planeBox);
          EXPECT_GE(b.x, screen.x);
          EXPECT_GE(b.y, screen.y);
          EXPECT_LE(b.x + b.width, screen.width);
          EXPECT_LE(b.y + b.height, screen.height);
          EXPECT_NEAR(b.width, b.height, 0.5f) << "a round button";
        }
        EXPECT_FALSE(Overlap(f, n)) << "FIRE " << Str(f) << " on NITRO " << Str(n);
        // The captions sit between the two, or above them where there is no room between
        // (portrait): the tutorial's longest and a power-up's warning.
        {
          for (vx::UILabel* caption : captions) {
            SCOPED_TRACE(caption->text());
            ASSERT_TRUE(caption->gameObject()->activeInHierarchy());
            const vx::Rect c = caption->Fit().bounds;
            EXPECT_FALSE(Overlap(c, f)) << "caption " << Str(c) << " on FIRE " << Str(f);
            EXPECT_FALSE(Overlap(c, n)) << "caption " << Str(c) << " on NITRO " << Str(n);
            EXPECT_FALSE(Overlap(c, planeBox)) << "caption " << Str(c) << " on the plane " << Str(planeBox);
          }
        }
        if (scale > 1 && sz.w > sz.h) {  // a portrait window has no room to spare
          EXPECT_GT(f.width, fire->size.x * vx::UISystem::Scale() * 1.1f) << "FIRE did not grow";
        }
      }
      vx::UISystem::SetUserScale(1.0f);
    });
  }
}

// What the panels hand the renderer: a round badge or button keeps its corners at half its
// size at every UI scale (it used to keep the normal corners and turn into a rounded square).
TEST(HudLayout, RoundBadgesStayRoundAtEveryScale) {
  WithDrawnGame(1280, 720, volarix::GameStart::Fly, 60, [&](vx::Engine& engine, vx::RenderModule&) {
    for (float scale : {1.0f, 1.5f, 2.0f}) {
      SCOPED_TRACE(scale);
      vx::UISystem::SetUserScale(scale);
      engine.RunFrames(1);
      for (const char* name : {"CoinIcon", "ShootButtonEnabled", "PauseButton"}) {
        SCOPED_TRACE(name);
        vx::UIWidget* w = Shown(name);
        ASSERT_TRUE(w);
        vx::UIDrawList list;
        w->Emit(list);
        ASSERT_FALSE(list.items.empty());
        const vx::UIDrawItem& body = list.items.back();
        EXPECT_NEAR(body.radius * 2, body.rect.width, 1.0f);
        EXPECT_NEAR(body.rect.width, body.rect.height, 1.0f);
      }
    }
    vx::UISystem::SetUserScale(1.0f);
  });
}

// The pause window at 200 % stays inside the smallest windows, its buttons apart.
TEST(HudLayout, PauseWindowStaysInTheWindowAtDoubleSize) {
  for (auto [w, h] : {std::pair{800, 600}, std::pair{420, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    WithDrawnGame(w, h, volarix::GameStart::Fly, 240, [&](vx::Engine& engine, vx::RenderModule&) {
      vx::UISystem::SetUserScale(2.0f);
      vx::InputModule::Get()->script().PressKey(vx::KeyCode::Escape);
      engine.RunFrames(3);
      volarix::PlayerData* pd = volarix::PlayerData::GetInstance();
      ASSERT_TRUE(pd->gameIsPaused);
      for (const char* name : {"Panel", "Title", "ResumeButton", "HomeButton"}) {
        SCOPED_TRACE(name);
        vx::UIWidget* wd = Shown(name);
        ASSERT_TRUE(wd);
        const vx::Rect r = wd->screenRect();
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, float(w));
        EXPECT_LE(r.y + r.height, float(h));
      }
      EXPECT_FALSE(Overlap(Shown("ResumeButton")->screenRect(), Shown("HomeButton")->screenRect()));
      EXPECT_FALSE(Overlap(Shown("Title")->screenRect(), Shown("ResumeButton")->screenRect()));
      vx::UISystem::SetUserScale(1.0f);
    });
  }
}

}  // namespace
