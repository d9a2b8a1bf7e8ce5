// The tutorial course as a new player flies it, in the real game: each caption comes up in time
// to be read and acted on, goes once its step is done, never stays through the crash or over
// the pause window, and names the keys of the desktop profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "game/GameBoot.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/screens/PauseButtonHandler.h"
#include "tests/store/temp_dir.h"

using namespace volarix;

namespace {

struct Tutorial : ::testing::Test {
  vxtest::TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  ToonPlane* plane = nullptr;
  PlayerData* pd = nullptr;
  vx::InputModule* input = nullptr;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    vx::EngineConfig cfg;
    cfg.seed = 5;
    engine = std::make_unique<vx::Engine>(cfg);
    WorldOptions options;
    options.start = GameStart::Fly;
    World world = BuildWorld(*engine, options);
    ASSERT_TRUE(world.ok) << world.error;
    input = world.devices.input;
    engine->RunFrames(2);
    plane = ToonPlane::Find();
    pd = PlayerData::GetInstance();
    ASSERT_TRUE(plane && pd && input);
    ASSERT_EQ(pd->showTutorial, 0);
    for (int f = 0; f < 60 * 30 && !pd->mStartFly; ++f) engine->RunFrame();
    ASSERT_TRUE(pd->mStartFly);
  }
  void TearDown() override {
    engine.reset();
    PlayerData::DestroyInstanceForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  // The caption shown, by its index in the tutorial's set, or -1.
  int Shown() const {
    for (size_t i = 0; i < plane->mTutorialTextSet.size(); ++i)
      if (plane->mTutorialTextSet[i] && plane->mTutorialTextSet[i]->activeInHierarchy()) return static_cast<int>(i);
    return -1;
  }
  std::string Text(int i) const {
    return plane->mTutorialTextSet[static_cast<size_t>(i)]->GetComponent<vx::UILabel>()->text();
  }
  float Z() const { return plane->m_Player->transform()->position().z; }
  // Flies on until the caption `i` shows; its frame, or -1 when the plane crashed first.
  int FlyUntilShown(int i, int limit = 60 * 20) {
    for (int f = 0; f < limit && !pd->isPlayerDead; ++f) {
      engine->RunFrame();
      if (Shown() == i) return f;
    }
    return -1;
  }
  void Hold(vx::KeyCode key, int frames) {
    input->script().PressKey(key, frames);
    engine->RunFrames(frames);
  }
};

// With no input the plane flies into the first wall; the climbing caption was up at least 3 s
// before that, it goes with the crash, and it names the desktop's key, not a swipe.
TEST_F(Tutorial, TheFirstCaptionComesThreeSecondsBeforeTheWallAndGoesWithTheCrash) {
  ASSERT_GE(FlyUntilShown(0), 0) << "the climbing caption never showed";
  const float shownAt = pd->curDistanceCounter;
  EXPECT_EQ(Text(0), "Press Up to climb over the wall");
  int frames = 0;
  while (!pd->isPlayerDead && frames < 60 * 20) {
    ASSERT_EQ(Shown(), 0) << "the caption went before its wall, at z " << Z();
    engine->RunFrame();
    ++frames;
  }
  ASSERT_TRUE(pd->isPlayerDead) << "the first wall should stop a plane that never climbs";
  EXPECT_GE(frames / 60.0f, 3.0f) << "shown at distance " << shownAt << ", crash at " << pd->curDistanceCounter;
  EXPECT_EQ(Shown(), -1) << "the caption stayed through the crash";
}

// A player who does as told: each step's caption gives way to the next once the step is done,
// each one at least 3 s (at the fastest a plane flies, 150 a second) before its obstacle, and
// half a second of Left at the steering step takes the plane through the first gap, where the
// next caption calls for Right.
TEST_F(Tutorial, EachCaptionGoesWhenItsStepIsDoneAndTheNextComesInTime) {
  constexpr float kThreeSecondsAtFullSpeed = 3 * 150.0f;
  struct Step {
    int caption;
    float obstacleZ;  // the front of the obstacle the caption is about (0: none)
    vx::KeyCode key;
    int frames;
  } steps[] = {
      {0, 910, vx::KeyCode::UpArrow, 2},      // the low wall
      {1, 1480, vx::KeyCode::DownArrow, 2},   // the high wall
      {2, 2010, vx::KeyCode::LeftArrow, 30},  // the wall open on the left
      {5, 0, vx::KeyCode::RightArrow, 50},    // the wall open on the right, a second later
  };
  int before = -1;
  for (const Step& s : steps) {
    SCOPED_TRACE("caption " + std::to_string(s.caption));
    for (int f = 0; f < 60 * 20 && Shown() != s.caption && !pd->isPlayerDead; ++f) {
      engine->RunFrame();
      if (Shown() != s.caption) {
        ASSERT_TRUE(Shown() == before || Shown() == -1) << "out of order: " << Shown();
      }
    }
    ASSERT_FALSE(pd->isPlayerDead) << "crashed at x " << plane->m_Player->transform()->position().x << " z " << Z();
    ASSERT_EQ(Shown(), s.caption);
    if (s.obstacleZ > 0) {
      EXPECT_GE(s.obstacleZ - Z(), kThreeSecondsAtFullSpeed) << "shown at z " << Z();
    }
    Hold(s.key, s.frames);
    before = s.caption;
  }
  ASSERT_GE(FlyUntilShown(3), 0) << "crashed at x " << plane->m_Player->transform()->position().x << " z " << Z();
  EXPECT_GT(Z(), 2190) << "the coins caption came before the second steering wall was passed";
  ASSERT_GE(FlyUntilShown(4), 0);
  EXPECT_EQ(pd->showTutorial, 1);
}

// The pause window covers the run: the caption is hidden while it is open and back on resume.
TEST_F(Tutorial, ACaptionHidesWhilePausedAndComesBackOnResume) {
  ASSERT_GE(FlyUntilShown(0), 0);
  auto* pause = vx::GameObject::FindWithTag("GUIManager")->GetComponent<PauseButtonHandler>();
  ASSERT_TRUE(pause);
  pause->onClickPauseButton(nullptr);
  engine->RunFrames(3);
  ASSERT_TRUE(pd->gameIsPaused);
  EXPECT_EQ(Shown(), -1) << "the caption shows over the pause window";
  pause->onClickResumeButton(nullptr);
  engine->RunFrames(1);
  EXPECT_EQ(Shown(), 0);
}

}  // namespace
