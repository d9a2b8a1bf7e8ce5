// PauseButtonHandler: the two run states, running and paused, and the way home.
#include "game/screens/PauseButtonHandler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/audio/AudioManager.h"
#include "game/flight/FlightEvents.h"
#include "game/screens/GameSceneManager.h"
#include "game/record/Tags.h"
#include "game/screens/ScreenHelpers.h"

namespace volarix {

VX_REGISTER(PauseButtonHandler)

void PauseButtonHandler::Describe(vx::ClassBuilder<PauseButtonHandler>& c) {
  c.Method("resetSleepTimeOut", &PauseButtonHandler::resetSleepTimeOut)
      .Method("pauseGameOnBackKeyPress", &PauseButtonHandler::pauseGameOnBackKeyPress);
}

namespace {
template <class T>
T* Tagged(const char* tag) {
  vx::GameObject* go = vx::GameObject::FindWithTag(tag);
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

void PauseButtonHandler::Awake() {
  // The device's back key while flying (Android) pauses as the button does.
  FlightEvents::Get().backKeyPressed.Add(this, [this] {
    if (gameObject()->activeInHierarchy()) pauseGameOnBackKeyPress();
  });
}

void PauseButtonHandler::Start() {
  mAudioManager = Tagged<AudioManager>(tags::kSoundManager);
  sceneManager = Tagged<GameSceneManager>(tags::kGameSceneManager);
  Show(pause_Button, true);
  Show(pause_Window, false);
  OnClick(pause_Button, this, &PauseButtonHandler::onClickPauseButton);
}

void PauseButtonHandler::Update() {
  if (vx::Engine::Get().platform() == vx::RuntimePlatform::Android) return;
  // Escape is the back key; the pause key (the Pause key unless rebound, a controller's Start)
  // pauses too, and resumes. The back key does nothing while paused. A key the pause window's
  // focused resume button took this frame has resumed already: it does not pause again.
  const bool backKey = vx::Input::GetKeyDown(vx::KeyCode::Escape);
  // Escape is one of the pause action's keys by default; as the back key it never resumes.
  const bool pauseKey = vx::Input::GetActionDown(vx::Action::Pause) && !backKey;
  if (!PlayerData::GetInstance()->gameIsPaused) {
    if ((backKey || pauseKey) && !ResumedThisFrame()) pauseGameOnBackKeyPress();
  } else if (pauseKey && pause_Window && pause_Window->activeSelf()) {
    onClickResumeButton(resume_Button.get());
  }
}

bool PauseButtonHandler::ResumedThisFrame() {
  return vx::Engine::Exists() && resumedFrame_ == vx::Engine::Get().frameCount();
}

void PauseButtonHandler::onClickPauseButton(vx::GameObject*) {
  PlayerData* pd = PlayerData::GetInstance();
  if (pd->isPlayerDead) return;
  if (mAudioManager) mAudioManager->PauseBackGroundMusic();
  Invoke("resetSleepTimeOut", kSleepResetDelay);
  vx::Time::SetTimeScale(kPausedTimeScale);
  pd->gameIsPaused = true;
  Show(pause_Window, true);
  Show(pause_Button, false);
  // A keyboard or controller player resumes with one key.
  if (vx::UISystem* ui = vx::UISystem::Find(); ui && resume_Button) ui->SetFocus(resume_Button.get());
  if (!windowListenersAttached_) {
    // Attached once and kept, so each click runs its handler once however often we pause.
    windowListenersAttached_ = true;
    OnClick(resume_Button, this, &PauseButtonHandler::onClickResumeButton);
    OnClick(home_Button, this, &PauseButtonHandler::onClickHomeButton);
  }
}

void PauseButtonHandler::pauseGameOnBackKeyPress() { onClickPauseButton(pause_Button.get()); }

void PauseButtonHandler::resetSleepTimeOut() {
  CancelInvoke("resetSleepTimeOut");
  if (pause_Window && pause_Window->activeInHierarchy())
    vx::Engine::Get().SetSleepTimeout(vx::SleepTimeout::SystemSetting);
}

void PauseButtonHandler::onClickResumeButton(vx::GameObject*) {
  resumedFrame_ = vx::Engine::Get().frameCount();
  vx::Engine::Get().SetSleepTimeout(vx::SleepTimeout::NeverSleep);
  Show(pause_Window, false);
  Show(pause_Button, true);
  vx::Time::SetTimeScale(1.0f);
  PlayerData::GetInstance()->gameIsPaused = false;
  // After the flag is cleared: the audio manager pauses again while it is still set.
  if (mAudioManager) mAudioManager->ResumeBackGroundMusic();
}

void PauseButtonHandler::onClickHomeButton(vx::GameObject*) {
  PlayerData* pd = PlayerData::GetInstance();
  vx::Time::SetTimeScale(1.0f);
  pd->gameIsPaused = false;
  // A run abandoned during the tutorial course is not recorded.
  if (pd->showTutorial != 0) pd->updateScores();
  pd->showGameScore = false;
  if (sceneManager) sceneManager->ShowMainScreen();
  Show(pause_Window, false);
  Show(pause_Button, true);
}

void PauseButtonHandler::OnApplicationPause(bool paused) {
  vx::Log("Game Paused");
  if (paused) onClickPauseButton(pause_Button.get());
}

}  // namespace volarix
