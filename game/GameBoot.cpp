// Boot: scene registration, the splash, and the quick-start path into a run.
#include "game/GameBoot.h"

#include <memory>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/save_store.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "game/camera/ModelViewerStage.h"
#include "game/screens/GameSceneManager.h"

namespace volarix {

namespace {

// Starts a run on the game scene's first frame, after the scene manager has shown the main
// screen: a delayed call runs after every Start of the frame.
class BootFlyStarter : public vx::Component {
  VX_CLASS(BootFlyStarter, vx::Component)
 public:
  void Start() override { Invoke("Go", 0.0f); }
  void Go() {
    GameSceneManager* gsm = vx::InstanceOrTagged(GameSceneManager::Instance, "GameSceneManager");
    if (gsm) gsm->StartGameFly();
    else vx::Log("Boot: the game scene has no scene manager; staying where it is");
    vx::Destroy(gameObject());
  }
  static void Describe(vx::ClassBuilder<BootFlyStarter>& c) { c.Method("Go", &BootFlyStarter::Go); }
};
VX_REGISTER(BootFlyStarter)

}  // namespace

vx::InputModule* InstallDevices(vx::Engine& engine, std::unique_ptr<vx::RenderModule> window) {
  vx::RenderModule* rm = window.get();
  if (window) {
    engine.AddModule(std::move(window));
    // The UI module is added by Boot; ask for it each frame.
    rm->SetUISource([](vx::UIDrawList& list) {
      if (vx::UISystem* ui = vx::UISystem::Find()) ui->BuildDrawList(list);
    });
    // The developer overlay on top of it, once per drawn frame (added by Boot too).
    rm->SetOverlaySource([](vx::UIDrawList& list) {
      if (vx::OverlaySystem* o = vx::OverlaySystem::Find()) o->BuildDrawList(list);
    });
  }
  vx::InputModule* input = vx::InstallInput(engine);
  if (rm && input) rm->AddEventListener([input](const SDL_Event& e) { input->HandleSdlEvent(e); });
  vx::InstallPhysics(engine);
  vx::InstallAnimation();
  vx::render::Install();
  engine.AddModule(std::make_unique<vx::StoreModule>());
  return input;
}

const std::vector<std::string>& SceneNames() {
  static const std::vector<std::string> names = {kSplashScene, kGameScene, kModelViewerScene};
  return names;
}

void Boot(vx::Engine& engine, const BootOptions& options) {
  vx::InstallAudio(engine);
  vx::InstallUI(engine);
  vx::InstallOverlay(engine);

  vx::SceneManager& scenes = engine.scenes();
  scenes.RegisterFile(kSplashScene, "scenes/Splash.json");
  // Only the first load of the game scene starts a run by itself.
  auto flyPending = std::make_shared<bool>(options.fly);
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

  std::string model = options.model;
  scenes.Register(kModelViewerScene, [model](vx::Scene& s) {
    if (!vx::LoadSceneFile("scenes/ModelViewer.json", s)) return false;
    if (!model.empty())
      for (auto& root : s.roots())
        if (auto* stage = root->GetComponent<ModelViewerStage>()) stage->modelPath = model;
    return true;
  });

  if (!options.scene.empty() && options.scene != kSplashScene) {
    if (!scenes.LoadNow(options.scene)) vx::Logf("Boot: the scene '%s' did not load", options.scene.c_str());
    return;
  }
  if (!scenes.LoadNow(kSplashScene)) {
    vx::Log("Boot: the splash scene did not load");
    return;
  }
  // The splash still runs its first frame (record, launch count), then the game scene follows.
  if (options.fly) scenes.LoadScene(kGameScene);
}

}  // namespace volarix
