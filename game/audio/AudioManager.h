// AudioManager: the flight's music and sound effects, on the object tagged "SoundManager".
// Every volume comes from the player record; a volume of 0 or less skips the sound entirely.
// One-shot sounds are template instances that live exactly as long as their clip; the coin
// chime and the swipe whoosh reuse one source each so fast pickups never pile up sources.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "game/record/PlayerData.h"

namespace volarix {

class AudioManager : public vx::Component {
  VX_CLASS(AudioManager, vx::Component)
 public:
  // --- set in the scene
  VX_FIELD(vx::Ref<vx::GameObject>, startMusicIntro);        // template; may be absent
  VX_FIELD(vx::Ref<vx::AudioSource>, backgroundMusicTrack);  // may be absent
  VX_FIELD(vx::Ref<vx::AudioSource>, planeEngineSound);      // may be absent
  VX_FIELD(vx::Ref<vx::AudioSource>, planeDownUpSound);
  VX_FIELD(vx::Ref<vx::AudioSource>, coinPickOnAutoPilot);  // no operation reads it
  VX_FIELD(vx::Ref<vx::AudioSource>, coinsPickSound);

 private:
  float LastpitchPlayed = 1.0f;

 public:
  // 0 shield, 1 magnet, 2 nitro, 3 autopilot.
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, mPowerPickUpAudioList);
  VX_FIELD(vx::Ref<vx::GameObject>, explosion_1);
  VX_FIELD(vx::Ref<vx::GameObject>, dragon_sound);

 private:
  PlayerData* playerData = nullptr;
  vx::Ref<vx::AudioSource> playingStartMusic;
  float MaxAudioPitch = 1.4f;

 public:
  void Awake() override;
  void OnEnable() override;

  void playPlaneDownUpSound();
  void playNextCoinPickSound();
  void resetPitch();
  void playHitPowerSound(PlayerData::Player_Power powerType);
  void PlayExplosionSound();
  void PlayDragonSound();
  void stopAllMusic();
  void PauseBackGroundMusic();
  void ResumeBackGroundMusic();

  // One-shot utilities: a temporary object "Audio: <clip name>" that plays `clip` and is
  // destroyed after the clip's length. The emitter forms follow the emitter as its child.
  vx::AudioSource* Play(const std::shared_ptr<vx::AudioClip>& clip, vx::Transform* emitter);
  vx::AudioSource* Play(const std::shared_ptr<vx::AudioClip>& clip, vx::Transform* emitter, float volume);
  vx::AudioSource* Play(const std::shared_ptr<vx::AudioClip>& clip, vx::Transform* emitter, float volume, float pitch);
  vx::AudioSource* Play(const std::shared_ptr<vx::AudioClip>& clip, const vx::Vec3& point);
  vx::AudioSource* Play(const std::shared_ptr<vx::AudioClip>& clip, const vx::Vec3& point, float volume);
  vx::AudioSource* Play(const std::shared_ptr<vx::AudioClip>& clip, const vx::Vec3& point, float volume, float pitch);

  // For tests and debug views.
  float lastPitchPlayed() const { return LastpitchPlayed; }
  vx::AudioSource* playingStartMusicSource() const { return playingStartMusic.get(); }

  static void Describe(vx::ClassBuilder<AudioManager>& c);

 private:
  PlayerData* Record();
  void PlayOneShot(const vx::Ref<vx::GameObject>& tmpl);
  vx::AudioSource* MakeTemporary(const std::shared_ptr<vx::AudioClip>& clip, float volume, float pitch);
};

}  // namespace volarix
