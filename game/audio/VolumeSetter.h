// VolumeSetter: keeps the audio source on its object at the record's sound or music volume.
#pragma once
#include "engine/audio/audio.h"
#include "game/record/PlayerData.h"

namespace volarix {

class VolumeSetter : public vx::Component {
  VX_CLASS(VolumeSetter, vx::Component)
 public:
  // true: follow the sound volume; false: the music volume.
  VX_FIELD(bool, useSoundVolume, true);
  VX_FIELD(float, previousVolumeLevel, 0);

  void OnEnable() override;
  void LateUpdate() override;


 private:
  float Followed() const;
  PlayerData* playerData = nullptr;
};

}  // namespace volarix
