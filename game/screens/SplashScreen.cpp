// SplashScreen: record first, then the game scene one second later.
#include "game/screens/SplashScreen.h"

#include "engine/core/engine.h"
#include "engine/data/class_builder.h"
#include "game/record/PlayerData.h"

namespace volarix {

// Creates the player record, then moves on to the game scene through a call delayed by name. The
// loading object stays hidden until that call runs.
VX_REGISTER(SplashScreen)

void SplashScreen::Describe(vx::ClassBuilder<SplashScreen>& c) {
  // This name must match the string given to InvokeRepeating in Start.
  c.Method("ShowMainScreen", &SplashScreen::ShowMainScreen);
}

void SplashScreen::Start() {
  PlayerData::GetInstance();
  vx::Engine::Get().SetSleepTimeout(vx::SleepTimeout::NeverSleep);
  InvokeRepeating("ShowMainScreen", 1.0f, 0.0f);
  if (loadingObject) loadingObject->SetActive(false);
}

void SplashScreen::ShowMainScreen() {
  if (loadingObject) loadingObject->SetActive(true);
  vx::Engine::Get().scenes().LoadScene(kGameScene);
}

}  // namespace volarix
