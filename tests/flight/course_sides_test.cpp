// The course's sides in the real game: a player who holds a steering key from the start of a
// run meets them wherever the plane is (before the first piece, between the tutorial's pieces,
// inside a piece) and crashes; the plane never gets round them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
#include "game/course/ObjectCreator.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "tests/store/temp_dir.h"

using namespace volarix;

namespace {

struct CourseSides : ::testing::Test {
  vxtest::TempDir dir;
  std::unique_ptr<vx::Engine> engine;

  void TearDown() override {
    engine.reset();
    vx::Resources::Clear();
    PlayerData::DestroyInstanceForTests();
    PlayerPrefManager::ResetProcessStateForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }
};

TEST_F(CourseSides, HoldingASteeringKeyFromTheStartCrashesIntoTheSideAndNeverGetsRoundIt) {
  struct Case {
    const char* what;
    bool tutorialDone;
    vx::KeyCode key;
    int at;  // frames into the run when the key goes down
  } cases[] = {
      {"Left from the start, before the first piece", true, vx::KeyCode::LeftArrow, 0},
      {"Right from the start, before the first piece", true, vx::KeyCode::RightArrow, 0},
      {"Left from the start of the tutorial course", false, vx::KeyCode::LeftArrow, 0},
      {"Left inside the first piece", true, vx::KeyCode::LeftArrow, 60 * 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    vx::Prefs::SetDataDirectory(dir.str());
    vx::Prefs::DeleteAll();
    vx::EngineConfig cfg;
    cfg.seed = 5;
    engine = std::make_unique<vx::Engine>(cfg);
    PlayerData::GetInstance()->updateShowTutorial(c.tutorialDone ? 1 : 0);
    WorldOptions options;
    options.start = GameStart::Fly;
    options.devices.audio = vx::AudioMode::Silent;
    BuildWorld(*engine, options);
    PlayerData* pd = PlayerData::GetInstance();
    for (int f = 0; f < 60 * 30 && !pd->mStartFly; ++f) engine->RunFrame();
    ASSERT_TRUE(pd->mStartFly);
    ToonPlane* plane = ToonPlane::Find();
    const float startX = plane->getPlayerStartPosition().x;
    vx::InputModule::Get()->script().HoldKey(c.key, c.at);
    // Far enough to be well past the first piece on either course.
    float widest = 0, zAtCrash = 0;
    for (int f = 0; f < 60 * 50 && !pd->isPlayerDead; ++f) {
      engine->RunFrame();
      const vx::Vec3 p = plane->getPlaneVectorPosition();
      widest = std::max(widest, std::fabs(p.x - startX));
      zAtCrash = p.z;
    }
    EXPECT_TRUE(pd->isPlayerDead) << "still flying at x " << plane->getPlaneVectorPosition().x - startX;
    // The side bounds lie from 36 to 46 beyond the middle: the plane stops at their near side.
    EXPECT_LE(widest, ObjectCreator::kCourseHalfWidth + 10);
    if (c.at == 0 && c.tutorialDone) {
      EXPECT_LT(zAtCrash, 500) << "the crash came only at the first piece";
    }
    if (c.at > 0) {
      EXPECT_GT(zAtCrash, 500) << "the key went down before the first piece";
    }
  }
}

}  // namespace
