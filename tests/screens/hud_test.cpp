// The flight HUD from its template: texts, the plane badge, the power-time countdown in game
// time, and the shoot and nitro buttons through the pointer.
#include "game/screens/GameGUIButtonHandler.h"
#include "game/screens/ScoreUpdator.h"
#include "screens_fixture.h"

namespace {

using volarix::ScoreUpdator;

// Drives a HUD built from the UI/FlyHUD template through whole engine frames: a test writes the
// shared record or works a button, runs frames where needed, then reads label texts, active flags
// or the log. Text and Shown look names up under hud, so it must be set first, by Make or by hand.
// Button tests clear the log just before acting, so what they read comes from that action alone.
struct Hud : vxtest::ScreensFixture {
  vx::GameObject* hud = nullptr;
  ScoreUpdator* score = nullptr;
  void Make() {
    hud = Spawn("UI/FlyHUD");
    ASSERT_TRUE(hud);
    score = hud->GetComponent<ScoreUpdator>();
    engine->RunFrame();  // Start
  }
  std::string Text(const char* name) { return Named(hud, name)->GetComponent<vx::UILabel>()->text(); }
  bool Shown(const char* name) { return Named(hud, name)->activeSelf(); }
};

TEST(HudFormat, DistanceAndCoinTexts) {
  // Halves go to the even neighbour: 9.5 and 10.5 both give 010, and 2.5 gives 002. Negative
  // distances show as zero, and three digits is a minimum width, so 1234 is not cut.
  const std::pair<float, const char*> distances[] = {{0, "000"},     {-3, "000"},    {0.4f, "000"}, {1, "001"},
                                                     {9.5f, "010"},  {10.5f, "010"}, {99, "099"},   {100, "100"},
                                                     {1234, "1234"}, {2.5f, "002"}};
  for (auto& [d, want] : distances) EXPECT_EQ(ScoreUpdator::DistanceText(d), want) << d;
  const std::pair<int, const char*> coins[] = {{0, "00"}, {-1, "00"}, {7, "07"}, {10, "10"}, {123, "123"}};
  for (auto& [c, want] : coins) EXPECT_EQ(ScoreUpdator::CoinsText(c), want) << c;
}

TEST_F(Hud, ShowsTheRunAndTheSelectedPlaneBadge) {
  // Set before Make, so the HUD's first frame already finds plane 3 selected.
  Record()->curPlaneType = volarix::PlayerData::Plane_3;
  Make();
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(Shown(("Plane_" + std::to_string(i) + "_BG").c_str()), i == 3) << "badge " << i;
  EXPECT_FALSE(Shown("FPSLabel"));
  EXPECT_TRUE(Shown("CoinsLabel"));
  EXPECT_EQ(Text("DistanceLabel"), "000");
  EXPECT_EQ(Text("CoinsLabel"), "00");
  Record()->curDistanceCounter = 9.5f;
  Record()->curScore.coins = 7;
  engine->RunFrame();
  EXPECT_EQ(Text("DistanceLabel"), "010");
  EXPECT_EQ(Text("CoinsLabel"), "07");

  // A dead plane freezes the display and the countdown.
  Record()->isPlayerDead = true;
  Record()->curDistanceCounter = 500;
  // Without the freeze, one second at 5 units a second would bring this down to about 35.
  Record()->powerRemainingTimer = 40;
  engine->RunFor(1.0f);
  EXPECT_EQ(Text("DistanceLabel"), "010");
  EXPECT_FLOAT_EQ(Record()->powerRemainingTimer, 40.0f);
}

TEST_F(Hud, PowerTimeCountsDownInGameTime) {
  Make();
  EXPECT_FALSE(Shown("PowerTimerLabel"));
  Record()->powerRemainingTimer = 75;
  engine->RunFrame();
  EXPECT_EQ(Text("PowerTimerLabel"), "75");
  EXPECT_TRUE(Shown("PowerTimerLabel"));
  EXPECT_TRUE(Shown("PowerTimerBG"));
  engine->RunFor(1.0f);
  EXPECT_NEAR(Record()->powerRemainingTimer, 70.0f, 0.2f);  // 5 units a second

  // At the pause time scale game time nearly stops, and so does the countdown.
  vx::Time::SetTimeScale(0.00001f);
  engine->RunFrames(60);  // lets the smoothed frame time settle
  float settled = Record()->powerRemainingTimer;
  // 600 frames are ten seconds at normal speed and would take off 50 units; at this scale they
  // take about 0.0005, well inside the tolerance.
  engine->RunFrames(600);
  EXPECT_NEAR(Record()->powerRemainingTimer, settled, 0.01f);
  // Faster at a raised time scale.
  vx::Time::SetTimeScale(1.25f);
  engine->RunFrames(30);
  float before = Record()->powerRemainingTimer;
  engine->RunFrames(60);
  // 60 frames make one second, which at scale 1.25 takes 6.25 units instead of 5.
  EXPECT_NEAR(before - Record()->powerRemainingTimer, 5.0f * 1.25f, 0.1f);

  vx::Time::SetTimeScale(1.0f);
  while (Record()->powerRemainingTimer > 0) engine->RunFrame();
  // The frame that brought the timer to zero had chosen the label's visibility from the value
  // before the countdown step, so the label is still up here.
  EXPECT_TRUE(Shown("PowerTimerLabel"));  // hidden from the next frame on
  engine->RunFrame();
  EXPECT_FALSE(Shown("PowerTimerLabel"));
  EXPECT_FALSE(Shown("PowerTimerBG"));
}

TEST_F(Hud, ShootButtonReportsPressesClicksAndHover) {
  Make();
  EXPECT_TRUE(Shown("ShootButtonEnabled"));
  EXPECT_FALSE(Shown("ShootButtonDisabled"));
  EXPECT_FALSE(Shown("NitroxButtonEnabled"));  // the template offers no nitro button
  EXPECT_TRUE(Shown("NitroxButtonDisabled"));
  vx::LogBuffer::Get().Clear();
  Press(Named(hud, "ShootButtonEnabled"));
  // Compares the whole log, so order counts and an extra line fails: hover comes before press, and
  // the click is reported only on release.
  EXPECT_EQ(vx::LogBuffer::Get().Lines(),
            (std::vector<std::string>{"OnHoverShootButton: True", "OnPressShootButton: True"}));
  vx::LogBuffer::Get().Clear();
  Release();
  EXPECT_EQ(vx::LogBuffer::Get().Lines(),
            (std::vector<std::string>{"OnPressShootButton: False", "onClickShootButton: ", "Button Click"}));
}

TEST_F(Hud, DisabledShootButtonOffersOnlyItsDisabledLook) {
  vx::GameObject* t = vx::Resources::Load("UI/FlyHUD");
  ASSERT_TRUE(t);
  // Make runs a frame right after spawning, too late to change what the HUD starts with. A
  // detached copy lets both flags be reversed from the template's before the tree joins the scene
  // and gets its first frame.
  auto tree = vx::CloneDetached(t);
  tree->GetComponent<volarix::GameGUIButtonHandler>()->isShootButtonEnabled = false;
  tree->GetComponent<volarix::GameGUIButtonHandler>()->isNitroxButtonEnabled = true;
  hud = engine->scenes().active().AddRoot(std::move(tree));
  engine->RunFrame();
  EXPECT_FALSE(Shown("ShootButtonEnabled"));
  EXPECT_TRUE(Shown("ShootButtonDisabled"));
  EXPECT_TRUE(Shown("NitroxButtonEnabled"));
  vx::LogBuffer::Get().Clear();
  Click(Named(hud, "ShootButtonDisabled"));
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("OnPressShootButton: True"));
  Click(Named(hud, "NitroxButtonEnabled"));
  // Exactly one of each: a press or click reported twice would fail as well as a missing one.
  EXPECT_EQ(vx::LogBuffer::Get().Count("OnPressNitroxButton: True"), 1u);
  EXPECT_EQ(vx::LogBuffer::Get().Count("onClickNitroxButton: "), 1u);
}

}  // namespace
