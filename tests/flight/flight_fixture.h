// A small game scene built from data for flight tests: the scene manager with a fly root and
// a main-screen root, the sound manager, pause handler, host bridge, a course generator fed
// from a test set of flat pieces, the path-animation manager with two cameras, the swipe
// detector, and the plane with its five models. Input comes from a script; the save store is
// a fresh folder, so every test starts as a first launch (with the tutorial marked done).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/path_animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "game/GameBoot.h"
#include "game/camera/GamePathAnimationManager.h"
#include "game/course/ObjectCreator.h"
#include "game/flight/PlaneData.h"
#include "game/flight/SwipeDetector.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "game/screens/GameSceneManager.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

using volarix::PlayerData;
using volarix::ToonPlane;

inline const char* kFlightScene = R"({
 "roots": [
  {"name": "GameSceneManager", "tag": "GameSceneManager",
   "components": [{"type": "GameSceneManager", "sceneFly": "#fly", "sceneMainScreen": "#main"}]},
  {"name": "Host", "components": [{"type": "PluginManager"}]},
  {"name": "MainScreenRoot", "id": "main", "active": false},
  {"name": "FlyRoot", "id": "fly", "active": false, "children": [
   {"template": "Sounds/SoundManager"},
   {"template": "UI/PauseUI"},
   {"name": "GameManager", "tag": "GameManager",
    "components": [{"type": "ObjectCreator", "mTestSet": ["@test/flat_piece"]}]},
   {"name": "FlightCamera", "id": "cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
   {"name": "SideCamera", "id": "side_cam", "active": false, "components": [{"type": "Camera"}]},
   {"name": "PathAnimManager", "tag": "PathAnimManager",
    "components": [{"type": "GamePathAnimationManager", "PathAnimatorList": ["@test/auto_path", null],
                    "mainCamera": "#cam", "animCameraList": [null, "#side_cam"], "autoBG_effect": "#auto_bg"}]},
   {"name": "AutoBG", "id": "auto_bg", "active": false},
   {"name": "Swipe", "components": [{"type": "SwipeDetector"}]},
   {"name": "Caption0", "id": "cap0", "active": false},
   {"name": "Caption1", "id": "cap1", "active": false},
   {"name": "PlayerParent", "id": "player", "tag": "PlayerParent",
    "components": [
     {"type": "ToonPlane", "m_BulletPrefab": "@fly/bullet", "m_BulletOrgin": "#muzzle",
      "mHitCoinEffect": "@test/effect", "mHitShieldEffect": "@test/effect", "mHitMagnetEffect": "@test/effect",
      "mHitNitroxEffect": "@test/effect", "mHitAutoPilotEffect": "@test/effect",
      "m_PlaneCrashExpolsionEffect": "@test/explosion", "mTutorialTextSet": ["#cap0", "#cap1"]},
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
    "children": [
     {"template": "planes/plane_1"}, {"template": "planes/plane_2"}, {"template": "planes/plane_3"},
     {"template": "planes/plane_4"}, {"template": "planes/plane_5"},
     {"name": "Muzzle", "id": "muzzle", "position": [0, 0, 0.4]}]}
  ]}
 ]})";

// Course pieces, effects and paths the tests can count.
inline void PutTestTemplates() {
  auto put = [](const char* path, const char* json) {
    vx::Resources::Put(path, vx::BuildTree(nlohmann::json::parse(json), path));
  };
  // A harmless piece: its root volume is a trigger with no tag the plane acts on.
  put("test/flat_piece", R"({"name": "FlatPiece", "tag": "MyPrefab_ParentSet",
     "components": [{"type": "MyPrefab"}, {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 100],
                    "center": [40, 0, 50]}]})");
  put("test/effect", R"({"name": "Effect"})");
  put("test/explosion", R"({"name": "Explosion"})");
  // An autopilot path: 60 units straight ahead of where it is placed.
  put("test/auto_path", R"({"name": "AutoPath", "components": [
     {"type": "CameraPath", "interpolation": 1, "points": [{"position": [0, 10, 0]}, {"position": [0, 10, 60]}]},
     {"type": "PathAnimator", "pathSpeed": 10}]})");
}

struct FlightFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  vx::InputModule* input = nullptr;
  volarix::GameSceneManager* gsm = nullptr;
  ToonPlane* plane = nullptr;
  PlayerData* pd = nullptr;

  // Builds the scene; the scene manager's first frame shows the main screen.
  void Boot(vx::DeviceProfile profile = vx::DeviceProfile::Desktop) {
    vx::Prefs::SetDataDirectory(dir.str());
    vx::EngineConfig cfg;
    cfg.headless = true;
    cfg.profile = profile;
    engine = std::make_unique<vx::Engine>(cfg);
    volarix::WorldOptions world;
    world.devices.audio = vx::AudioMode::Silent;
    input = volarix::BuildWorld(*engine, world).devices.input;
    PutTestTemplates();
    vx::LogBuffer::Get().Clear();
    pd = PlayerData::GetInstance();
    pd->updateShowTutorial(1);
    std::string err;
    ASSERT_TRUE(vx::LoadSceneJson(nlohmann::json::parse(kFlightScene), "flight-test", engine->scenes().active(), &err))
        << err;
    engine->RunFrame();
    gsm = volarix::GameSceneManager::Instance;
    ASSERT_NE(gsm, nullptr);
  }

  // Starts a run from the menus, as the fly button does.
  void StartRun(PlayerData::Plane_Type planeType = PlayerData::Plane_1) {
    pd->curPlaneType = planeType;
    pd->updateCurrentPlane();
    gsm->StartGameFly();
    plane = ToonPlane::Find();
    ASSERT_NE(plane, nullptr);
  }

  void SetUp() override {}
  void TearDown() override {
    // The engine first: the plane's deactivation reads the record, which must not be rebuilt.
    engine.reset();
    PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    vx::Resources::Clear();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  vx::Vec3 PlanePos() const { return plane->m_Player->transform()->position(); }

  // A trigger volume with `tag`, as a course piece would carry it.
  vx::GameObject* Volume(const std::string& tag, const vx::Vec3& pos, const vx::Vec3& size = {4, 4, 1},
                         vx::Transform* parent = nullptr) {
    vx::GameObject* go = vx::GameObject::Create(tag, parent);
    go->SetTag(tag);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<vx::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return go;
  }
  // A volume right on the plane: reported in the next physics step.
  vx::GameObject* Touch(const std::string& tag, vx::Transform* parent = nullptr) {
    return Volume(tag, PlanePos() + vx::Vec3(0, 0, 0.5f), {4, 4, 1}, parent);
  }
  // A pickup as the course lays it: the tagged volume under the pickup's root.
  vx::GameObject* Pickup(const std::string& tag, vx::Transform* piece = nullptr) {
    vx::GameObject* root = vx::GameObject::Create("PickupRoot", piece);
    Touch(tag, root->transform());
    return root;
  }
  // Flies frames until the plane is flying (the scene has no intro path).
  void Fly(int frames) { engine->RunFrames(frames); }
};

}  // namespace vxtest
