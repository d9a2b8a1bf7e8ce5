// The developer scene drawn for real: the ModelViewer's screenshot, read back from its PNG,
// shows the clip buttons down the left edge, the red frame rate and the character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/render/texture.h"
#include "game/devtools/PlayerAnimationTest.h"
#include "tests/render/drawn_game.h"

namespace {

TEST(ModelViewerFrame, ScreenshotShowsTheButtonsTheRedFrameRateAndTheCharacter) {
  vxtest::TempDir dir;
  const std::string png = dir.str() + "/viewer.png";
  const int W = 1280, H = 800;
  std::vector<vx::Rect> buttons;
  // 90 frames: past the first half-second measurement, so the label shows a measured rate.
  vxtest::WithDrawnGame(W, H, volarix::kModelViewerScene, 90, [&](vx::Engine&, vx::RenderModule& rm) {
    for (int k = 0; k < 16; ++k) buttons.push_back(volarix::PlayerAnimationTest::ButtonRect(k));
    rm.Render();  // draw the current frame again and capture it before any swap
    ASSERT_TRUE(rm.SaveScreenshot(png));
    if (const char* out = std::getenv("VX_SAVE_FRAMES"))
      std::filesystem::copy_file(png, std::string(out) + "/model_viewer.png",
                                 std::filesystem::copy_options::overwrite_existing);
  });
  if (IsSkipped() || HasFatalFailure()) return;
  std::ifstream f(png, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  vx::Texture shot(1, 1);
  ASSERT_TRUE(shot.LoadImage(bytes)) << "not a PNG: " << png;
  ASSERT_EQ(shot.width(), W);
  ASSERT_EQ(shot.height(), H);
  auto at = [&](int x, int y) { return shot.GetPixel(x, H - 1 - y); };  // y from the top
  auto isRed = [](vx::Color c) { return c.r > 0.7f && c.g < 0.35f && c.b < 0.35f; };

  // Red letters in the label's rectangle (10, 100, 60 × 60), and some of it left unpainted.
  int red = 0;
  for (int y = 100; y < 160; ++y)
    for (int x = 10; x < 70; ++x) red += isRed(at(x, y));
  EXPECT_GT(red, 80);
  EXPECT_LT(red, 60 * 60 / 2);
  // Nowhere else near it is red: it is the label, not a red scene.
  int redFar = 0;
  for (int y = 300; y < 340; ++y)
    for (int x = 10; x < 70; ++x) redFar += isRed(at(x, y));
  EXPECT_EQ(redFar, 0);

  // Each button: a dark box with light letters in its middle, where the layout puts it.
  ASSERT_EQ(buttons.front(), (vx::Rect{32, 20, 256, 40}));
  for (size_t k = 2; k < buttons.size(); ++k) {  // the first two sit under the red label's line
    SCOPED_TRACE(k);
    const vx::Rect& r = buttons[k];
    vx::Color corner = at(static_cast<int>(r.x) + 3, static_cast<int>(r.y) + 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 1.0f);
    int light = 0;
    for (int y = static_cast<int>(r.y + r.height * 0.3f); y < r.y + r.height * 0.7f; ++y)
      for (int x = static_cast<int>(r.x + r.width * 0.3f); x < r.x + r.width * 0.7f; ++x) {
        vx::Color c = at(x, y);
        light += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
      }
    EXPECT_GT(light, 10);
    // Just right of the button is the scene again, not the button's box.
    vx::Color beyond = at(static_cast<int>(r.x + r.width) + 4, static_cast<int>(r.y + r.height / 2));
    EXPECT_GT(beyond.r + beyond.g + beyond.b, 1.2f);
  }

  // The character stands in the middle: its blue shirt and the sky above, many colours in all.
  int shirt = 0;
  for (int y = H / 4; y < H * 3 / 4; ++y)
    for (int x = W / 2 - 150; x < W / 2 + 150; ++x) {
      vx::Color c = at(x, y);
      shirt += c.b > 0.75f && c.r < 0.35f && c.g > 0.4f && c.g < 0.7f;
    }
  EXPECT_GT(shirt, 400);
  std::map<int, int> buckets;
  for (int y = 0; y < H; y += 4)
    for (int x = 0; x < W; x += 4) {
      vx::Color c = at(x, y);
      buckets[int(c.r * 15) * 256 + int(c.g * 15) * 16 + int(c.b * 15)]++;
    }
  EXPECT_GT(buckets.size(), 40u);
}

}  // namespace
