// SettingsUI: volumes and tilt sensitivity, saved on every move.
#include "game/screens/SettingsUI.h"

#include <cmath>

#include "engine/data/class_builder.h"
#include "engine/math/vmath.h"

namespace volarix {

VX_REGISTER(SettingsUI)

void SettingsUI::Describe(vx::ClassBuilder<SettingsUI>&) {}

float SettingsUI::SensitivityToSlider(float s) {
  return vx::math::Clamp01((s - PlayerData::kMinSensorValue) /
                           (PlayerData::kMaxSensorValue - PlayerData::kMinSensorValue));
}

float SettingsUI::SliderToSensitivity(float v) {
  float s =
      PlayerData::kMinSensorValue + vx::math::Clamp01(v) * (PlayerData::kMaxSensorValue - PlayerData::kMinSensorValue);
  return std::round(s * 10.0f) / 10.0f;  // tenths: what the label shows is what is saved
}

void SettingsUI::Start() {
  playerData = PlayerData::GetInstance();
  ShowValues();
  vx::Ref<SettingsUI> self(this);
  if (musicSlider)
    musicSlider->onValueChanged.Add([self](float v) {
      if (self) self->onMusicSliderChange(v);
    });
  if (soundSlider)
    soundSlider->onValueChanged.Add([self](float v) {
      if (self) self->onSoundSliderChange(v);
    });
  if (sensitivitySlider)
    sensitivitySlider->onValueChanged.Add([self](float v) {
      if (self) self->onSensitivitySliderChange(v);
    });
  if (buttonCancel)
    vx::UIEventListener::Get(buttonCancel.get())->onClick.Add([self](vx::GameObject* b) {
      if (self) self->onClickCancelButton(b);
    });
}

// Each showing starts from the record: a flight start reloads it, so values changed
// elsewhere (or a save edited between launches) show as they are.
void SettingsUI::OnEnable() {
  LayOutSections();
  if (playerData) ShowValues();
}

void SettingsUI::ShowValues() {
  PlayerData* pd = PlayerData::GetInstance();
  if (musicSlider) musicSlider->SetValueWithoutNotify(pd->musicVolume);
  if (soundSlider) soundSlider->SetValueWithoutNotify(pd->soundVolume);
  if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(SensitivityToSlider(pd->sensorValue));
}

void SettingsUI::LayOutSections() {
  float y = 0;
  bool first = true;
  for (const vx::Ref<vx::GameObject>& s : sections) {
    if (!s || !s->activeSelf()) continue;
    auto* w = s->GetComponent<vx::UIWidget>();
    if (!w) continue;
    if (!first) y += sectionSpacing;
    first = false;
    w->offset.y = y;
    y += w->size.y;
  }
}

void SettingsUI::onMusicSliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->musicVolume = value;
  pd->updateSettingsValue();
}

void SettingsUI::onSoundSliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->soundVolume = value;
  pd->updateSettingsValue();
}

void SettingsUI::onSensitivitySliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->sensorValue = SliderToSensitivity(value);
  pd->updateSettingsValue();
}

void SettingsUI::onClickCancelButton(vx::GameObject*) {
  if (thisWindow) thisWindow->SetActive(false);
}

}  // namespace volarix
