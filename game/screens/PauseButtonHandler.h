// PauseButtonHandler: pauses a run (pause button, back key, app going to the background),
// resumes it, or leaves it for the main screen. Lives under the fly root on the object
// tagged "GUIManager". Pausing lowers the time scale to kPausedTimeScale rather than 0, so
// delayed calls and the HUD countdown practically stop while the frame loop keeps going.
// The back key pauses only a running game; while paused it does nothing. The pause window opens
// with the keyboard focus on resume (Return or Space resumes), and the pause key resumes too.
#pragma once
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "game/record/PlayerData.h"

namespace volarix {

class AudioManager;
class GameSceneManager;

class PauseButtonHandler : public vx::Component {
  VX_CLASS(PauseButtonHandler, vx::Component)
 public:
  static constexpr float kPausedTimeScale = 0.00001f;
  // Game seconds after a pause before the screen's sleep timeout goes back to the system.
  static constexpr float kSleepResetDelay = 15.0f;

  VX_FIELD(vx::Ref<vx::GameObject>, pause_Button);
  VX_FIELD(vx::Ref<vx::GameObject>, pause_Window);
  VX_FIELD(vx::Ref<vx::GameObject>, resume_Button);
  VX_FIELD(vx::Ref<vx::GameObject>, home_Button);
  vx::Ref<AudioManager> mAudioManager;
  vx::Ref<GameSceneManager> sceneManager;

  void Awake() override;
  void Start() override;
  // Desktop: Escape is the back key. (On Android the plane controller forwards it.)
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void onClickPauseButton(vx::GameObject* button);
  void pauseGameOnBackKeyPress();
  void onClickResumeButton(vx::GameObject* button);
  void onClickHomeButton(vx::GameObject* button);
  // The delayed call "resetSleepTimeOut".
  void resetSleepTimeOut();
  // Whether a resume happened in this frame: the pause key that resumed through the focused
  // resume button does not pause again.
  static bool ResumedThisFrame();

  static void Describe(vx::ClassBuilder<PauseButtonHandler>& c);

 private:
  bool windowListenersAttached_ = false;
  static inline uint64_t resumedFrame_ = UINT64_MAX;
};

}  // namespace volarix
