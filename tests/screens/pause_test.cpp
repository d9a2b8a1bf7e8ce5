// Pause, resume and home through the pause template's buttons, the back key and the app
// going to the background.
#include "engine/input/bindings.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/audio/AudioManager.h"
#include "game/screens/GameSceneManager.h"
#include "game/screens/PauseButtonHandler.h"
#include "screens_fixture.h"

namespace {

using volarix::PauseButtonHandler;

struct Pause : vxtest::ScreensFixture {
  volarix::GameSceneManager* gsm = nullptr;
  PauseButtonHandler* pause = nullptr;
  vx::AudioSource* music = nullptr;
  vx::GameObject* ui = nullptr;

  // A fly root holding the sound manager and the pause template, a main root, a scene
  // manager, and the music between them; then a run started from the menus.
  void SetUp() override {
    ScreensFixture::SetUp();
    Record()->musicVolume = 0.5f;
    Record()->soundVolume = 0.5f;
    Record()->showTutorial = 1;
    auto* m = vx::GameObject::Create("Music");
    music = m->AddComponent<vx::AudioSource>();
    music->SetPlayOnAwake(false);
    music->SetLoop(true);
    music->SetClip(vx::AssetStore::Get().Load<vx::AudioClip>("sounds/music_loop.wav"));
    auto* main = vx::GameObject::Create("main");
    auto* fly = vx::GameObject::Create("fly");
    fly->SetActive(false);
    auto sound = vx::CloneDetached(vx::Resources::Load("Sounds/SoundManager"));
    sound->GetComponent<volarix::AudioManager>()->backgroundMusicTrack = music;
    vx::AttachDetachedChild(fly, std::move(sound));
    ui = Spawn("UI/PauseUI", fly->transform());
    pause = ui->GetComponent<PauseButtonHandler>();
    auto* go = vx::GameObject::Create("GameSceneManager");
    go->SetTag("GameSceneManager");
    gsm = go->AddComponent<volarix::GameSceneManager>();
    gsm->sceneMainScreen = main;
    gsm->sceneFly = fly;
    gsm->backgroundMusic = music;
    engine->Get().SetSleepTimeout(vx::SleepTimeout::NeverSleep);
    engine->RunFrame();
    gsm->StartGameFly();
    Record()->showTutorial = 1;
    engine->RunFrame();  // the pause handler's first frame
  }
  vx::GameObject* Button(const char* name) { return Named(ui, name); }
  bool Paused() {
    bool p = Record()->gameIsPaused;
    EXPECT_EQ(vx::Time::timeScale() == PauseButtonHandler::kPausedTimeScale, p);
    EXPECT_EQ(Button("PauseWindow")->activeSelf(), p);
    EXPECT_EQ(Button("PauseButton")->activeSelf(), !p);
    return p;
  }
};

TEST_F(Pause, PauseButtonFreezesAndResumeRestoresExactly) {
  ASSERT_FALSE(Paused());
  EXPECT_TRUE(music->isPlaying());
  vx::Time::SetTimeScale(1.25f);  // a nitro was running
  Click(Button("PauseButton"));
  EXPECT_TRUE(Paused());
  EXPECT_FLOAT_EQ(vx::Time::timeScale(), 0.00001f);
  EXPECT_TRUE(music->isPaused());
  EXPECT_TRUE(pause->IsInvoking("resetSleepTimeOut"));

  Click(Button("ResumeButton"));
  EXPECT_FALSE(Paused());
  EXPECT_EQ(vx::Time::timeScale(), 1.0f);
  EXPECT_TRUE(music->isPlaying());  // resumed after the flag was cleared
  EXPECT_EQ(engine->sleepTimeout(), vx::SleepTimeout::NeverSleep);
}

TEST_F(Pause, BackKeyPausesLikeTheButtonButNotACrashedRun) {
  pause->pauseGameOnBackKeyPress();
  EXPECT_TRUE(Paused());
  Click(Button("ResumeButton"));
  ASSERT_FALSE(Paused());

  Record()->isPlayerDead = true;
  pause->pauseGameOnBackKeyPress();
  Click(Button("PauseButton"));
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(music->isPaused());
}

TEST_F(Pause, EscapeIsTheBackKeyOnTheDesktop) {
  vx::InputModule* in = devices.input;
  in->script().PressKey(vx::KeyCode::Escape);
  engine->RunFrame();
  EXPECT_TRUE(Paused());
  in->script().PressKey(vx::KeyCode::Escape);  // while paused: nothing, it does not resume
  engine->RunFrame();
  EXPECT_TRUE(Paused());
  Click(Button("ResumeButton"));
  EXPECT_FALSE(Paused());
}

// A keyboard player: the pause window opens with the focus on resume, so Return or Space
// resumes at once, and so does the pause key itself (also when rebound); Escape while paused
// still does nothing, and a resume is never followed by a second pause from the same key.
TEST_F(Pause, TheKeyboardResumesWithOneKey) {
  vx::InputModule* in = devices.input;
  vx::UISystem* uis = vx::UISystem::Find();
  struct Case {
    const char* what;
    vx::KeyCode pauseWith, resumeWith;
    const char* rebindPause;  // nullptr: the default Pause key
  } cases[] = {
      {"Escape, then Return", vx::KeyCode::Escape, vx::KeyCode::Return, nullptr},
      {"Escape, then Space", vx::KeyCode::Escape, vx::KeyCode::Space, nullptr},
      {"the pause key twice", vx::KeyCode::Pause, vx::KeyCode::Pause, nullptr},
      {"a rebound pause key twice", vx::KeyCode::P, vx::KeyCode::P, "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rebindPause) {
      vx::KeyBindings b = in->bindings();
      std::string why;
      ASSERT_TRUE(b.SetFromText(vx::Action::Pause, c.rebindPause, &why)) << why;
      in->SetBindings(b);
    }
    in->script().PressKey(c.pauseWith);
    engine->RunFrame();
    ASSERT_TRUE(Paused());
    EXPECT_EQ(uis->focused(), Button("ResumeButton"));
    in->script().PressKey(vx::KeyCode::Escape);  // the back key: nothing while paused
    engine->RunFrame();
    EXPECT_TRUE(Paused());
    in->script().PressKey(c.resumeWith);
    engine->RunFrame();
    EXPECT_FALSE(Paused());
    engine->RunFrames(3);
    EXPECT_FALSE(Paused());
  }
}

TEST_F(Pause, AppGoingToTheBackgroundPausesAndComingBackDoesNotResume) {
  engine->SetApplicationPaused(true);
  EXPECT_TRUE(Paused());
  engine->SetApplicationPaused(false);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(vx::LogBuffer::Get().Count("Game Paused"), 2u);

  // On the main screen the handler is asleep: nothing pauses, nothing is logged.
  Click(Button("HomeButton"));
  ASSERT_FALSE(Record()->gameIsPaused);
  vx::LogBuffer::Get().Clear();
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  EXPECT_FALSE(Record()->gameIsPaused);
  EXPECT_EQ(vx::Time::timeScale(), 1.0f);
  EXPECT_EQ(vx::LogBuffer::Get().Count("Game Paused"), 0u);
}

TEST_F(Pause, ListenersStayAttachedOnceOverManyPauses) {
  for (int i = 0; i < 3; ++i) {
    Click(Button("PauseButton"));
    engine->SetApplicationPaused(true);  // pausing again while paused
    engine->SetApplicationPaused(false);
    Click(Button("ResumeButton"));
  }
  EXPECT_EQ(vx::UIEventListener::Get(Button("PauseButton"))->onClick.size(), 1u);
  EXPECT_EQ(vx::UIEventListener::Get(Button("ResumeButton"))->onClick.size(), 1u);
  EXPECT_EQ(vx::UIEventListener::Get(Button("HomeButton"))->onClick.size(), 1u);
  EXPECT_FALSE(Paused());
}

TEST_F(Pause, HomeRecordsTheRunOnlyAfterTheTutorial) {
  for (int tutorial : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "showTutorial " << tutorial);
    if (tutorial == 1) gsm->StartGameFly();
    engine->RunFrame();
    Record()->showTutorial = tutorial;
    Record()->curDistanceCounter = 120;
    Record()->curScore.coins = 5;
    Record()->showGameScore = true;
    int coinsBefore = Record()->totalScore.coins;
    for (int i = 0; i < 3; ++i) {  // paused several times before leaving
      Click(Button("PauseButton"));
      if (i < 2) Click(Button("ResumeButton"));
    }
    Click(Button("HomeButton"));
    EXPECT_EQ(Record()->totalScore.coins, coinsBefore + (tutorial ? 5 : 0));
    EXPECT_FALSE(Record()->showGameScore);
    EXPECT_FALSE(Record()->gameIsPaused);
    EXPECT_EQ(vx::Time::timeScale(), 1.0f);
    EXPECT_TRUE(gsm->sceneMainScreen->activeSelf());
    EXPECT_FALSE(gsm->sceneFly->activeSelf());
    EXPECT_FALSE(Button("PauseWindow")->activeSelf());
    EXPECT_TRUE(Button("PauseButton")->activeSelf());
  }
}

TEST_F(Pause, SleepResetCountsGameTime) {
  Click(Button("PauseButton"));
  engine->RunFor(0.0002f);  // 20 seconds of real frames at the pause time scale
  EXPECT_TRUE(pause->IsInvoking("resetSleepTimeOut"));
  EXPECT_EQ(engine->sleepTimeout(), vx::SleepTimeout::NeverSleep);
  pause->resetSleepTimeOut();  // had it come due with the window open
  EXPECT_EQ(engine->sleepTimeout(), vx::SleepTimeout::SystemSetting);
  EXPECT_FALSE(pause->IsInvoking("resetSleepTimeOut"));

  Click(Button("PauseButton"));
  Click(Button("ResumeButton"));
  EXPECT_EQ(engine->sleepTimeout(), vx::SleepTimeout::NeverSleep);
  engine->RunFor(15.1f);  // comes due in play, finds the window closed, only cancels itself
  EXPECT_FALSE(pause->IsInvoking("resetSleepTimeOut"));
  EXPECT_EQ(engine->sleepTimeout(), vx::SleepTimeout::NeverSleep);
}

}  // namespace

namespace {

// The whole game: a run started by the quick start, paused and resumed through the real
// pause window, with the plane controller obeying the pause.
using GameRun = vxtest::ScreensFixture;

TEST_F(GameRun, PausingTheRealRunStopsTheFlightUntilResumed) {
  StartGame(volarix::GameStart::Fly);
  engine->RunFrames(300);  // the intro, then a few seconds of flight
  volarix::PlayerData* pd = Record();
  ASSERT_FALSE(pd->isPlayerDead);
  ASSERT_GT(pd->curDistanceCounter, 1.0f);
  vx::GameObject* gui = vx::GameObject::FindWithTag("GUIManager");
  ASSERT_TRUE(gui);
  Click(Named(gui, "PauseButton"));
  ASSERT_TRUE(pd->gameIsPaused);
  float frozen = pd->curDistanceCounter;
  engine->RunFrames(300);
  EXPECT_NEAR(pd->curDistanceCounter, frozen, 0.01f);
  Click(Named(gui, "ResumeButton"));
  EXPECT_FALSE(pd->gameIsPaused);
  engine->RunFrames(60);
  EXPECT_GT(pd->curDistanceCounter, frozen + 4.0f);  // 5 units a second again
}

}  // namespace
