// The audio manager built from the game's own SoundManager template, on the silent back end.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/store/save_store.h"
#include "engine/world/world.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VolumeSetter.h"
#include "game/record/PlayerData.h"
#include "game/record/PlayerPrefManager.h"
#include "tests/store/temp_dir.h"

namespace {

using volarix::AudioManager;
using volarix::PlayerData;

// Each test gets its own data directory, an engine on silent audio, and one music source. SetUp
// builds no manager: activation already reads the volumes, so a test may change the record first
// and then call Make. The raw pointers own nothing: the record is a process-wide instance and the
// music lives in the engine's scene.
struct AudioManagerTest : ::testing::Test {
  vxtest::TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  PlayerData* pd = nullptr;
  vx::AudioSource* music = nullptr;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    engine = std::make_unique<vx::Engine>();
    vx::DeviceOptions devices;
    devices.audio = vx::AudioMode::Silent;
    vx::InstallDevices(*engine, devices);
    pd = PlayerData::GetInstance();
    // The two volumes differ so that a source's volume tells which of them it follows.
    pd->musicVolume = 0.4f;
    pd->soundVolume = 1.0f;
    auto* m = vx::GameObject::Create("Music");
    music = m->AddComponent<vx::AudioSource>();
    // With play-on-awake off, music that is heard was started by the manager; looping keeps it
    // going however long a test runs, so silence means a stop or a pause.
    music->SetPlayOnAwake(false);
    music->SetLoop(true);
    music->SetClip(vx::AssetStore::Get().Load<vx::AudioClip>("sounds/music_loop.wav"));
  }
  void TearDown() override {
    engine.reset();  // first: teardown handlers may still reach the record
    // The record and the preference manager's state outlive the engine, so without these resets a
    // volume or the pause flag set by one test would reach the next.
    PlayerData::DestroyInstanceForTests();
    volarix::PlayerPrefManager::ResetProcessStateForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  // The SoundManager template, wired to the music as the game scene wires it, then activated.
  AudioManager* Make() {
    // The clone stays outside the scene until AddRoot, which activates it and starts the music at
    // once; the track has to be assigned before that. The move hands the tree to the scene, so the
    // returned pointer is only borrowed.
    vx::GameObject* t = vx::Resources::Load("Sounds/SoundManager");
    EXPECT_TRUE(t) << vx::Resources::LastError();
    auto tree = vx::CloneDetached(t);
    tree->GetComponent<AudioManager>()->backgroundMusicTrack = music;
    vx::GameObject* go = engine->scenes().active().AddRoot(std::move(tree));
    return go->GetComponent<AudioManager>();
  }
  // The name must exist in the template, since the lookup's result is used unchecked.
  vx::AudioSource* Child(AudioManager* am, const char* name) {
    return am->transform()->Find(name)->gameObject()->GetComponent<vx::AudioSource>();
  }
  // Live one-shot instances of a template, by the clip they play.
  std::vector<vx::AudioSource*> Instances(const std::string& templateName) {
    // One-shots are roots of the scene, not children of the manager, and are matched by name:
    // "p_explosion_1" finds roots called "p_explosion_1(Clone)". One already destroyed but still
    // listed is not counted.
    std::vector<vx::AudioSource*> out;
    for (auto& r : engine->scenes().active().roots())
      if (r->name() == templateName + "(Clone)" && !r->destroyed()) out.push_back(r->GetComponent<vx::AudioSource>());
    return out;
  }
};

TEST_F(AudioManagerTest, CoinChimeClimbsInFiveStepsAndResets) {
  AudioManager* am = Make();
  vx::AudioSource* chime = Child(am, "CoinsPickSound");
  std::vector<float> pitches;
  // Six chimes for five steps: the sixth shows the wrap from 1.4 back to 1.0.
  for (int i = 0; i < 6; ++i) {
    am->playNextCoinPickSound();
    pitches.push_back(chime->pitch());
    EXPECT_TRUE(chime->isPlaying());
  }
  const float want[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.0f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(pitches[i], want[i], 1e-5f) << "chime " << i;

  am->resetPitch();
  // Three chimes play at 1.0, 1.1 and 1.2, so without the second reset the next would be 1.3.
  for (int i = 0; i < 3; ++i) am->playNextCoinPickSound();
  am->resetPitch();  // an "EndBound" passed
  am->playNextCoinPickSound();
  EXPECT_FLOAT_EQ(chime->pitch(), 1.0f);
}

TEST_F(AudioManagerTest, ChimeVolumeFollowsTheSoundVolume) {
  struct Case {
    float sound;
    float want;  // the chime starts at volume 1 in the template
  };
  // Up to 0.3 the chime keeps the template's volume; above it, the chime plays 0.2 below the sound
  // volume: 0.31 gives 0.11 and 1.0 gives 0.8.
  const Case cases[] = {{0.3f, 1.0f}, {0.31f, 0.11f}, {1.0f, 0.8f}};
  for (const Case& c : cases) {
    // A new manager per case, because the 0.3 case can only be seen on a chime whose volume no
    // earlier call has changed.
    AudioManager* am = Make();
    vx::AudioSource* chime = Child(am, "CoinsPickSound");
    pd->soundVolume = c.sound;
    am->playNextCoinPickSound();
    EXPECT_NEAR(chime->volume(), c.want, 1e-5f) << "sound volume " << c.sound;
    vx::Destroy(am->gameObject());
    engine->RunFrame();
  }
}

TEST_F(AudioManagerTest, SilentEffectsVolumeSkipsEverything) {
  AudioManager* am = Make();
  vx::AudioSource* chime = Child(am, "CoinsPickSound");
  am->playNextCoinPickSound();  // pitch now 1.1 for the next one
  chime->Stop();
  pd->soundVolume = 0;
  // A one-shot would add a root, so an unchanged count proves none was made; the sources that
  // belong to the manager are checked separately below.
  size_t roots = engine->scenes().active().roots().size();
  am->playNextCoinPickSound();
  am->playPlaneDownUpSound();
  am->PlayExplosionSound();
  am->PlayDragonSound();
  am->playHitPowerSound(PlayerData::Power_Shield);
  EXPECT_EQ(engine->scenes().active().roots().size(), roots);
  EXPECT_FALSE(chime->isPlaying());
  EXPECT_FALSE(Child(am, "PlaneDownUpSound")->isPlaying());
  pd->soundVolume = 1;
  am->playNextCoinPickSound();
  EXPECT_NEAR(chime->pitch(), 1.1f, 1e-5f);  // the climb did not advance while silent
}

TEST_F(AudioManagerTest, OneShotsLiveAsLongAsTheirClipAtTheSoundVolume) {
  AudioManager* am = Make();
  pd->soundVolume = 0.6f;
  am->PlayExplosionSound();
  auto inst = Instances("p_explosion_1");
  ASSERT_EQ(inst.size(), 1u);
  EXPECT_TRUE(inst[0]->isPlaying());
  EXPECT_FLOAT_EQ(inst[0]->volume(), 0.6f);
  float len = inst[0]->clipLength();
  EXPECT_GT(len, 1.0f);
  // The two waits bracket the clip's end: 0.1 s before it the instance is still there, 0.1 s after
  // it the instance is gone.
  engine->RunFor(len - 0.1f);
  EXPECT_EQ(Instances("p_explosion_1").size(), 1u);
  engine->RunFor(0.2f);
  EXPECT_TRUE(Instances("p_explosion_1").empty());

  // Pickup sounds by kind: the fly bonus shares the nitro's, unknown kinds use the shield's.
  struct Case {
    PlayerData::Player_Power power;
    const char* tmpl;
  };
  // Shield, magnet, nitro and autopilot have templates of their own; Power_FlyBonus, Power_None
  // and Power_Save_Me are expected to play the shield's.
  const Case cases[] = {
      {PlayerData::Power_Shield, "p_power_shield"},   {PlayerData::Power_Magnet, "p_power_magnet"},
      {PlayerData::Power_Nitrox, "p_power_nitro"},    {PlayerData::Power_AutoPilot, "p_power_autopilot"},
      {PlayerData::Power_FlyBonus, "p_power_shield"}, {PlayerData::Power_None, "p_power_shield"},
      {PlayerData::Power_Save_Me, "p_power_shield"}};
  for (const Case& c : cases) {
    am->playHitPowerSound(c.power);
    EXPECT_EQ(Instances(c.tmpl).size(), 1u) << "power " << c.power;
    // Lets the sound finish before the next case. Several cases in a row use p_power_shield, and a
    // leftover instance would make the count 2.
    engine->RunFor(1.0f);
  }
  am->PlayDragonSound();
  EXPECT_EQ(Instances("p_dragon_sound").size(), 1u);
}

TEST_F(AudioManagerTest, ActivationStartsIntroMusicAndEngineAtTheMusicVolume) {
  AudioManager* am = Make();
  vx::AudioSource* engineLoop = Child(am, "PlaneEngineSound");
  ASSERT_TRUE(am->playingStartMusicSource());
  EXPECT_TRUE(am->playingStartMusicSource()->isPlaying());
  EXPECT_FLOAT_EQ(am->playingStartMusicSource()->volume(), 0.4f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(engineLoop->isPlaying());
  EXPECT_FLOAT_EQ(engineLoop->volume(), 0.8f);  // twice the music volume, passed unchanged
  engine->RunFor(3.0f);                         // the intro instance dies with its clip
  EXPECT_FALSE(am->playingStartMusicSource());

  // Silent music: a new activation starts nothing.
  music->Stop();
  engineLoop->Stop();
  pd->musicVolume = 0;
  am->gameObject()->SetActive(false);
  am->gameObject()->SetActive(true);
  EXPECT_FALSE(am->playingStartMusicSource());
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(engineLoop->isPlaying());
}

TEST_F(AudioManagerTest, PauseStopsTheIntroAndResumeObeysThePauseFlag) {
  AudioManager* am = Make();
  vx::AudioSource* engineLoop = Child(am, "PlaneEngineSound");
  vx::AudioSource* intro = am->playingStartMusicSource();
  ASSERT_TRUE(intro);
  // Moves the music off its beginning, so that resuming at the same place can be told from
  // restarting at 0.
  engine->RunFor(0.5f);
  am->PauseBackGroundMusic();
  EXPECT_TRUE(music->isPaused());
  EXPECT_TRUE(engineLoop->isPaused());
  EXPECT_FALSE(intro->isPlaying());
  float musicAt = music->time();

  pd->gameIsPaused = true;
  am->ResumeBackGroundMusic();  // still flagged: pauses instead
  EXPECT_TRUE(music->isPaused());

  pd->gameIsPaused = false;
  am->ResumeBackGroundMusic();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), musicAt, 1e-4f);  // resumed where it was, not restarted
  EXPECT_TRUE(engineLoop->isPlaying());
  EXPECT_FALSE(intro->isPlaying());  // the intro is not brought back

  am->stopAllMusic();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(engineLoop->isPlaying());
}

TEST_F(AudioManagerTest, SwipeWhooshRestartsAtTheSoundVolume) {
  AudioManager* am = Make();
  vx::AudioSource* whoosh = Child(am, "PlaneDownUpSound");
  pd->soundVolume = 0.7f;
  am->playPlaneDownUpSound();
  EXPECT_TRUE(whoosh->isPlaying());
  EXPECT_FLOAT_EQ(whoosh->volume(), 0.7f);
  // A whoosh left to run on would now stand near 0.2 s, so a time under 0.02 s means it was
  // restarted.
  engine->RunFor(0.2f);
  am->playPlaneDownUpSound();
  EXPECT_LT(whoosh->time(), 0.02f);  // cut and replayed from the start
}

TEST_F(AudioManagerTest, PlayUtilitiesMakeTemporarySounds) {
  AudioManager* am = Make();
  auto clip = vx::AssetStore::Get().Load<vx::AudioClip>("sounds/coin_pick.wav");
  auto* emitter = vx::GameObject::Create("Emitter");
  emitter->transform()->SetPosition({1, 2, 3});
  // Given a transform, Play parents the sound to it; given a position, as below, it leaves the
  // sound without a parent at that point.
  vx::AudioSource* a = am->Play(clip, emitter->transform(), 0.5f, 1.2f);
  EXPECT_EQ(a->gameObject()->name(), "Audio: coin_pick");
  EXPECT_EQ(a->transform()->parent(), emitter->transform());
  EXPECT_EQ(a->transform()->position(), vx::Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(a->volume(), 0.5f);
  EXPECT_FLOAT_EQ(a->pitch(), 1.2f);
  EXPECT_TRUE(a->isPlaying());
  vx::AudioSource* b = am->Play(clip, vx::Vec3(4, 5, 6));
  EXPECT_EQ(b->transform()->parent(), nullptr);
  EXPECT_EQ(b->transform()->position(), vx::Vec3(4, 5, 6));
  EXPECT_FLOAT_EQ(b->volume(), 1.0f);
  // A Ref tests false once its object is destroyed, where the raw pointers would dangle. Waiting
  // for the clip's full length covers both sounds, as the one at pitch 1.2 finishes sooner.
  vx::Ref<vx::AudioSource> ra(a), rb(b);
  engine->RunFor(clip->length() + 0.05f);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
}

TEST_F(AudioManagerTest, VolumeSetterFollowsOnlyItsOwnVolumeWithinAFrame) {
  auto* go = vx::GameObject::Create("Fx");
  // Kept inactive until useSoundVolume is set, so the setter's first run already follows the right
  // volume; activation alone applies 0.5, with no frame run.
  go->SetActive(false);
  auto* src = go->AddComponent<vx::AudioSource>();
  auto* setter = go->AddComponent<volarix::VolumeSetter>();
  setter->useSoundVolume = true;
  pd->soundVolume = 0.5f;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(src->volume(), 0.5f);
  // A setter that followed the wrong volume would show 0.9 after this frame.
  pd->musicVolume = 0.9f;
  engine->RunFrame();
  EXPECT_FLOAT_EQ(src->volume(), 0.5f);
  pd->soundVolume = 0.2f;  // a slider moved
  engine->RunFrame();
  EXPECT_FLOAT_EQ(src->volume(), 0.2f);
  EXPECT_FLOAT_EQ(setter->previousVolumeLevel, 0.2f);
}

}  // namespace
