// The launch counter: once per process, whatever is created or reloaded.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "record_fixture.h"

using volarix::PlayerPrefManager;
using vxtest::RecordFixture;

namespace {
PlayerPrefManager* CreateManager() {
  auto* go = vx::GameObject::Create("PlayerPrefManager");
  return go->AddComponent<PlayerPrefManager>();
}
}  // namespace

TEST_F(RecordFixture, ALaunchIsCountedOncePerProcess) {
  for (int launch = 1; launch <= 5; ++launch) {
    SCOPED_TRACE(launch);
    PlayerPrefManager* first = CreateManager();
    EXPECT_EQ(PlayerPrefManager::Instance, first);
    PlayerPrefManager* second = CreateManager();  // the start scene loaded again
    EXPECT_EQ(PlayerPrefManager::Instance, second);
    EXPECT_EQ(second->GetGameLaunches(), launch);
    EXPECT_EQ(first->gameObject()->scene(), &engine->scenes().persistent());
    Restart();  // commits at the end of the process
    EXPECT_EQ(OnDisk()->GetInt("Key_Game_Launches"), launch);
  }
}

TEST_F(RecordFixture, LauncherCountersUnderTheirOwnKeys) {
  PlayerPrefManager* m = CreateManager();
  EXPECT_TRUE(m->IsPlayerUnLocked(0));
  EXPECT_FALSE(m->IsPlayerUnLocked(2));
  m->SetPlayerToUnLock(2);
  EXPECT_TRUE(m->IsPlayerUnLocked(2));
  EXPECT_TRUE(vx::Prefs::HasKey("Key_Player_LockedORUnLockedState_2"));
  m->SetBestScore(900);
  m->SetTotalJems(12);
  m->SetUserRatedStatusToClicked();
  m->IncreamentGamePlayCount();
  m->IncreamentGamePlayCount();
  EXPECT_EQ(m->GetGamePlayCount(), 2);
  Restart();
  auto disk = OnDisk();
  EXPECT_EQ(disk->GetInt("Key_Best_Score"), 900);
  EXPECT_EQ(disk->GetInt("Key_Total_Jems"), 12);
  EXPECT_EQ(disk->GetInt("Key_User_Rated_Game"), 1);
  EXPECT_EQ(PlayerPrefManager::gamePlayCount, 0);  // not stored
}

// The executable itself: every run loads the record and counts one launch in each counter,
// headless too.
TEST_F(RecordFixture, EveryRunOfTheGameCountsOneLaunch) {
  for (int run = 1; run <= 3; ++run) {
    std::string cmd = std::string(VX_GAME_EXE) + " --headless --frames 3 --data-dir " + dir.str() + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  auto disk = OnDisk();
  EXPECT_EQ(disk->GetInt("Key_Game_Launches"), 3);
  EXPECT_EQ(disk->GetInt("GameLaunches"), 2);  // the record counts from 0
  EXPECT_EQ(disk->GetInt("FirstTimeLoad"), 1);
}
