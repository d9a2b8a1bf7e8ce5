// A headless world (every device, no scene of the game's), a player record on a store in a
// fresh folder, and a stand-still plane controller (the ToonPlane is disabled, so its object
// only marks where the plane is; tests move it by hand).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "game/GameBoot.h"
#include "game/course/MyPrefab.h"
#include "game/course/ObjectCreator.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

struct CourseFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  volarix::PlayerData* pd = nullptr;
  volarix::ToonPlane* plane = nullptr;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    vx::EngineConfig cfg;
    cfg.seed = 7;
    engine = std::make_unique<vx::Engine>(cfg);
    volarix::BuildWorld(*engine);
    vx::LogBuffer::Get().Clear();
    pd = volarix::PlayerData::GetInstance();
    pd->showTutorial = 1;
    pd->curPlaneType = volarix::PlayerData::Plane_1;
    pd->regularSpeed = 24;
    pd->playerPower = volarix::PlayerData::Power_None;
    pd->isPlayerDead = false;
  }
  void TearDown() override {
    engine.reset();
    vx::Resources::Clear();
    vx::Resources::SetAssetDir("");
    volarix::PlayerData::DestroyInstanceForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  // The plane: a disabled controller on the object tagged "PlayerParent" at `start`.
  void MakePlane(vx::Vec3 start = {0, 0, 0}) {
    auto* go = vx::GameObject::Create("Plane");
    go->SetTag("PlayerParent");
    go->SetActive(false);
    plane = go->AddComponent<volarix::ToonPlane>();
    plane->SetEnabled(false);
    go->SetActive(true);
    go->transform()->SetPosition(start);
    plane->m_Player = go;
    plane->m_startPosition = start;
  }
  void MovePlaneTo(float z) {
    vx::Vec3 p = plane->m_Player->transform()->position();
    plane->m_Player->transform()->SetPosition({p.x, p.y, z});
  }

  // The course generator on the object tagged "GameManager"; Start runs in the next frame.
  volarix::ObjectCreator* MakeCreator(const std::vector<vx::GameObject*>& testSet = {}) {
    auto* go = vx::GameObject::Create("GameManager");
    go->SetTag("GameManager");
    auto* oc = go->AddComponent<volarix::ObjectCreator>();
    for (auto* t : testSet) oc->mTestSet.emplace_back(t);
    return oc;
  }

  static volarix::MyPrefab* Prefab(const vx::Ref<vx::GameObject>& go) { return go->GetComponent<volarix::MyPrefab>(); }
};

// An asset folder of small pieces written for one test: obstacles of known depth, and
// optionally side mountains, tutorial and bonus-coin pieces.
struct PieceFolder {
  TempDir dir;
  void Write(const std::string& rel, const std::string& json) {
    std::filesystem::path p = dir.path / "resources" / (rel + ".json");
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << json;
  }
  // A piece root with MyPrefab and a root volume `depth` long; `extra` is more JSON for the
  // root node (",\"children\": [...]").
  static std::string Piece(const std::string& name, float depth, const std::string& prefabFields = "",
                           const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"tag\": \"MyPrefab_ParentSet\", \"components\": [{\"type\": \"MyPrefab\"" +
           prefabFields +
           "}, {\"type\": \"BoxCollider\", \"isTrigger\": true, \"enabled\": false, \"center\": [0, 0, " +
           std::to_string(depth / 2) + "], \"size\": [60, 40, " + std::to_string(depth) + "]}]" + extra + "}";
  }
  void Use() { vx::Resources::SetAssetDir(dir.str()); }
};

}  // namespace vxtest
