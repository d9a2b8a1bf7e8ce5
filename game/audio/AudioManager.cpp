// AudioManager: music, engine loop, swipe whoosh, rising coin chime and one-shot effects.
#include "game/audio/AudioManager.h"

#include "engine/data/class_builder.h"

namespace volarix {

VX_REGISTER(AudioManager)

void AudioManager::Describe(vx::ClassBuilder<AudioManager>& c) {
  // Every method registered here takes no arguments; playHitPowerSound and the Play forms, which
  // need some, are left out.
  c.Method("playPlaneDownUpSound", &AudioManager::playPlaneDownUpSound)
      .Method("playNextCoinPickSound", &AudioManager::playNextCoinPickSound)
      .Method("resetPitch", &AudioManager::resetPitch)
      .Method("PlayExplosionSound", &AudioManager::PlayExplosionSound)
      .Method("PlayDragonSound", &AudioManager::PlayDragonSound)
      .Method("stopAllMusic", &AudioManager::stopAllMusic)
      .Method("PauseBackGroundMusic", &AudioManager::PauseBackGroundMusic)
      .Method("ResumeBackGroundMusic", &AudioManager::ResumeBackGroundMusic);
}

// Looks the record up on first use and keeps the pointer, so a sound method works whether or not
// OnEnable has run.
PlayerData* AudioManager::Record() {
  if (!playerData) playerData = PlayerData::GetInstance();
  return playerData;
}

void AudioManager::Awake() {
  // A kept copy of each one-shot sound, so the first pickup or crash of a run allocates
  // nothing (the copies stay silent until used).
  for (const vx::Ref<vx::GameObject>& t : mPowerPickUpAudioList) vx::KeepSpareCopies(t.get(), 1);
  vx::KeepSpareCopies(explosion_1.get(), 1);
  vx::KeepSpareCopies(dragon_sound.get(), 1);
  PlayerData* pd = Record();
  if (pd->musicVolume > 0 && !pd->gameIsPaused) ResumeBackGroundMusic();
}

void AudioManager::OnEnable() {
  playerData = PlayerData::GetInstance();
  // The intro is skipped when music is off, so playingStartMusic may stay empty and later users of
  // it must check.
  if (startMusicIntro && playerData->musicVolume > 0) {
    vx::GameObject* inst = vx::Instantiate(startMusicIntro.get(), vx::math::Zero(), vx::math::Identity());
    if (inst) {
      playingStartMusic = inst->GetComponent<vx::AudioSource>();
      // The volume goes on before activation, so the intro does not start at the template's own
      // level.
      if (playingStartMusic) playingStartMusic->SetVolume(playerData->musicVolume);
      inst->SetActive(true);
      vx::Destroy(inst, playingStartMusic ? playingStartMusic->clipLength() : 0.0f);
    }
  }
  // Runs even after the intro was started, so the intro and the background track can sound
  // together.
  if (!playerData->gameIsPaused) ResumeBackGroundMusic();
}

// Instantiate, set the volume, activate (the template's source plays on activation), and let
// the instance live exactly as long as its clip.
void AudioManager::PlayOneShot(const vx::Ref<vx::GameObject>& tmpl) {
  PlayerData* pd = Record();
  if (pd->soundVolume <= 0) return;
  if (!tmpl) return;
  vx::GameObject* inst = vx::Instantiate(tmpl.get(), vx::math::Zero(), vx::math::Identity());
  if (!inst) return;
  vx::AudioSource* src = inst->GetComponent<vx::AudioSource>();
  // Set ahead of SetActive because activation is what starts the sound. A template without a
  // source is still instantiated, then destroyed with a delay of 0.
  if (src) src->SetVolume(pd->soundVolume);
  inst->SetActive(true);
  vx::Destroy(inst, src ? src->clipLength() : 0.0f);
}

void AudioManager::PlayExplosionSound() { PlayOneShot(explosion_1); }

void AudioManager::PlayDragonSound() { PlayOneShot(dragon_sound); }

// Maps a power to its slot in mPowerPickUpAudioList. A power outside the four cases uses slot 0,
// the shield sound.
void AudioManager::playHitPowerSound(PlayerData::Player_Power powerType) {
  size_t index = 0;
  switch (powerType) {
    case PlayerData::Power_Shield: index = 0; break;
    case PlayerData::Power_Magnet: index = 1; break;
    case PlayerData::Power_Nitrox: index = 2; break;
    case PlayerData::Power_AutoPilot: index = 3; break;
    default: index = 0; break;
  }
  // The scene may list fewer sounds than there are powers: with two entries, nitrox (2) and
  // autopilot (3) stay silent.
  if (index >= mPowerPickUpAudioList.size()) return;
  PlayOneShot(mPowerPickUpAudioList[index]);
}

// Plays the chime at the stored pitch, then moves the pitch on for the next coin. When sound is
// off it returns first, so silent pickups do not advance the climb.
void AudioManager::playNextCoinPickSound() {
  PlayerData* pd = Record();
  if (pd->soundVolume <= 0) return;
  if (!coinsPickSound) return;
  coinsPickSound->SetPitch(LastpitchPlayed);
  // Single precision on purpose: 1.0 plus four steps of 0.1 lands just above 1.4, so the
  // climb is five chimes long.
  if (LastpitchPlayed > MaxAudioPitch)
    LastpitchPlayed = 1.0f;
  else
    LastpitchPlayed += 0.1f;
  // The chime sits 0.2 below the sound volume: 1.0 plays at 0.8. The check keeps the difference
  // above 0.1; at 0.3 or less the source keeps the volume it already has.
  if (pd->soundVolume > 0.3f) coinsPickSound->SetVolume(pd->soundVolume - 0.2f);
  coinsPickSound->gameObject()->SetActive(true);
  // Stop before Play restarts the one shared source from the beginning when coins come faster than
  // the chime lasts.
  coinsPickSound->Stop();
  coinsPickSound->Play();
}

// Makes the next coin start the climb again at 1.0; the source itself gets the new pitch only when
// that coin is played.
void AudioManager::resetPitch() { LastpitchPlayed = 1.0f; }

void AudioManager::playPlaneDownUpSound() {
  PlayerData* pd = Record();
  if (pd->soundVolume <= 0) return;
  if (!planeDownUpSound) return;
  planeDownUpSound->SetVolume(pd->soundVolume);
  planeDownUpSound->gameObject()->SetActive(true);
  planeDownUpSound->Stop();
  planeDownUpSound->Play();
}

// Safe to call at any time in the sense that a paused game turns the request into a pause. Both
// Awake and OnEnable may call it, so it can run twice in a row.
void AudioManager::ResumeBackGroundMusic() {
  PlayerData* pd = Record();
  if (pd->gameIsPaused) {
    PauseBackGroundMusic();
    return;
  }
  if (pd->musicVolume <= 0 || !backgroundMusicTrack) return;
  backgroundMusicTrack->Play();
  // The engine loop runs at twice the music volume, so 0.4 gives 0.8. It is left alone while
  // already playing, which also means a repeated call does not update its volume. Without a
  // background track this point is not reached.
  if (planeEngineSound && !planeEngineSound->isPlaying() && pd->musicVolume * 2 > 0) {
    planeEngineSound->SetVolume(pd->musicVolume * 2);
    planeEngineSound->Play();
  }
}

// The track and the engine are paused so that ResumeBackGroundMusic can play them again. The intro
// is stopped instead, and resuming does not bring it back.
void AudioManager::PauseBackGroundMusic() {
  if (backgroundMusicTrack) {
    backgroundMusicTrack->Pause();
    if (planeEngineSound) planeEngineSound->Pause();
  }
  if (playingStartMusic) playingStartMusic->Stop();
}

// Stops the two loops only; an intro that is still playing is ended by PauseBackGroundMusic, not
// here.
void AudioManager::stopAllMusic() {
  if (backgroundMusicTrack) backgroundMusicTrack->Stop();
  if (planeEngineSound) planeEngineSound->Stop();
}

// Shared by all Play forms. Volume and pitch are used as given, without consulting the player
// record, so a caller who wants the player's setting must pass it in. The returned source is valid
// only until its object is destroyed after the clip's length.
vx::AudioSource* AudioManager::MakeTemporary(const std::shared_ptr<vx::AudioClip>& clip, float volume, float pitch) {
  vx::GameObject* go = vx::GameObject::Create("Audio: " + (clip ? clip->name() : std::string()));
  auto* src = go->AddComponent<vx::AudioSource>();
  src->SetClip(clip);
  src->SetVolume(volume);
  src->SetPitch(pitch);
  src->Play();
  vx::Destroy(go, src->clipLength());
  return src;
}

vx::AudioSource* AudioManager::Play(const std::shared_ptr<vx::AudioClip>& clip, vx::Transform* emitter) {
  return Play(clip, emitter, 1.0f, 1.0f);
}
vx::AudioSource* AudioManager::Play(const std::shared_ptr<vx::AudioClip>& clip, vx::Transform* emitter, float volume) {
  return Play(clip, emitter, volume, 1.0f);
}
vx::AudioSource* AudioManager::Play(const std::shared_ptr<vx::AudioClip>& clip, vx::Transform* emitter, float volume,
                                    float pitch) {
  vx::AudioSource* src = MakeTemporary(clip, volume, pitch);
  // A null emitter is allowed: the sound still plays, but its object is neither moved nor
  // parented.
  if (emitter) {
    vx::Transform* t = src->transform();
    t->SetPosition(emitter->position());
    t->SetParent(emitter);
  }
  return src;
}
vx::AudioSource* AudioManager::Play(const std::shared_ptr<vx::AudioClip>& clip, const vx::Vec3& point) {
  return Play(clip, point, 1.0f, 1.0f);
}
vx::AudioSource* AudioManager::Play(const std::shared_ptr<vx::AudioClip>& clip, const vx::Vec3& point, float volume) {
  return Play(clip, point, volume, 1.0f);
}
vx::AudioSource* AudioManager::Play(const std::shared_ptr<vx::AudioClip>& clip, const vx::Vec3& point, float volume,
                                    float pitch) {
  vx::AudioSource* src = MakeTemporary(clip, volume, pitch);
  src->transform()->SetPosition(point);
  return src;
}

}  // namespace volarix
