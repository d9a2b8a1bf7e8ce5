// Lifecycle order, the activation cascade and changes made by handlers mid-walk.
#include <functional>

#include "test_support.h"

namespace {

std::vector<std::string> g_calls;

class Recorder : public vx::Component {
  VX_CLASS(Recorder, vx::Component)
 public:
  std::string label = "r";
  std::function<void(Recorder*, const char*)> hook;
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
  void Ping() { Note("Ping"); }
  static void Describe(vx::ClassBuilder<Recorder>& c) {
    c.Field("label", &Recorder::label);
    c.Method("Ping", &Recorder::Ping);
  }
};
VX_REGISTER(Recorder)

using Calls = std::vector<std::string>;

struct Lifecycle : vxtest::EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    g_calls.clear();
  }
  Recorder* Make(const char* label, vx::Transform* parent = nullptr, bool active = true) {
    vx::GameObject* go = vx::GameObject::Create(label, parent);
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->label = label;
    go->SetActive(active);
    return r;
  }
  Calls Take() {
    Calls c = g_calls;
    g_calls.clear();
    return c;
  }
};

TEST_F(Lifecycle, FirstFramesRunInOrder) {
  Make("a");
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
      {"deactivate parent disables child", [](Lifecycle&, Recorder* p, Recorder*) { p->gameObject()->SetActive(false); },
       {"p.OnDisable", "c.OnDisable"}},
      {"reactivate enables again, no second Awake",
       [](Lifecycle&, Recorder* p, Recorder*) {
         p->gameObject()->SetActive(false);
         p->gameObject()->SetActive(true);
       },
       {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
      {"inactive child stays quiet", [](Lifecycle&, Recorder* p, Recorder* c) {
         c->gameObject()->SetActive(false);
         p->gameObject()->SetActive(false);
         p->gameObject()->SetActive(true);
       },
       {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
      {"disable component only", [](Lifecycle&, Recorder*, Recorder* c) { c->SetEnabled(false); }, {"c.OnDisable"}},
      {"setting the same state twice runs nothing", [](Lifecycle&, Recorder* p, Recorder*) {
         p->gameObject()->SetActive(true);
       },
       {}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    Recorder* p = Make("p");
    Recorder* c = Make("c", p->transform());
    Take();
    k.act(*this, p, c);
    EXPECT_EQ(Take(), k.expected);
    vx::Destroy(p->gameObject());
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
  p->gameObject()->SetActive(false);
  Take();
  // a's OnEnable turns b off before the cascade reaches it: b must get nothing.
  a->hook = [b](Recorder*, const char* what) {
    if (std::string(what) == "OnEnable") b->gameObject()->SetActive(false);
  };
  p->gameObject()->SetActive(true);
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
  EXPECT_EQ(Take(), (Calls{"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate"}));
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtFrameEnd) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  engine->RunFrame();
  Take();
  vx::Ref<Recorder> rb = b;
  a->hook = [b](Recorder* self, const char* what) {
    if (std::string(what) == "Update") {
      self->hook = nullptr;
      vx::Destroy(b->gameObject());
    }
  };
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(rb);
  engine->RunFrame();
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InvokeByNameCountsGameTime) {
  Recorder* a = Make("a");
  a->Invoke("Ping", 0.5f);
  EXPECT_TRUE(a->IsInvoking("Ping"));
  engine->RunFrames(29);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Ping"), 0);
  engine->RunFrames(1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Ping"), 1);
  EXPECT_FALSE(a->IsInvoking());
}

}  // namespace
