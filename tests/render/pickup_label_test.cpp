// The names of the power-ups seen in flight: a pickup in the plane's lane shows its word centred
// over it and on the screen. (Under the badge, the name of a pickup coming straight on lay
// across the plane's tail.)
#include <gtest/gtest.h>

#include "engine/data/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_world_label.h"
#include "game/flight/ToonPlane.h"
#include "tests/render/drawn_game.h"

namespace {

TEST(PickupLabels, APowerUpAheadShowsItsNameOverIt) {
  struct Size {
    int w, h;
    float uiScale;
  };
  for (Size size : {Size{1280, 720, 1.0f}, Size{800, 600, 1.0f}, Size{420, 700, 1.0f}, Size{1280, 720, 2.0f}}) {
    const std::string what =
        std::to_string(size.w) + "x" + std::to_string(size.h) + "-ui" + std::to_string(int(size.uiScale * 100));
    SCOPED_TRACE(what);
    vxtest::WithDrawnGame(size.w, size.h, volarix::GameStart::Fly, 240, [&](vx::Engine& engine, vx::RenderModule& rm) {
      volarix::ToonPlane* plane = volarix::ToonPlane::Find();
      ASSERT_TRUE(plane && plane->m_Player);
      vx::UISystem::SetUserScale(size.uiScale);
      for (const char* kind : {"shield", "magnet", "nitro", "autopilot", "flybonus"}) {
        SCOPED_TRACE(kind);
        vx::GameObject* t = vx::Resources::Load(std::string("course_common/pickup_") + kind);
        ASSERT_TRUE(t) << vx::Resources::LastError();
        vx::GameObject* p = vx::Instantiate(t);
        p->SetActive(true);
        for (float ahead : {90.0f, 45.0f}) {
          // In the plane's lane at its height: what the plane flies into.
          p->transform()->SetPosition(plane->m_Player->transform()->position() + vx::Vec3(0, 0, ahead));
          engine.RunFrames(1);
          vx::Camera* cam = vx::Camera::main();
          auto* label = p->GetComponentInChildren<vx::UIWorldLabel>();
          ASSERT_TRUE(cam && label);
          vxtest::Frame f;
          ASSERT_TRUE(vxtest::ReadFrame(rm, f, "pickup-" + std::string(kind) + "-" + what + ".png"));
          const vx::Vec3 badge = cam->WorldToScreenPoint(p->transform()->position());
          const vx::UILabel::Fitted& fit = label->Fit();
          const vx::Rect& ink = fit.bounds;
          ASSERT_GT(ink.width, 0) << "no name drawn";
          // Screen y grows downwards here, upwards in the camera's screen points.
          EXPECT_NEAR(ink.x + ink.width / 2, badge.x, 2.0f) << "not centred on its pickup";
          EXPECT_LT(ink.y + ink.height, size.h - badge.y) << "not over its pickup";
          EXPECT_GE(ink.x, 0);
          EXPECT_GE(ink.y, 0);
          EXPECT_LE(ink.x + ink.width, size.w);
          EXPECT_GT(fit.fontPx, 10.0f) << "too small to read";
        }
        vx::Destroy(p);
      }
      vx::UISystem::SetUserScale(1.0f);
    });
  }
}

}  // namespace
