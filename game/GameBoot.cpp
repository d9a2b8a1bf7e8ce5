// The world: the devices, then the scene registration, the splash and the quick-start path
// into a run.
#include "game/GameBoot.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "game/devtools/ModelViewerStage.h"
#include "game/pilot/PilotRun.h"
#include "game/screens/GameSceneManager.h"
#include "game/record/Tags.h"

namespace volarix {

namespace {

// Starts a run on the game scene's first frame, after the scene manager has shown the main
// screen: a delayed call runs after every Start of the frame.
class BootFlyStarter : public vx::Component {
  VX_CLASS(BootFlyStarter, vx::Component)
 public:
  void Start() override { Invoke("Go", 0.0f); }
  void Go() {
    GameSceneManager* gsm = vx::InstanceOrTagged(GameSceneManager::Instance, tags::kGameSceneManager);
    if (gsm)
      gsm->StartGameFly();
    else
      vx::Log("Boot: the game scene has no scene manager; staying where it is");
    vx::Destroy(gameObject());
  }
  static void Describe(vx::ClassBuilder<BootFlyStarter>& c) { c.Method("Go", &BootFlyStarter::Go); }
};
VX_REGISTER(BootFlyStarter)

// Registers the scenes and loads the splash, or the scene asked for.
void Boot(vx::Engine& engine, bool fly, const std::string& scene, const std::string& model) {
  vx::SceneManager& scenes = engine.scenes();
  vx::RegisterSceneFile(scenes, kSplashScene, "scenes/Splash.json");
  // Only the first load of the game scene starts a run by itself.
  auto flyPending = std::make_shared<bool>(fly);
  scenes.Register(kGameScene, [flyPending](vx::Scene& s) {
    if (!vx::LoadSceneFile("scenes/Orlek_Start_Fly.json", s)) return false;
    if (*flyPending) {
      *flyPending = false;
      auto go = std::make_unique<vx::GameObject>("BootFlyStarter");
      go->AddComponent<BootFlyStarter>();
      s.AddRoot(std::move(go));
    }
    return true;
  });
  scenes.Register(kModelViewerScene, [model](vx::Scene& s) {
    if (!vx::LoadSceneFile("scenes/ModelViewer.json", s)) return false;
    if (!model.empty())
      for (auto& root : s.roots())
        if (auto* stage = root->GetComponent<ModelViewerStage>()) stage->modelPath = model;
    return true;
  });

  if (!scene.empty() && scene != kSplashScene) {
    if (!scenes.LoadNow(scene)) vx::Logf("Boot: the scene '%s' did not load", scene.c_str());
    return;
  }
  if (!scenes.LoadNow(kSplashScene)) {
    vx::Log("Boot: the splash scene did not load");
    return;
  }
  // The splash still runs its first frame (record, launch count), then the game scene follows.
  if (fly) scenes.LoadScene(kGameScene);
}

}  // namespace

const std::vector<std::string>& SceneNames() {
  static const std::vector<std::string> names = {kSplashScene, kGameScene, kModelViewerScene};
  return names;
}

World BuildWorld(vx::Engine& engine, const WorldOptions& options) {
  World w;
  w.devices = vx::InstallDevices(engine, options.devices);
  if (!w.devices.ok) {
    w.ok = false;
    w.error = w.devices.error;
    return w;
  }
  // The splash scene creates the player record and the launch counter.
  if (options.start != GameStart::None) Boot(engine, options.start == GameStart::Fly, options.scene, options.model);
  if (options.pilot) w.pilot = AttachPilot(engine);
  return w;
}

}  // namespace volarix
