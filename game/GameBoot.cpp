// The world: the devices, then the scene registration, the splash and the quick-start path
// into a run.
#include "game/GameBoot.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "game/pilot/PilotRun.h"
#include "game/promo/GamePromotion.h"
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

// Registers the two scenes and loads the splash.
void Boot(vx::Engine& engine, bool fly) {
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

  if (!scenes.LoadNow(kSplashScene)) {
    vx::Log("Boot: the splash scene did not load");
    return;
  }
  // The splash still runs its first frame (record, launch count), then the game scene follows.
  if (fly) scenes.LoadScene(kGameScene);
}

}  // namespace

World BuildWorld(vx::Engine& engine, const WorldOptions& options) {
  World w;
  w.devices = vx::InstallDevices(engine, options.devices);
  if (!w.devices.ok) {
    w.ok = false;
    w.error = w.devices.error;
    return w;
  }
  GamePromotion::feedAddressOverride = options.promoFeed;
  if (options.start == GameStart::Scene) {
    const std::string file = "scenes/" + options.scene + ".json";
    vx::RegisterSceneFile(engine.scenes(), options.scene, file);
    if (!engine.scenes().LoadNow(options.scene)) {
      w.ok = false;
      w.error = "the scene assets/" + file + " did not load (see the log)";
      return w;
    }
  } else if (options.start != GameStart::None) {
    // The splash scene creates the player record and the launch counter.
    Boot(engine, options.start == GameStart::Fly);
  }
  if (options.pilot) w.pilot = AttachPilot(engine);
  return w;
}

}  // namespace volarix
