// SettingsUI: the settings window. Every change applies at once (the music and effects are
// heard at the new volume within the frame, the window goes fullscreen, the UI grows) and is
// saved; there is no separate confirm. The cancel button closes the window.
//
// Pages, chosen by the `tabs` (one button per page, same order):
// - Sound: a column of `sections` (music, effects, tilt sensitivity), laid out one under the
//   other with `sectionSpacing` reference pixels between them, hidden ones skipped;
// - Screen, Keys, More: rows with a SettingsChoice each (a player setting of engine/settings,
//   switched or stepped), and on the Keys page one row per action (`keyRows`, in the order of
//   vx::Action) with a button for each of its two keys.
// A key is rebound by clicking its button and pressing the new key: the row shows "Press a
// key..." meanwhile; Escape (or a click) cancels, Delete clears an action's second key, and a
// key that another action has is refused with the reason in `keyMessage`.
//
// The player settings are vx::Settings::Current(), written to the save store on each change;
// the volumes and the tilt sensitivity are the record's own (PlayerData::updateSettingsValue).
//
// Ownership: the fields are objects of the window, set in the template.
#pragma once
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/input/bindings.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

class SettingsChoice;

class SettingsUI : public vx::Component {
  VX_CLASS(SettingsUI, vx::Component)
 public:
  VX_FIELD(vx::Ref<vx::UISlider>, musicSlider);  // 0 to 1
  VX_FIELD(vx::Ref<vx::UISlider>, soundSlider);  // 0 to 1
  VX_FIELD(vx::Ref<vx::GameObject>, buttonCancel);
  VX_FIELD(vx::Ref<vx::GameObject>, thisWindow);
  PlayerData* playerData = nullptr;
  // Tilt steering's sensitivity, from PlayerData::kMinSensorValue (slider at 0) to
  // kMaxSensorValue (slider at 1). Optional.
  VX_FIELD(vx::Ref<vx::UISlider>, sensitivitySlider);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, sections);
  VX_FIELD(float, sectionSpacing, 16);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, tabs);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, pages);
  VX_FIELD(vx::Color, tabColor, 0.79f, 0.64f, 0.48f, 1);
  VX_FIELD(vx::Color, selectedTabColor, 0.97f, 0.40f, 0.03f, 1);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, keyRows);
  VX_FIELD(vx::Ref<vx::UILabel>, keyMessage);
  VX_FIELD(vx::Color, hintColor, 0.56f, 0.42f, 0.27f, 1);
  VX_FIELD(vx::Color, refusalColor, 0.79f, 0.16f, 0.16f, 1);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void onMusicSliderChange(float value);
  void onSoundSliderChange(float value);
  void onSensitivitySliderChange(float value);
  void onClickCancelButton(vx::GameObject* button);
  void onClickTab(int page);
  // Waits for the key that `action` gets in `slot` (0 or 1).
  void onClickKey(vx::Action action, int slot);
  // The back key while the window is open: true when it ended a wait for a key (in this
  // frame or now), so the window stays open.
  bool handleBackKey();

  // The page shown, and the action (Action::Count: none) whose key is awaited.
  int page() const { return page_; }
  vx::Action awaitedAction() const { return awaiting_; }

  // Slider position and tilt sensitivity, each way.
  static float SensitivityToSlider(float sensorValue);
  static float SliderToSensitivity(float value);

  static void Describe(vx::ClassBuilder<SettingsUI>& c);

 private:
  void ShowValues();
  void LayOutSections();
  void ShowPage(int page);
  void ShowChoice(const SettingsChoice& c);
  void ShowKeys();
  void ChangeChoice(SettingsChoice& c, int direction);
  // Sets one player setting from text, applies it to the running game and saves it.
  bool ChangeSetting(const std::string& key, const std::string& text, std::string* error);
  // A setting changed in Settings::Current(): applied to the devices, saved and logged.
  void SettingChanged(const std::string& key);
  void TakeKey(vx::KeyCode key);
  void StopAwaiting();
  void SayOnKeysPage(std::string_view text, bool refusal);

  std::vector<SettingsChoice*> choices_;
  int page_ = 0;
  vx::Action awaiting_ = vx::Action::Count;
  int awaitingSlot_ = 0;
  bool refocus_ = false;               // the wait began from the keyboard focus
  uint64_t awaitFrom_ = 0;             // the frame the wait began (its key or click is not taken)
  uint64_t awaitEndedByBack_ = ~0ull;  // the frame Escape ended a wait
  bool shownFullscreen_ = false;       // the fullscreen setting as the Screen page shows it
};

}  // namespace volarix
