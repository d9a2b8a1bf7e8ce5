// Splash to game scene, root switching and its order, the music restart rule.
#include "engine/data/class_builder.h"
#include "game/GameBoot.h"
#include "game/screens/GameSceneManager.h"
#include "screens_fixture.h"

namespace {

using volarix::GameSceneManager;

// Notes what it sees whenever its root is switched on or off.
std::vector<std::string> g_notes;
class RootProbe : public vx::Component {
  VX_CLASS(RootProbe, vx::Component)
 public:
  std::string label;
  void OnEnable() override { Note("on"); }
  void OnDisable() override { Note("off"); }
  void Note(const char* what) {
    auto* gsm = GameSceneManager::Instance;
    std::string s = label + "." + what;
    if (gsm && gsm->sceneMainScreen && gsm->sceneFly)
      s += std::string(" main=") + (gsm->sceneMainScreen->activeSelf() ? "1" : "0") +
           " fly=" + (gsm->sceneFly->activeSelf() ? "1" : "0");
    s += " launches=" + std::to_string(volarix::PlayerData::GetInstance()->gameLaunches);
    g_notes.push_back(s);
  }
};
VX_REGISTER(RootProbe)

struct SceneFlow : vxtest::ScreensFixture {
  GameSceneManager* gsm = nullptr;
  vx::AudioSource* music = nullptr;
  // The game scene's shape built in code: a scene manager, music and two probed roots.
  void Build(bool deletePrefs = false) {
    g_notes.clear();
    auto* m = vx::GameObject::Create("Music");
    music = m->AddComponent<vx::AudioSource>();
    music->SetPlayOnAwake(false);
    music->SetLoop(true);
    music->SetClip(vx::AssetStore::Get().Load<vx::AudioClip>("sounds/music_loop.wav"));
    auto root = [](const char* name) {
      auto* go = vx::GameObject::Create(name);
      go->SetActive(false);
      go->AddComponent<RootProbe>()->label = name;
      return go;
    };
    vx::GameObject* main = root("main");
    vx::GameObject* fly = root("fly");
    auto* go = vx::GameObject::Create("GameSceneManager");
    go->SetActive(false);
    go->SetTag("GameSceneManager");
    gsm = go->AddComponent<GameSceneManager>();
    gsm->sceneMainScreen = main;
    gsm->sceneFly = fly;
    gsm->backgroundMusic = music;
    gsm->deletePlayerPref = deletePrefs;
    go->SetActive(true);
  }
};

TEST_F(SceneFlow, StartShowsTheMainScreenThenFlightStartsInOrder) {
  Record()->musicVolume = 0.5f;
  Build();
  engine->RunFrame();  // GameSceneManager's first frame
  EXPECT_EQ(g_notes, (std::vector<std::string>{"main.on main=1 fly=0 launches=0"}));
  EXPECT_TRUE(gsm->isMainScreenActive());

  g_notes.clear();
  gsm->StartGameFly();
  // The record is reloaded (a launch counted; the first load counts 0) before the fly root wakes, and the fly root
  // wakes while the main screen is still up.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"fly.on main=1 fly=1 launches=1", "main.off main=0 fly=1 launches=1"}));
  EXPECT_FALSE(gsm->isMainScreenActive());

  g_notes.clear();
  gsm->ShowMainScreen();
  EXPECT_EQ(g_notes, (std::vector<std::string>{"main.on main=1 fly=1 launches=1", "fly.off main=1 fly=0 launches=1"}));

  g_notes.clear();
  gsm->LoadSceneFLy();  // reloads and shows the fly root, leaves the main screen up
  EXPECT_EQ(g_notes, (std::vector<std::string>{"fly.on main=1 fly=1 launches=2"}));
}

TEST_F(SceneFlow, MusicRestartsOnEverySwitchUnlessSilent) {
  for (float volume : {0.5f, 0.0f}) {
    SCOPED_TRACE(testing::Message() << "music volume " << volume);
    Record()->musicVolume = volume;
    Record()->updateSettingsValue();  // flight starts reload the record from the store
    Build();
    engine->RunFrame();
    EXPECT_EQ(music->isPlaying(), volume > 0);
    engine->RunFor(1.0f);
    gsm->StartGameFly();
    // Stopped and played again: from the beginning. A silent setting never starts it.
    EXPECT_EQ(music->isPlaying(), volume > 0);
    EXPECT_LT(music->time(), 0.02f);
    engine->RunFor(1.0f);
    gsm->ShowMainScreen();
    EXPECT_EQ(music->isPlaying(), volume > 0);
    EXPECT_LT(music->time(), 0.02f);
    vx::Destroy(gsm->gameObject());
    engine->RunFrame();
  }
}

TEST_F(SceneFlow, DeletePlayerPrefErasesTheStoreButNotTheLoadedRecord) {
  Record()->musicVolume = 0.7f;
  Record()->updateSettingsValue();
  ASSERT_TRUE(vx::Prefs::HasKey("MusicVolume"));
  Build(/*deletePrefs=*/true);
  engine->RunFrame();
  EXPECT_FALSE(vx::Prefs::HasKey("MusicVolume"));
  EXPECT_FLOAT_EQ(Record()->musicVolume, 0.7f);  // kept until the next reload
  gsm->StartGameFly();
  EXPECT_FLOAT_EQ(Record()->musicVolume, Record()->defaultMusicVolume);  // a first launch again
}

TEST_F(SceneFlow, BootRunsTheSplashThenTheGameSceneOnce) {
  StartGame(volarix::GameStart::Splash);
  EXPECT_EQ(engine->scenes().active().name(), volarix::kSplashScene);
  engine->RunFor(0.9f);
  EXPECT_EQ(engine->scenes().active().name(), volarix::kSplashScene);
  EXPECT_EQ(engine->sleepTimeout(), vx::SleepTimeout::NeverSleep);
  engine->RunFor(0.2f);
  ASSERT_EQ(engine->scenes().active().name(), volarix::kGameScene);
  engine->RunFrame();
  GameSceneManager* gsm = GameSceneManager::Instance;
  ASSERT_TRUE(gsm);
  engine->RunFor(3.0f);
  EXPECT_EQ(GameSceneManager::Instance, gsm);  // not loaded a second time
  EXPECT_TRUE(gsm->sceneMainScreen->activeSelf());
  EXPECT_FALSE(gsm->sceneFly->activeSelf());
  // One program start: one launch on each counter.
  EXPECT_EQ(vx::Prefs::GetInt(volarix::PlayerPrefManager::Key_Game_Launches), 1);
  EXPECT_EQ(Record()->gameLaunches, 0);  // the record's first load counts 0

  // The main screen's fly button starts a run through the scene manager, two seconds on
  // (the promotion window that a first launch opens by itself is closed first, and the fresh
  // record's rating prompt dismissed).
  vx::GameObject* promo = Named(gsm->sceneMainScreen.get(), "GamePromoUI");
  ASSERT_TRUE(promo && promo->activeInHierarchy());
  Click(Named(promo, "CloseButton"));
  EXPECT_FALSE(promo->activeInHierarchy());
  if (vx::GameObject* later = Named(gsm->sceneMainScreen.get(), "NoThanks Button"); later && later->activeInHierarchy())
    Click(later);
  Click(Named(gsm->sceneMainScreen.get(), "FlyButton"));
  engine->RunFor(2.1f);
  EXPECT_TRUE(gsm->sceneFly->activeSelf());
  EXPECT_FALSE(gsm->sceneMainScreen->activeSelf());
  EXPECT_EQ(Record()->gameLaunches, 1);
  EXPECT_EQ(vx::Prefs::GetInt(volarix::PlayerPrefManager::Key_Game_Launches), 1);
}

TEST_F(SceneFlow, BootWithFlyStartsARunAtOnce) {
  StartGame(volarix::GameStart::Fly);
  engine->RunFrames(3);
  ASSERT_EQ(engine->scenes().active().name(), volarix::kGameScene);
  GameSceneManager* gsm = GameSceneManager::Instance;
  ASSERT_TRUE(gsm);
  EXPECT_TRUE(gsm->sceneFly->activeSelf());
  EXPECT_FALSE(gsm->sceneMainScreen->activeSelf());
  EXPECT_EQ(vx::Prefs::GetInt(volarix::PlayerPrefManager::Key_Game_Launches), 1);
}

}  // namespace
