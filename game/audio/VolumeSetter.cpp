// VolumeSetter: follows one of the record's two volumes, within a frame of any change.
#include "game/audio/VolumeSetter.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(VolumeSetter)

float VolumeSetter::Followed() const { return useSoundVolume ? playerData->soundVolume : playerData->musicVolume; }

void VolumeSetter::OnEnable() {
  playerData = PlayerData::GetInstance();
  previousVolumeLevel = Followed();
  if (auto* src = GetComponent<vx::AudioSource>()) src->SetVolume(previousVolumeLevel);
}

void VolumeSetter::LateUpdate() {
  float v = Followed();
  if (v == previousVolumeLevel) return;
  previousVolumeLevel = v;
  if (auto* src = GetComponent<vx::AudioSource>()) src->SetVolume(v);
}

}  // namespace volarix
