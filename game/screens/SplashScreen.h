// SplashScreen: the splash scene's only logic. It creates the player record (which loads the
// save store), keeps the screen awake and a second later loads the game scene.
#pragma once
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"

namespace volarix {

class SplashScreen : public vx::Component {
  VX_CLASS(SplashScreen, vx::Component)
 public:
  // The scene that follows the splash.
  static constexpr const char* kGameScene = "Orlek_Start_Fly";

  VX_FIELD(vx::Ref<vx::GameObject>, loadingObject);  // optional

  void Start() override;
  // The delayed call "ShowMainScreen".
  void ShowMainScreen();

  static void Describe(vx::ClassBuilder<SplashScreen>& c);
};

}  // namespace volarix
