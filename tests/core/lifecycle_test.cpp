// Lifecycle order, the activation cascade and changes made by handlers mid-walk.
#include <functional>

#include "test_support.h"

namespace {

// Checks which callbacks the engine makes and in what order. Recorder components and noting
// modules append "label.callback" strings to this one shared list while a test activates, runs
// frames, destroys or loads a scene. Comparing the list whole makes an extra or missing call fail
// just as a wrong order does. Hooks on a Recorder let a test change the hierarchy from inside a
// callback. Take empties the list, so calls made while building a case have to be taken before the
// action under test.
std::vector<std::string> g_calls;

// Stands in for a game component: it logs each callback it gets, then gives the test's hook a
// chance to act as a handler would.
class Recorder : public vx::Component {
  VX_CLASS(Recorder, vx::Component)
 public:
  // The default shows up in expected lists when a Recorder is added and never labelled, as in
  // "r.Awake" in the tree cases below.
  VX_FIELD(std::string, label, "r");
  std::function<void(Recorder*, const char*)> hook;
  // The note is stored before the hook runs, so whatever the hook causes is listed after its
  // cause: b turning p off in OnEnable gives b.OnEnable, then p.OnDisable.
  void Note(const char* what) {
    g_calls.push_back(label + "." + what);
    if (hook) hook(this, what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void Ping() { Note("Ping"); }
  // Invoke finds a method by its name, so Ping has to be registered under that string.
  static void Describe(vx::ClassBuilder<Recorder>& c) { c.Method("Ping", &Recorder::Ping); }
};
VX_REGISTER(Recorder)

using Calls = std::vector<std::string>;

struct Lifecycle : vxtest::EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    // The list is global and outlives a test, so anything an earlier test left in it is dropped
    // here.
    g_calls.clear();
  }
  // The object is switched off before the component is added and labelled, so Awake cannot run
  // early and be logged under the default "r". The last SetActive then runs Awake and OnEnable at
  // once, unless active is false or a parent is inactive; in that case they wait for the later
  // activation.
  Recorder* Make(const char* label, vx::Transform* parent = nullptr, bool active = true) {
    vx::GameObject* go = vx::GameObject::Create(label, parent);
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->label = label;
    go->SetActive(active);
    return r;
  }
  // Returns the calls since the last Take and empties the list, so each check sees only its own
  // step.
  Calls Take() {
    Calls c = g_calls;
    g_calls.clear();
    return c;
  }
};

TEST_F(Lifecycle, FirstFramesRunInOrder) {
  Make("a");
  // Both calls come from inside Make, before any frame has run; Start waits for the first frame
  // and is not repeated in the second.
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ActivationCascadeTable) {
  struct Case {
    const char* what;
    std::function<void(Lifecycle&, Recorder*, Recorder*)> act;
    Calls expected;
  };
  std::vector<Case> cases = {
      {"deactivate parent disables child",
       [](Lifecycle&, Recorder* p, Recorder*) { p->gameObject()->SetActive(false); },
       {"p.OnDisable", "c.OnDisable"}},
      {"reactivate enables again, no second Awake",
       [](Lifecycle&, Recorder* p, Recorder*) {
         p->gameObject()->SetActive(false);
         p->gameObject()->SetActive(true);
       },
       {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
      {"inactive child stays quiet",
       [](Lifecycle&, Recorder* p, Recorder* c) {
         // c's own flag is now off, so p coming back does not bring c back with it.
         c->gameObject()->SetActive(false);
         p->gameObject()->SetActive(false);
         p->gameObject()->SetActive(true);
       },
       {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
      {"disable component only", [](Lifecycle&, Recorder*, Recorder* c) { c->SetEnabled(false); }, {"c.OnDisable"}},
      {"setting the same state twice runs nothing",
       [](Lifecycle&, Recorder* p, Recorder*) { p->gameObject()->SetActive(true); },
       {}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    Recorder* p = Make("p");
    Recorder* c = Make("c", p->transform());
    // Drops the Awake and OnEnable calls of building p and c; the expected lists hold only what
    // act causes.
    Take();
    k.act(*this, p, c);
    EXPECT_EQ(Take(), k.expected);
    vx::Destroy(p->gameObject());
    // Destroy waits for the end of a frame, so one must run before the next case, and the Take
    // after it drops the teardown calls.
    engine->RunFrame();
    Take();
  }
}

TEST_F(Lifecycle, AwakeWaitsForFirstActivation) {
  Recorder* r = Make("late", nullptr, false);
  EXPECT_EQ(Take(), Calls{});
  r->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
}

TEST_F(Lifecycle, HandlerDeactivatingSiblingDuringCascade) {
  Recorder* p = Make("p");
  Recorder* a = Make("a", p->transform());
  Recorder* b = Make("b", p->transform());
  // All three have woken by now, so the next activation owes them OnEnable only, with no Awake.
  p->gameObject()->SetActive(false);
  Take();
  // a's OnEnable turns b off before the cascade reaches it: b must get nothing.
  a->hook = [b](Recorder*, const char* what) {
    if (std::string(what) == "OnEnable") b->gameObject()->SetActive(false);
  };
  p->gameObject()->SetActive(true);
  // b gets no OnDisable either, since this cascade had not enabled it yet.
  EXPECT_EQ(Take(), (Calls{"p.OnEnable", "a.OnEnable"}));
  EXPECT_FALSE(b->isActiveAndEnabled());
}

TEST_F(Lifecycle, SpawnedDuringUpdateStartsNextFrame) {
  Recorder* a = Make("a");
  engine->RunFrame();
  Take();
  a->hook = [this, a](Recorder*, const char* what) {
    if (std::string(what) == "Update") {
      a->hook = nullptr;
      Make("n");
    }
  };
  engine->RunFrame();
  // n wakes at once, in the middle of a's Update, but gets neither Update nor LateUpdate in the
  // frame that created it.
  EXPECT_EQ(Take(), (Calls{"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate"}));
  engine->RunFrame();
  // Pending Starts run before the update walk, so n.Start comes ahead of even a.Update, though n
  // was made later.
  EXPECT_EQ(Take(), (Calls{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtFrameEnd) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  engine->RunFrame();
  Take();
  // A Ref tests false once its target is destroyed, which a raw pointer could not show.
  vx::Ref<Recorder> rb = b;
  a->hook = [b](Recorder* self, const char* what) {
    if (std::string(what) == "Update") {
      self->hook = nullptr;
      vx::Destroy(b->gameObject());
    }
  };
  engine->RunFrame();
  // b still gets its Update and LateUpdate in the frame that destroys it; OnDisable and OnDestroy
  // follow after all the LateUpdates.
  EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(rb);
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InvokeByNameCountsGameTime) {
  Recorder* a = Make("a");
  a->Invoke("Ping", 0.5f);
  EXPECT_TRUE(a->IsInvoking("Ping"));
  // Half a second is 30 frames of 1/60 s: after 29 nothing may have fired, and the next one brings
  // the call.
  engine->RunFrames(29);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Ping"), 0);
  engine->RunFrames(1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Ping"), 1);
  EXPECT_FALSE(a->IsInvoking());
}

// Handlers that change the hierarchy while the engine walks it. Each case builds
//   p ─ a
//     ─ b ─ bc
// with p inactive, gives one handler a change to make, activates p and compares every callback.
TEST_F(Lifecycle, HandlersChangingTheTreeMidCascade) {
  struct Tree {
    Recorder *p, *a, *b, *bc;
    vx::GameObject *parking, *stage;  // an inactive and an active root
  };
  struct Case {
    const char* what;
    std::function<void(Lifecycle&, Tree&)> arm;
    Calls expected;
  };
  // Arms a one-shot change: the first callback named by when clears the hook and runs fn, so
  // callbacks that fn itself sets off on r cannot run it again.
  auto on = [](Recorder* r, const char* when, std::function<void()> fn) {
    r->hook = [r, when, fn = std::move(fn)](Recorder*, const char* what) {
      if (std::string(what) == when) {
        auto run = fn;  // the closure dies with the hook
        r->hook = nullptr;
        run();
      }
    };
  };
  // The walk must cope with a list of children that changes under it. When a moves away in its own
  // Awake, b must not be skipped. When p spawns n, the cascade that follows must not wake n a
  // second time. When b turns p off, bc has not been reached, so it gets neither Awake nor
  // OnDisable, while a and b, already enabled, are disabled after p.
  std::vector<Case> cases = {
      {"a moves b under an inactive root: b and bc stay quiet",
       [&](Lifecycle&, Tree& t) { on(t.a, "OnEnable", [t] { t.b->transform()->SetParent(t.parking->transform()); }); },
       {"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable"}},
      {"a moves itself to an active root: woken once",
       [&](Lifecycle&, Tree& t) { on(t.a, "Awake", [t] { t.a->transform()->SetParent(t.stage->transform()); }); },
       {"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "bc.Awake", "bc.OnEnable"}},
      {"p spawns a child in Awake: it wakes once, at once",
       [&](Lifecycle& f, Tree& t) { on(t.p, "Awake", [&f, t] { f.Make("n", t.p->transform()); }); },
       {"p.Awake", "n.Awake", "n.OnEnable", "p.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "bc.Awake",
        "bc.OnEnable"}},
      {"b turns p off in OnEnable: the rest of the cascade stops",
       [&](Lifecycle&, Tree& t) { on(t.b, "OnEnable", [t] { t.p->gameObject()->SetActive(false); }); },
       {"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "p.OnDisable", "a.OnDisable",
        "b.OnDisable"}},
      {"a destroys b: b still wakes, dies at the end of the frame",
       [&](Lifecycle&, Tree& t) { on(t.a, "OnEnable", [t] { vx::Destroy(t.b->gameObject()); }); },
       {"p.Awake", "p.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "bc.Awake", "bc.OnEnable"}},
      {"a adds a component to b in Awake: b counts as active, so it wakes at once, and once",
       [&](Lifecycle&, Tree& t) { on(t.a, "Awake", [t] { t.b->gameObject()->AddComponent<Recorder>(); }); },
       {"p.Awake", "p.OnEnable", "a.Awake", "r.Awake", "r.OnEnable", "a.OnEnable", "b.Awake", "b.OnEnable", "bc.Awake",
        "bc.OnEnable"}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    vx::GameObject* parking = vx::GameObject::Create("parking");
    parking->SetActive(false);
    vx::GameObject* stage = vx::GameObject::Create("stage");
    Tree t;
    t.parking = parking;
    t.stage = stage;
    // With p inactive, the children made under it stay unwoken even though their own flags are on,
    // so each case sees their very first Awake.
    t.p = Make("p", nullptr, false);
    t.a = Make("a", t.p->transform());
    t.b = Make("b", t.p->transform());
    t.bc = Make("bc", t.b->transform());
    // The hooks copy t as it stands at this point, so all its pointers must be set before arming.
    k.arm(*this, t);
    Take();
    t.p->gameObject()->SetActive(true);
    EXPECT_EQ(Take(), k.expected);
    vx::Destroy(t.p->gameObject());
    // A case may have moved a or b out of p's tree, so destroying p alone would leave them behind
    // under these roots.
    vx::Destroy(parking);
    vx::Destroy(stage);
    engine->RunFrame();
    Take();
    // No roots left means that nothing moved or spawned outlived its case to disturb the next one.
    EXPECT_EQ(engine->scenes().active().roots().size(), 0u);
  }
}

TEST_F(Lifecycle, ParentAwakeSeesActiveChildren) {
  Recorder* p = Make("p", nullptr, false);
  // c's own flag is on, but it is held back by p. When p's Awake runs the hook, c has had no Awake
  // of its own yet and must still be found.
  Recorder* c = Make("c", p->transform());
  Recorder* seen = nullptr;
  p->hook = [&](Recorder* self, const char* what) {
    // Active-only lookup on the child: it must already count as active.
    if (std::string(what) == "Awake")
      seen = self->transform()->GetChild(0)->gameObject()->GetComponentInChildren<Recorder>();
  };
  p->gameObject()->SetActive(true);
  EXPECT_EQ(seen, c);
}

TEST_F(Lifecycle, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
  bool foundLater = false;
  std::string labelInAwake;
  engine->scenes().Register("S", [&](vx::Scene&) {
    // Here the component is added to an active object and labelled afterwards. In a running scene
    // that would wake it at once as "r"; during a scene build the waking is held back until the
    // builder has returned.
    auto* first = vx::GameObject::Create("first")->AddComponent<Recorder>();
    first->label = "first";
    first->hook = [&](Recorder*, const char* what) {
      if (std::string(what) == "Awake") foundLater = vx::GameObject::FindWithTag("Later") != nullptr;
    };
    // Created after first, so first's Awake can find it by tag only if waking waits for the whole
    // build.
    vx::GameObject* later = vx::GameObject::Create("later");
    later->SetTag("Later");
    auto* r = later->AddComponent<Recorder>();
    r->label = "set-by-builder";
    r->hook = [&](Recorder* self, const char* what) {
      if (std::string(what) == "Awake") labelInAwake = self->label;
    };
    vx::GameObject* off = vx::GameObject::Create("off");
    off->AddComponent<Recorder>()->label = "off";
    // Switched off after its component was added but before anything wakes, so it logs nothing,
    // not even Awake.
    off->SetActive(false);
    return true;
  });
  ASSERT_TRUE(engine->scenes().LoadNow("S"));
  EXPECT_TRUE(foundLater);
  EXPECT_EQ(labelInAwake, "set-by-builder");
  EXPECT_EQ(Take(), (Calls{"first.Awake", "first.OnEnable", "set-by-builder.Awake", "set-by-builder.OnEnable"}));
}

TEST_F(Lifecycle, ApplicationPauseReachesLiveComponents) {
  Make("a");
  Recorder* off = Make("off");
  // Two ways of not being live: off is a disabled component on an active object, asleep an enabled
  // component on an inactive one. Neither may hear of the pause.
  off->SetEnabled(false);
  Make("asleep", nullptr, false);
  Take();
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(true);  // no change, no call
  engine->SetApplicationPaused(false);
  EXPECT_EQ(Take(), (Calls{"a.Pause", "a.Resume"}));
}

TEST_F(Lifecycle, DestructionChainsAndSceneSwitchMidUpdate) {
  // OnDestroy of one object destroys another; a scene load from Update tears down objects the
  // update walk has not reached yet.
  engine->scenes().Register("Next", [](vx::Scene&) { return true; });
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  Recorder* c = Make("c");
  engine->RunFrame();
  Take();
  vx::Ref<Recorder> rc = c;
  a->hook = [this](Recorder* self, const char* what) {
    if (std::string(what) == "Update") {
      self->hook = nullptr;
      engine->scenes().LoadNow("Next");
    }
  };
  // A Ref goes empty when c's object is destroyed, so b's hook never hands Destroy a stale
  // pointer.
  vx::Ref<vx::GameObject> cObject = c->gameObject();
  b->hook = [cObject](Recorder*, const char* what) {
    if (std::string(what) == "OnDestroy") vx::Destroy(cObject);  // already gone: a no-op
  };
  // The load ends the frame for the old scene: after a.Update come no Update for b or c and no
  // LateUpdate, only the teardown.
  engine->RunFrame();
  Calls calls = Take();
  // Roots go back to front; c is gone before b's OnDestroy asks for it again.
  EXPECT_EQ(calls, (Calls{"a.Update", "c.OnDisable", "c.OnDestroy", "b.OnDisable", "b.OnDestroy", "a.OnDisable",
                          "a.OnDestroy"}));
  EXPECT_FALSE(rc);
  // Another frame shows that nothing of the old scene is still on the update lists.
  engine->RunFrame();
  EXPECT_EQ(Take(), Calls{});
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObjectRunning) {
  Recorder* a = Make("a");
  // Added to an active object, it wakes at once under the default label; the Take below drops
  // those calls.
  Recorder* b = a->gameObject()->AddComponent<Recorder>();
  b->label = "b";
  engine->RunFrame();
  Take();
  // Destroying between frames still waits for the end of the next one, so b runs one more full
  // frame. Given a component, Destroy leaves the object and its other component alone.
  vx::Destroy(b);
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

// A module that notes each hook it is given, with its label.
class NotingModule : public vx::EngineModule {
 public:
  NotingModule(std::string label, vx::ModuleSlot slot) : label_(std::move(label)), slot_(slot) {}
  // Logging the destructor makes visible the order in which the engine lets its modules go.
  ~NotingModule() override { g_calls.push_back(label_ + ".gone"); }
  vx::ModuleSlot slot() const override { return slot_; }
  void BeginFrame() override { g_calls.push_back(label_ + ".begin"); }
  void PhysicsStep(float) override { g_calls.push_back(label_ + ".physics"); }
  void Render() override { g_calls.push_back(label_ + ".render"); }
  void EndFrame() override { g_calls.push_back(label_ + ".end"); }
  void OnApplicationPause(bool paused) override { g_calls.push_back(label_ + (paused ? ".pause" : ".resume")); }

 private:
  std::string label_;
  vx::ModuleSlot slot_;
};

// Modules added in any order run by slot in every hook, and in adding order within a slot;
// the component callbacks keep their places between the module phases.
TEST_F(Lifecycle, ModulesRunInSlotOrderWhateverTheOrderTheyWereAdded) {
  using S = vx::ModuleSlot;
  // Audio is added first yet must come last, and window is added fourth yet must come first, so
  // adding order cannot pass for slot order. input and input2 share a slot and are the one tie.
  engine->AddModule(std::make_unique<NotingModule>("audio", S::Audio));
  engine->AddModule(std::make_unique<NotingModule>("ui", S::UI));
  engine->AddModule(std::make_unique<NotingModule>("physics", S::Physics));
  engine->AddModule(std::make_unique<NotingModule>("window", S::Window));
  engine->AddModule(std::make_unique<NotingModule>("store", S::Store));
  engine->AddModule(std::make_unique<NotingModule>("input", S::Input));
  engine->AddModule(std::make_unique<NotingModule>("input2", S::Input));
  Make("a");
  Take();
  engine->RunFrame();
  // Each phase runs through all the modules before the next begins. The components' Start, Update
  // and LateUpdate fall between the physics step and rendering, so they see this frame's input and
  // physics, and rendering sees their changes.
  EXPECT_EQ(Take(), (Calls{"window.begin", "input.begin",     "input2.begin",   "ui.begin",      "physics.begin",
                           "store.begin",  "audio.begin",     "window.physics", "input.physics", "input2.physics",
                           "ui.physics",   "physics.physics", "store.physics",  "audio.physics", "a.Start",
                           "a.Update",     "a.LateUpdate",    "window.render",  "input.render",  "input2.render",
                           "ui.render",    "physics.render",  "store.render",   "audio.render",  "window.end",
                           "input.end",    "input2.end",      "ui.end",         "physics.end",   "store.end",
                           "audio.end"}));
  // Modules hear of the pause before the components do.
  engine->SetApplicationPaused(true);
  EXPECT_EQ(Take(), (Calls{"window.pause", "input.pause", "input2.pause", "ui.pause", "physics.pause", "store.pause",
                           "audio.pause", "a.Pause"}));
  // Components are torn down while all the modules still exist, so OnDisable and OnDestroy run
  // before any module goes. The modules then go in slot order, not in reverse.
  engine.reset();
  EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnDestroy", "window.gone", "input.gone", "input2.gone", "ui.gone",
                           "physics.gone", "store.gone", "audio.gone"}));
}

}  // namespace
