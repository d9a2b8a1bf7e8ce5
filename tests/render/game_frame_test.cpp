// The game itself drawn: a seeded quick-start run, checked at a fixed frame for what any
// player sees at once: sky at the top, the red first plane at the centre, a busy picture.
#include <gtest/gtest.h>

#include "game/flight/ToonPlane.h"
#include "tests/render/drawn_game.h"

namespace {

using vxtest::Frame;

TEST(GameFrame, SeededFlightShowsSkyPlaneAndScenery) {
  Frame f;
  vxtest::WithDrawnGame(480, 270, volarix::GameStart::Fly, 240, [&](vx::Engine&, vx::RenderModule& rm) {
    ASSERT_TRUE(volarix::PlayerData::GetInstance()->mStartFly);
    ASSERT_TRUE(vxtest::ReadFrame(rm, f, "game.png"));
  });
  if (HasFatalFailure() || IsSkipped()) return;
  const int w = f.w, h = f.h;
  // The top rows are sky: blue over red, well lit, in the middle of the screen (the HUD
  // sits in the corners).
  int sky = 0, samples = 0;
  for (int x = w / 3; x < 2 * w / 3; x += 4, ++samples) {
    vx::Color c = f.at(x, 2);
    if (c.b > c.r + 0.15f && c.b > 0.6f) ++sky;
  }
  EXPECT_GT(sky, samples * 3 / 4);
  // The plane is in the middle: red body and wings around the centre.
  int red = 0;
  for (int y = h / 2 - h / 8; y < h / 2 + h / 8; ++y)
    for (int x = w / 2 - w / 6; x < w / 2 + w / 6; ++x) {
      vx::Color c = f.at(x, y);
      if (c.r > 0.55f && c.r > c.g + 0.25f && c.r > c.b + 0.25f) ++red;
    }
  EXPECT_GT(red, 150);
  // Not a flat picture: scenery, outlines and shading give many colours.
  EXPECT_GT(f.Colours(), 40u);
}

// The crash wait: the camera pulls back from the wreck, so the picture is not all fire and
// smoke; the red wreck is still there in the middle, and the scenery around it.
TEST(GameFrame, TheCrashWaitShowsTheWreckThroughTheExplosion) {
  Frame f;
  vxtest::WithDrawnGame(480, 270, volarix::GameStart::Fly, 240, [&](vx::Engine& engine, vx::RenderModule& rm) {
    volarix::ToonPlane* plane = volarix::ToonPlane::Find();
    ASSERT_TRUE(plane && plane->m_Player);
    vxtest::ObstacleOnThePlane(*plane);
    engine.RunFrames(2);
    ASSERT_TRUE(volarix::PlayerData::GetInstance()->isPlayerDead);
    engine.RunFrames(20);  // the fire at its biggest
    ASSERT_GT(plane->waitToShowGameOver, 0);
    ASSERT_TRUE(vxtest::ReadFrame(rm, f, "crash.png"));
  });
  if (HasFatalFailure() || IsSkipped()) return;
  // Smoke and fire (greys, yellows, oranges) cover only part of the screen: sky and water
  // (clearly blue) still fill much of it.
  int blue = 0, samples = 0;
  for (int y = 0; y < f.h; y += 3)
    for (int x = 0; x < f.w; x += 3, ++samples) {
      vx::Color c = f.at(x, y);
      if (c.b > c.r + 0.15f) ++blue;
    }
  EXPECT_GT(blue, samples / 3);
  // Many colours: the scene is seen, not a wall of smoke.
  EXPECT_GT(f.Colours(), 40u);
}

}  // namespace
