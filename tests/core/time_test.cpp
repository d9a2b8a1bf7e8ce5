// The clock, delayed calls by name and stepped tasks.
#include "test_support.h"

namespace {

// Tests the engine's clock, methods scheduled by name, and tasks written as coroutines. Ticker is
// the shared probe: its counters show how often a call ran and its trace shows in which phase of
// the frame. The tests schedule something, advance the engine by frames or game seconds and then
// read the probe, so results do not depend on how fast the machine runs. Tests of time settings
// build their own engine; the others get a new headless one from the fixture.
class Ticker : public vx::Component {
  VX_CLASS(Ticker, vx::Component)
 public:
  int pings = 0, ticks = 0, updates = 0, lates = 0;
  std::vector<std::string> trace;
  void Ping() { ++pings; }
  void Tick() { ++ticks; }
  // The game's habit: a scheduled method first cancels its own pending calls, then reschedules.
  void Again() {
    // Drops any other pending Again before a new one is scheduled, so duplicates collapse into one
    // chain. Without it two queued calls would each reschedule themselves and the count would
    // double.
    CancelInvoke("Again");
    ++ticks;
    Invoke("Again", 1.0f);
  }
  void Update() override {
    ++updates;
    trace.push_back("Update");
  }
  void LateUpdate() override {
    ++lates;
    trace.push_back("LateUpdate");
  }
  // Makes the three methods callable by name; Update and LateUpdate are called by the engine and
  // need no entry.
  static void Describe(vx::ClassBuilder<Ticker>& c) {
    c.Method("Ping", &Ticker::Ping).Method("Tick", &Ticker::Tick).Method("Again", &Ticker::Again);
  }
};
VX_REGISTER(Ticker)

Ticker* MakeTicker(const char* name = "t") { return vx::GameObject::Create(name)->AddComponent<Ticker>(); }

// Fifteen seconds of game time at each of the game's time scales. The paused scale needs a
// million and a half real seconds; a non-headless engine fed long real frames (with the cap
// raised to match) covers them in about 1,500 frames instead of ninety million.
TEST(DelayedCalls, FifteenGameSecondsAtEachTimeScale) {
  struct Case {
    float scale;
    bool headless;
    double realFrame;  // non-headless: what the app would measure
    // Game time per frame is realFrame times scale. At scale 1, 15 s at 1/60 s take 900 frames; at
    // 1.25 they take 900 / 1.25 = 720.
    int frames;        // frames until 15 s of game time have passed
  };
  // 0.00001f is a little below 1e-5, so the paused case needs one frame more than 1,500.
  for (Case k :
       {Case{1.0f, true, 1 / 60.0, 900}, Case{1.25f, true, 1 / 60.0, 720}, Case{0.00001f, false, 1000.0, 1501}}) {
    SCOPED_TRACE(k.scale);
    vx::EngineConfig cfg;
    cfg.headless = k.headless;
    vx::Engine engine(cfg);
    engine.SetTimeScale(k.scale);
    if (!k.headless) {
      // With the default cap a 1000 s frame would be cut short and the frame counts above would
      // not hold.
      engine.SetMaximumDeltaTime(static_cast<float>(k.realFrame));
      engine.SetRealFrameTime(k.realFrame);
    }
    Ticker* t = MakeTicker();
    t->Invoke("Ping", 15.0f);
    t->InvokeRepeating("Tick", 0.0f, 5.0f);  // at 0, 5, 10 and 15 s
    // Stops one frame short of 15 s: Ping is still waiting and Tick has run at 0, 5 and 10 s. The
    // next frame must bring both calls.
    engine.RunFrames(k.frames - 1);
    EXPECT_EQ(t->pings, 0);
    EXPECT_EQ(t->ticks, 3);
    engine.RunFrame();
    EXPECT_EQ(t->pings, 1);
    EXPECT_EQ(t->ticks, 4);
    double step = k.realFrame * static_cast<double>(k.scale);
    EXPECT_GE(engine.time(), 15.0 - 1e-9);
    // Taking one step off must land before 15 s, which proves that the last frame and no earlier
    // one crossed the mark.
    EXPECT_LT(engine.time() - step, 15.0);
    // The tolerance grows with the total. The slow case adds up to 1,501,000 s, so it allows about
    // 1.5 s.
    EXPECT_NEAR(engine.unscaledTime(), k.frames * k.realFrame, 1e-6 * k.frames * k.realFrame);
    EXPECT_FALSE(t->IsInvoking("Ping"));
    EXPECT_TRUE(t->IsInvoking("Tick"));
  }
}

struct Delayed : vxtest::EngineFixture {};

TEST_F(Delayed, RepeatingWithIntervalZeroRunsOnce) {
  Ticker* t = MakeTicker();
  // An interval of zero gives no later time to repeat at, so the call must run once and then leave
  // the queue.
  t->InvokeRepeating("Tick", 0.5f, 0.0f);
  EXPECT_TRUE(t->IsInvoking());
  engine->RunFor(5.0f);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_FALSE(t->IsInvoking());
}

TEST_F(Delayed, CancelOneNameOrAll) {
  Ticker* t = MakeTicker();
  t->Invoke("Ping", 1.0f);
  t->Invoke("Ping", 2.0f);
  t->InvokeRepeating("Tick", 0.0f, 1.0f);
  // Removes both pending Ping calls at once and leaves Tick alone.
  t->CancelInvoke("Ping");
  EXPECT_FALSE(t->IsInvoking("Ping"));
  EXPECT_TRUE(t->IsInvoking("Tick"));
  EXPECT_TRUE(t->IsInvoking());
  engine->RunFor(2.5f);
  EXPECT_EQ(t->pings, 0);
  // Calls at 0, 1 and 2 s fall within the 2.5 s.
  EXPECT_EQ(t->ticks, 3);
  t->CancelInvoke();
  EXPECT_FALSE(t->IsInvoking());
  engine->RunFor(2.0f);
  EXPECT_EQ(t->ticks, 3);
}

TEST_F(Delayed, SelfReschedulingMethodRunsOncePerInterval) {
  Ticker* t = MakeTicker();
  t->Invoke("Again", 0.0f);
  t->Invoke("Again", 0.0f);  // a duplicate: the first run cancels it
  engine->RunFor(3.5f);
  EXPECT_EQ(t->ticks, 4);  // 0, 1, 2, 3 s
}

TEST_F(Delayed, KeepRunningWhileInactiveEndWithTheComponent) {
  Ticker* t = MakeTicker();
  t->Invoke("Ping", 0.5f);
  // Deactivation does not hold back a scheduled call, whereas it ends a task, as the task tests
  // below show.
  t->gameObject()->SetActive(false);
  engine->RunFor(1.0f);
  EXPECT_EQ(t->pings, 1);

  Ticker* u = MakeTicker("u");
  // Due every 0.1 s, so about ten more calls would come in the second after the object is
  // destroyed.
  u->InvokeRepeating("Tick", 0.0f, 0.1f);
  engine->RunFrame();
  EXPECT_EQ(u->ticks, 1);
  vx::Destroy(u->gameObject());
  engine->RunFor(1.0f);  // the entry for the dead target is dropped without a call
  // The one left is the first ticker's object, which still counts although it is inactive.
  EXPECT_EQ(vx::Engine::LiveObjectCount(), 1u);
}

TEST_F(Delayed, UnknownMethodIsReported) {
  Ticker* t = MakeTicker();
  t->Invoke("Nope", 0.0f);
  // The name is checked when Invoke is called, so nothing is queued and the message is there
  // without running a frame.
  EXPECT_FALSE(t->IsInvoking());
  EXPECT_EQ(vx::LogBuffer::Get().Last(), "Invoke: 'Nope' is not a callable method of Ticker");
}

// --- tasks

vx::Task WaitSeconds(Ticker* t, float s) {
  co_await vx::WaitForSeconds(s);
  t->trace.push_back("waited");
}

vx::Task FrameSteps(Ticker* t) {
  t->trace.push_back("task start");
  co_await vx::NextFrame();
  t->trace.push_back("next frame");
  co_await vx::EndOfFrame();
  t->trace.push_back("end of frame");
}

vx::Task Forever(Ticker* t) {
  // Never returns, so the task can end only from outside. ticks counts how often it was resumed.
  for (;;) {
    co_await vx::NextFrame();
    t->ticks++;
  }
}

struct Flag : vx::Pollable {
  bool ready = false;
  bool Ready() override { return ready; }
};

vx::Task WaitFlag(Ticker* t, Flag* f) {
  // Waits on the caller's own flag, so a later change to ready is seen. The flag must stay alive
  // until the task is done.
  co_await *f;
  t->trace.push_back("flag");
}

vx::Task WaitOther(Ticker* t, vx::TaskHandle other) {
  co_await vx::WaitForTask(other);
  t->trace.push_back("other done");
}

struct Tasks : vxtest::EngineFixture {};

TEST_F(Tasks, WaitsForGameSecondsUnderTheTimeScale) {
  Ticker* t = MakeTicker();
  engine->SetTimeScale(0.5f);
  t->StartCoroutine(WaitSeconds(t, 1.0f));
  // At half speed 1 s of game time takes 2 s of frames, that is 120 at 1/60 s; after 119 the task
  // must still be waiting.
  engine->RunFrames(119);
  EXPECT_EQ(std::count(t->trace.begin(), t->trace.end(), "waited"), 0);
  engine->RunFrame();
  EXPECT_EQ(std::count(t->trace.begin(), t->trace.end(), "waited"), 1);
}

TEST_F(Tasks, NextFrameAndEndOfFrameResumeAtTheirPhases) {
  Ticker* t = MakeTicker();
  // Gets the component's first frame out of the way, so the trace below holds nothing but the two
  // frames under test.
  engine->RunFrame();
  t->trace.clear();
  t->StartCoroutine(FrameSteps(t));  // runs to its first wait at once
  // In this frame the task resumes twice: between Update and LateUpdate, then after LateUpdate.
  // The second frame adds no task entry because the task has ended.
  engine->RunFrame();
  engine->RunFrame();
  EXPECT_EQ(t->trace, (std::vector<std::string>{"task start", "Update", "next frame", "LateUpdate", "end of frame",
                                                "Update", "LateUpdate"}));
}

TEST_F(Tasks, PollablesAndOtherTasks) {
  Ticker* t = MakeTicker();
  Flag flag;
  vx::TaskHandle h = t->StartCoroutine(WaitFlag(t, &flag));
  t->StartCoroutine(WaitOther(t, h));
  engine->RunFrames(3);
  EXPECT_TRUE(h.running());
  EXPECT_EQ(std::count(t->trace.begin(), t->trace.end(), "flag"), 0);
  flag.ready = true;
  engine->RunFrame();
  EXPECT_FALSE(h.running());
  // Gives the waiting task one more frame to notice that the first has finished, so the test does
  // not depend on which of the two is resumed first.
  engine->RunFrame();
  EXPECT_EQ(std::count(t->trace.begin(), t->trace.end(), "flag"), 1);
  EXPECT_EQ(std::count(t->trace.begin(), t->trace.end(), "other done"), 1);
}

TEST_F(Tasks, EndWithDeactivationDestructionOrStop) {
  struct Case {
    const char* what;
    std::function<void(Ticker*, vx::TaskHandle&)> end;
    // Tells whether the component should outlive the action, and so whether it may be used again
    // afterwards.
    bool componentSurvives;
  };
  std::vector<Case> cases = {
      {"object deactivated", [](Ticker* t, vx::TaskHandle&) { t->gameObject()->SetActive(false); }, true},
      {"parent deactivated",
       [](Ticker* t, vx::TaskHandle&) { t->transform()->parent()->gameObject()->SetActive(false); }, true},
      {"object destroyed", [](Ticker* t, vx::TaskHandle&) { vx::Destroy(t->gameObject()); }, false},
      {"StopCoroutine", [](Ticker* t, vx::TaskHandle& h) { t->StopCoroutine(h); }, true},
      {"StopAllCoroutines", [](Ticker* t, vx::TaskHandle&) { t->StopAllCoroutines(); }, true},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case gets its own parent, so one of them can deactivate the parent instead of the
    // object itself.
    vx::GameObject* parent = vx::GameObject::Create("parent");
    Ticker* t = vx::GameObject::Create("t", parent->transform())->AddComponent<Ticker>();
    vx::Ref<Ticker> ref = t;
    vx::TaskHandle h = t->StartCoroutine(Forever(t));
    engine->RunFrames(2);
    ASSERT_EQ(t->ticks, 2);
    k.end(t, h);
    engine->RunFrame();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(static_cast<bool>(ref), k.componentSurvives);
    // After a destruction t points at a dead component, so it is used only while the reference
    // still holds.
    if (ref) {
      // Both are switched on because a case may have turned off either one.
      parent->SetActive(true);
      t->gameObject()->SetActive(true);
      engine->RunFrames(3);
      EXPECT_EQ(t->ticks, 2) << "a reactivated object does not resume its old tasks";
    }
    vx::Destroy(parent);
    engine->RunFrame();
  }
}

TEST_F(Tasks, DisablingTheComponentDoesNotStopItsTasks) {
  Ticker* t = MakeTicker();
  t->StartCoroutine(Forever(t));
  // Only the component is switched off. Tasks follow the active state of the object, so this one
  // keeps running.
  t->SetEnabled(false);
  engine->RunFrames(3);
  EXPECT_EQ(t->ticks, 3);
}

TEST_F(Tasks, CannotStartOnAnInactiveObject) {
  Ticker* t = MakeTicker("sleeper");
  t->gameObject()->SetActive(false);
  vx::TaskHandle h = t->StartCoroutine(Forever(t));
  // The caller still gets a handle to ask, but it reports a task that is not running.
  EXPECT_FALSE(h.running());
  EXPECT_EQ(vx::LogBuffer::Get().Last(), "StartCoroutine: object 'sleeper' is inactive; the task does not run");
}

// --- the clock

TEST(Clock, FrameTimeIsCappedThenScaledSmoothedFollowsTheScale) {
  vx::EngineConfig cfg;
  // The frame length must come from SetRealFrameTime, as in an app, and not from the headless
  // fixed step.
  cfg.headless = false;
  vx::Engine engine(cfg);
  engine.SetRealFrameTime(2.0);  // a stall: capped to maximumDeltaTime
  engine.RunFrame();
  EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), engine.maximumDeltaTime());
  EXPECT_FLOAT_EQ(engine.deltaTime(), engine.maximumDeltaTime());
  engine.SetRealFrameTime(0.02);
  engine.SetTimeScale(0.00001f);
  // Gives the smoothed value a hundred frames to settle from the long first frame to 0.02 *
  // 0.00001 = 2e-7.
  engine.RunFrames(100);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 0.02f * 0.00001f);
  EXPECT_NEAR(engine.smoothDeltaTime(), 0.02f * 0.00001f, 1e-7f);
  EXPECT_EQ(engine.frameCount(), 101u);
  // A negative scale is raised to zero, so game time cannot run backwards.
  engine.SetTimeScale(-3.0f);
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST(Clock, HeadlessRealTimeIsTheSumOfFixedSteps) {
  vx::Engine engine;
  engine.SetTimeScale(2.0f);
  // Sixty steps of 1/60 s make 1 s of real time, and the scale of 2 turns that into 2 s of game
  // time.
  engine.RunFrames(60);
  EXPECT_NEAR(engine.realtimeSinceStartup(), 1.0, 1e-9);
  EXPECT_NEAR(engine.time(), 2.0, 1e-9);
  engine.SetTargetFrameRate(30);
  engine.SetSleepTimeout(vx::SleepTimeout::NeverSleep);
  EXPECT_EQ(engine.targetFrameRate(), 30);
  EXPECT_EQ(engine.sleepTimeout(), vx::SleepTimeout::NeverSleep);
}

}  // namespace
