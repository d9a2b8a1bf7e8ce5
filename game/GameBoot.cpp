// The world: the devices, then the scene registration, the splash and the quick-start path
// into a run.
#include "game/GameBoot.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "game/devtools/ModelViewerStage.h"
#include "game/pilot/PilotRun.h"
#include "game/promo/GamePromoUI.h"
#include "game/promo/GamePromotion.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/MainScreenGUIHandler.h"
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

// Registers the scenes and loads the splash, or the scene asked for; false when that load failed.
bool Boot(vx::Engine& engine, bool fly, const std::string& scene, const std::string& model) {
  vx::SceneManager& scenes = engine.scenes();
  vx::RegisterSceneFile(scenes, kSplashScene, "scenes/Splash.json");
  // Only the first load of the game scene starts a run by itself.
  auto flyPending = std::make_shared<bool>(fly);
  scenes.Register(kGameScene, [flyPending, &scenes](vx::Scene& s) {
    std::string why;
    if (!vx::LoadSceneFile("scenes/Orlek_Start_Fly.json", s, &why)) {
      scenes.NoteFailure(why);
      return false;
    }
    if (*flyPending) {
      *flyPending = false;
      auto go = std::make_unique<vx::GameObject>("BootFlyStarter");
      go->AddComponent<BootFlyStarter>();
      s.AddRoot(std::move(go));
    }
    return true;
  });
  scenes.Register(kModelViewerScene, [model, &scenes](vx::Scene& s) {
    std::string why;
    if (!vx::LoadSceneFile("scenes/ModelViewer.json", s, &why)) {
      scenes.NoteFailure(why);
      return false;
    }
    if (!model.empty())
      for (auto& root : s.roots())
        if (auto* stage = root->GetComponent<ModelViewerStage>()) stage->modelPath = model;
    return true;
  });

  if (!scene.empty() && scene != kSplashScene) {
    if (scenes.LoadNow(scene)) return true;
    vx::Logf("Boot: the scene '%s' did not load", scene.c_str());
    return false;
  }
  if (!scenes.LoadNow(kSplashScene)) {
    vx::Log("Boot: the splash scene did not load");
    return false;
  }
  // The splash still runs its first frame (record, launch count), then the game scene follows.
  if (fly) scenes.LoadScene(kGameScene);
  return true;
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
  GamePromotion::feedAddressOverride = options.promoFeed;
  // The main screen asks the promotion feed on which launches its window opens by itself (the
  // feed stored by an earlier run is read first: its "SHOW_ON_LAUNCH:" row decides), and lets
  // the window take the back key while it is registered.
  MainScreenGUIHandler::promoShowOnGameLaunch = [] {
    GamePromotion::ReadStoredFeed();
    return GamePromotion::showOnGameLaunch;
  };
  MainScreenGUIHandler::promoTakesBackKey = [] { return GamePromoUI::Instance && GamePromoUI::Instance->HandleBackPress(); };
  if (options.start == GameStart::Scene) {
    const auto& names = SceneNames();
    if (std::find(names.begin(), names.end(), options.scene) != names.end()) {
      // One of the game's own: registered with the others (the model viewer with its model).
      if (!Boot(engine, false, options.scene, options.model)) {
        w.ok = false;
        w.error = "the scene '" + options.scene + "' did not load (see the log)";
        return w;
      }
    } else {
      const std::string file = "scenes/" + options.scene + ".json";
      vx::RegisterSceneFile(engine.scenes(), options.scene, file);
      if (!engine.scenes().LoadNow(options.scene)) {
        w.ok = false;
        w.error = "the scene assets/" + file + " did not load (see the log)";
        return w;
      }
    }
  } else if (options.start != GameStart::None) {
    // The splash scene creates the player record and the launch counter.
    Boot(engine, options.start == GameStart::Fly, std::string(), std::string());
  }
  if (options.pilot) w.pilot = AttachPilot(engine);
  return w;
}

}  // namespace volarix
