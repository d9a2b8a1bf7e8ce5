// A player record on a real save store in a fresh folder, with a headless engine and its
// devices (the store module commits at a clean exit, as in the game). Restart() is a new launch: the process state is
// dropped and the file reopened.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "engine/world/world.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

struct RecordFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<vx::Engine> engine;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    engine = std::make_unique<vx::Engine>();
    vx::InstallDevices(*engine);
    vx::LogBuffer::Get().Clear();
  }
  void TearDown() override {
    volarix::PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    engine.reset();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  // Ends this "process" (the store is committed and closed) and starts the next one.
  void Restart() {
    volarix::PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    engine.reset();
    vx::Prefs::Close();
    engine = std::make_unique<vx::Engine>();
    vx::InstallDevices(*engine);
  }

  // Edits the store file between launches, as a player with a database tool would.
  template <class Fn>
  void EditStore(Fn fn) {
    Restart();
    vx::Prefs::Close();
    {
      vx::SaveStore s(dir.str());
      fn(s);
    }
  }

  // What is on disk now (a separate reader: proves the values were committed).
  std::unique_ptr<vx::SaveStore> OnDisk() {
    return std::make_unique<vx::SaveStore>(dir.str(), vx::SaveStore::Mode::ReadOnly);
  }

  volarix::PlayerData* Load() { return volarix::PlayerData::GetInstance(); }
};

}  // namespace vxtest
