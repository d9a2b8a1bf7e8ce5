// SettingsUI: the settings window. Every move of a slider changes the setting at once (the
// music and effects are heard at the new volume within the frame) and saves it; there is no
// separate confirm. The cancel button closes the window.
//
// The window is a column of sections (`sections`, top to bottom): each is a child object
// with a widget, laid out one under the other with `sectionSpacing` reference pixels
// between them, hidden ones skipped. A new group of settings is a new section in the
// window's template (assets/resources/UI/SettingsWindow.json) and, for its behaviour, a
// slider or button field here wired in Start like the three below.
//
// Ownership: the fields are objects of the window, set in the template.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/ui/ui.h"
#include "game/record/PlayerData.h"

namespace volarix {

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

  void Start() override;
  void OnEnable() override;

  void onMusicSliderChange(float value);
  void onSoundSliderChange(float value);
  void onSensitivitySliderChange(float value);
  void onClickCancelButton(vx::GameObject* button);

  // Slider position and tilt sensitivity, each way.
  static float SensitivityToSlider(float sensorValue);
  static float SliderToSensitivity(float value);

  static void Describe(vx::ClassBuilder<SettingsUI>& c);

 private:
  void ShowValues();
  void LayOutSections();
};

}  // namespace volarix
