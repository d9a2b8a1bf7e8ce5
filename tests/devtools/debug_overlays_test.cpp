// The developer overlays: the frame-rate counter, the animation test bench and the F3 switch,
// in a bare headless engine with the overlay driven as the renderer drives it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/render/render.h"
#include "engine/ui/overlay.h"
#include "game/devtools/FPSPrint.h"
#include "game/devtools/OverlayToggle.h"
#include "game/devtools/PlayerAnimationTest.h"

namespace {

using volarix::FPSPrint;
using volarix::PlayerAnimationTest;

struct DebugOverlays : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  vx::OverlaySystem* overlay = nullptr;
  vx::InputModule* input = nullptr;
  vx::UIDrawList list;
  void Make(int w, int h, vx::DeviceProfile profile = vx::DeviceProfile::Desktop) {
    engine.reset();
    vx::EngineConfig cfg;
    cfg.screenWidth = w;
    cfg.screenHeight = h;
    cfg.profile = profile;
    engine = std::make_unique<vx::Engine>(cfg);
    input = vx::InstallInput(*engine);
    vx::render::Install();
    vx::InstallAnimation();
    overlay = vx::InstallOverlay(*engine);
    vx::LogBuffer::Get().Clear();
  }
  void SetUp() override { Make(1280, 800); }
  void TearDown() override { engine.reset(); }
  // One frame with the overlay drawn, as in a windowed run.
  void DrawnFrame() {
    engine->RunFrame();
    overlay->BuildDrawList(list);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (auto& it : list.items)
      if (it.kind == vx::UIDrawItem::Kind::Text) out.emplace_back(it.text);
    return out;
  }
  FPSPrint* Counter(bool styled = true) {
    auto* f = vx::GameObject::Create("FPSPrint")->AddComponent<FPSPrint>();
    if (styled) f->textStyle = vx::OverlayStyle{};
    return f;
  }
  // The test character: every clip of the bench, each a one-second loop.
  vx::GameObject* Character() {
    vx::GameObject* go = vx::GameObject::Create("Character");
    auto* anim = go->AddComponent<vx::Animation>();
    anim->playAutomatically = false;
    for (const char* name : PlayerAnimationTest::kClipNames) {
      auto c = std::make_shared<vx::AnimationClip>();
      c->name = name;
      c->wrapMode = vx::WrapMode::Loop;
      c->SetCurve("", "localPosition.y", vx::AnimationCurve::Linear(0, 0, 1, 1));
      anim->AddClip(c, name);
    }
    return go;
  }
};

// --- FPSPrint

TEST_F(DebugOverlays, FrameRateLabelShowsZeroUntilTheFirstMeasurementThenTheRate) {
  FPSPrint* f = Counter();
  DrawnFrame();
  // The scene's style is made large and red before the first frame.
  ASSERT_TRUE(f->textStyle.has_value());
  EXPECT_EQ(f->textStyle->fontSize, 36);
  EXPECT_EQ(f->textStyle->normalTextColor, vx::Color(1, 0, 0, 1));
  ASSERT_EQ(list.items.size(), 1u);
  const vx::UIDrawItem& label = list.items[0];
  EXPECT_EQ(label.text, "FPS: 0");
  EXPECT_EQ(label.color, vx::Color(1, 0, 0, 1));
  EXPECT_EQ(label.fontSize, 36);
  EXPECT_FLOAT_EQ(label.rect.x, 10);
  EXPECT_FLOAT_EQ(label.rect.y, 100);
  // Half a second of 1/60 s steps: 30 frames in 0.5 s of real (here: fixed-step) time.
  engine->RunFrames(28);
  DrawnFrame();
  EXPECT_EQ(f->FramesPerSec(), 0);
  DrawnFrame();
  EXPECT_EQ(f->FramesPerSec(), 60);
  EXPECT_EQ(Texts(), std::vector<std::string>{"FPS: 60"});
  f->SetFramesPerSec(7);
  DrawnFrame();
  EXPECT_EQ(Texts(), std::vector<std::string>{"FPS: 7"});
}

TEST_F(DebugOverlays, AnUnsetStyleDrawsTheLabelInTheDefaultLook) {
  Counter(false);
  DrawnFrame();
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].text, "FPS: 0");
  EXPECT_EQ(list.items[0].fontSize, vx::Overlay::DefaultLabelStyle().fontSize);
  EXPECT_EQ(list.items[0].color, vx::Color::White());
}

TEST_F(DebugOverlays, WhilePausedTheRateIsNotRefreshedAndTheNextValueCoversThePause) {
  // Steps of 1/30 s: a measurement is 15 frames, 30 per second.
  engine.reset();
  vx::EngineConfig cfg;
  cfg.fixedStep = 1.0 / 30.0;
  engine = std::make_unique<vx::Engine>(cfg);
  overlay = vx::InstallOverlay(*engine);
  FPSPrint* f = Counter();
  engine->RunFrames(17);
  ASSERT_EQ(f->FramesPerSec(), 30);
  f->SetFramesPerSec(-1);  // a marker: any measurement overwrites it
  vx::Time::SetTimeScale(0.00001f);
  engine->RunFrames(900);  // 30 s of real time, a third of a millisecond of game time
  EXPECT_EQ(f->FramesPerSec(), -1);
  vx::Time::SetTimeScale(1);
  uint64_t resumed = engine->frameCount();
  while (f->FramesPerSec() == -1 && engine->frameCount() < resumed + 100) engine->RunFrame();
  // The measurement begun before the pause ends about half a second of game time later: it
  // counted every frame of the pause over all that real time, so it still reads 30.
  EXPECT_LE(engine->frameCount() - resumed, 16u);
  EXPECT_EQ(f->FramesPerSec(), 30);
  EXPECT_NEAR(f->frameMilliseconds(), 1000.0 / 30.0, 1e-6);
}

TEST_F(DebugOverlays, FrameDetailsFollowTheRateWhenAsked) {
  FPSPrint* f = Counter();
  f->showFrameDetails = true;
  engine->RunFrames(31);
  DrawnFrame();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"FPS: 60", "16.7 ms  0 draw calls"}));
  // Next to the rate, smaller, in the same colour.
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_GT(list.items[1].rect.x, 60 + 10);
  EXPECT_LT(list.items[1].fontSize, list.items[0].fontSize);
  EXPECT_EQ(list.items[1].color, list.items[0].color);
}

TEST_F(DebugOverlays, HiddenAndShownAgainTheCounterMeasuresOn) {
  FPSPrint* f = Counter();
  engine->RunFrames(31);
  f->gameObject()->SetActive(false);
  f->SetFramesPerSec(-1);
  engine->RunFrames(60);
  EXPECT_EQ(f->FramesPerSec(), -1);
  f->gameObject()->SetActive(true);
  engine->RunFrames(31);
  EXPECT_EQ(f->FramesPerSec(), 60);
}

// --- PlayerAnimationTest

TEST_F(DebugOverlays, ButtonsRunDownTheLeftEdgeInProportionToTheScreen) {
  struct Case {
    int w, h, k;
    vx::Rect rect;
  };
  const Case cases[] = {
      {1280, 800, 0, {32, 20, 256, 40}},    {1280, 800, 1, {32, 68, 256, 40}},
      {1280, 800, 15, {32, 740, 256, 40}},  // "sitIdle" at 0.925 of the height
      {1920, 1080, 0, {48, 27, 384, 54}},   {1920, 1080, 15, {48, 999, 384, 54}},
      {640, 360, 7, {16, 160.2f, 128, 18}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " button " + std::to_string(k.k));
    Make(k.w, k.h);
    auto* bench = vx::GameObject::Create("Bench")->AddComponent<PlayerAnimationTest>();
    bench->m_playerPrefab = Character();
    DrawnFrame();
    vx::Rect r = PlayerAnimationTest::ButtonRect(k.k);
    EXPECT_NEAR(r.x, k.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, k.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, k.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, k.rect.height, 1e-3f);
    // Drawn there: background then label for each of the sixteen, labelled in clip order.
    ASSERT_EQ(list.items.size(), 32u);
    EXPECT_EQ(list.items[2 * k.k].rect, r);
    EXPECT_EQ(list.items[2 * k.k + 1].text, PlayerAnimationTest::kClipNames[k.k]);
  }
  EXPECT_EQ(PlayerAnimationTest::screenRect(0.5f, 0.25f, 0.1f, 1), (vx::Rect{320, 90, 64, 360}));
}

TEST_F(DebugOverlays, EachButtonPlaysTheClipOfItsName) {
  vx::GameObject* character = Character();
  auto* anim = character->GetComponent<vx::Animation>();
  auto* bench = vx::GameObject::Create("Bench")->AddComponent<PlayerAnimationTest>();
  bench->m_playerPrefab = character;
  DrawnFrame();
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(PlayerAnimationTest::kClipNames[k]);
    vx::Rect r = PlayerAnimationTest::ButtonRect(k);
    overlay->SetManualPointer({r.x + r.width / 2, r.y + r.height / 2}, true);
    DrawnFrame();
    for (const char* name : PlayerAnimationTest::kClipNames)
      EXPECT_EQ(anim->IsPlaying(name), std::string(name) == PlayerAnimationTest::kClipNames[k]) << name;
    overlay->SetManualPointer({r.x + r.width / 2, r.y + r.height / 2}, false);
    DrawnFrame();
  }
  // Between the buttons (the gap below "run") nothing is pressed.
  overlay->SetManualPointer({100, 63}, true);
  DrawnFrame();
  EXPECT_TRUE(anim->IsPlaying("sitIdle"));
}

TEST_F(DebugOverlays, WithoutACharacterThereAreNoButtons) {
  vx::GameObject::Create("Bench")->AddComponent<PlayerAnimationTest>();
  DrawnFrame();
  EXPECT_TRUE(list.items.empty());
}

TEST_F(DebugOverlays, RunSpeedClimbsInGameTimeAndStopsAtThreeAfter450Seconds) {
  vx::GameObject* character = Character();
  vx::AnimationState* run = character->GetComponent<vx::Animation>()->state("run");
  auto* bench = vx::GameObject::Create("Bench")->AddComponent<PlayerAnimationTest>();
  bench->m_playerPrefab = character;
  engine->RunFrame();
  ASSERT_EQ(bench->player(), character);  // the character itself, no copy
  EXPECT_FLOAT_EQ(character->GetComponent<vx::Animation>()->state("jump")->speed, 1.5f);
  struct Mark {
    double seconds;  // game time reached
    float speed;     // m_playerRunSpeed
  };
  const Mark marks[] = {{1, 0.755f}, {100, 1.25f}, {300, 2.25f}, {449, 2.995f}, {450, 3.0f}, {600, 3.0f}};
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.seconds);
    while (engine->time() < m.seconds - 1e-9) engine->RunFrame();
    EXPECT_NEAR(bench->runSpeed(), m.speed, 2e-3f);
    EXPECT_NEAR(run->speed, 2 * bench->runSpeed(), 1e-6f);
  }
  EXPECT_EQ(bench->runSpeed(), 3.0f);
}

// --- the F3 switch

TEST_F(DebugOverlays, F3ShowsAndHidesTheCounterOnTheDesktopOnly) {
  for (vx::DeviceProfile p : {vx::DeviceProfile::Desktop, vx::DeviceProfile::Phone}) {
    SCOPED_TRACE(p == vx::DeviceProfile::Desktop ? "desktop" : "phone");
    Make(1280, 720, p);
    FPSPrint* f = Counter();
    f->gameObject()->SetActive(false);
    auto* toggle = vx::GameObject::Create("DevOverlays")->AddComponent<volarix::OverlayToggle>();
    toggle->target = f->gameObject();
    bool desktop = p == vx::DeviceProfile::Desktop;
    input->script().PressKey(vx::KeyCode::F3);
    DrawnFrame();
    EXPECT_EQ(f->gameObject()->activeSelf(), desktop);
    // Shown during the frame's updates, it starts and draws from the next frame, large and red.
    EXPECT_TRUE(Texts().empty());
    DrawnFrame();
    ASSERT_EQ(Texts().size(), desktop ? 1u : 0u);
    if (desktop) {
      EXPECT_EQ(list.items[0].color, vx::Color(1, 0, 0, 1));
    }
    engine->RunFrames(3);  // one press is one switch
    EXPECT_EQ(f->gameObject()->activeSelf(), desktop);
    input->script().PressKey(vx::KeyCode::F3);
    DrawnFrame();
    EXPECT_FALSE(f->gameObject()->activeSelf());
    EXPECT_TRUE(Texts().empty());
  }
}

}  // namespace
