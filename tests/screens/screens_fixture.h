// A headless world (every device, silent audio, no scene of the game's unless a test starts
// it), a player record on a fresh store, and a pointer that clicks widgets through the UI's
// own hit-testing.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

struct ScreensFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  volarix::WorldOptions world;  // the devices; a test starts the game with StartGame
  vx::Devices devices;
  vx::UISystem* ui = nullptr;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    engine = std::make_unique<vx::Engine>();
    world.devices.audio = vx::AudioMode::Silent;
    devices = volarix::BuildWorld(*engine, world).devices;
    ui = devices.ui;
    vx::LogBuffer::Get().Clear();
  }
  void TearDown() override {
    engine.reset();  // first: teardown handlers may still reach the record
    volarix::PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  // Ends this process (the store committed and closed) and makes the next one on the same data
  // folder, with its devices and a clear log; a test then starts the game again.
  void NextProcess() {
    engine.reset();
    volarix::PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    vx::Prefs::Close();
    engine = std::make_unique<vx::Engine>();
    world = {};
    world.devices.audio = vx::AudioMode::Silent;
    devices = volarix::BuildWorld(*engine, world).devices;
    ui = devices.ui;
    vx::LogBuffer::Get().Clear();
  }

  volarix::PlayerData* Record() { return volarix::PlayerData::GetInstance(); }
  // The real game on this world's devices, from the splash or straight into a run.
  void StartGame(volarix::GameStart start) {
    world.start = start;
    volarix::BuildWorld(*engine, world);
  }

  // Press and release on the middle of the object's widget, one frame each.
  void Press(vx::GameObject* go) {
    ASSERT_TRUE(go && go->GetComponent<vx::UIWidget>()) << "not a widget";
    vx::Rect r = go->GetComponent<vx::UIWidget>()->screenRect();
    pointer_ = {r.x + r.width / 2, r.y + r.height / 2};
    ui->SetManualPointer(pointer_, true);
    engine->RunFrame();
  }
  void Release() {
    ui->SetManualPointer(pointer_, false);
    engine->RunFrame();
    ui->ClearManualPointer();
  }
  void Click(vx::GameObject* go) {
    Press(go);
    Release();
  }
  // Instantiates a template from the resource store as a root (or under `parent`).
  vx::GameObject* Spawn(const char* path, vx::Transform* parent = nullptr) {
    vx::GameObject* t = vx::Resources::Load(path);
    EXPECT_TRUE(t) << vx::Resources::LastError();
    return t ? vx::Instantiate(t, parent) : nullptr;
  }
  static vx::GameObject* Named(vx::GameObject* root, const char* name) {
    vx::Transform* t = root->transform()->FindDescendant(name);
    return t ? t->gameObject() : nullptr;
  }

 private:
  vx::Vec2 pointer_{0, 0};  // a release happens where the press was
};

}  // namespace vxtest
