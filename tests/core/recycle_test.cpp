// Destroyed copies of templates handed out again by Instantiate: a reused copy must be
// indistinguishable from a new one, and anything that does not fit is freed as before.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "test_support.h"

namespace {

// Checks that a destroyed copy of a template is kept as a spare and handed out by a later
// Instantiate as if new, and that misfits are freed. Spark writes its lifecycle calls to this
// shared log, so the wake order of a reused copy can be compared with that of a new one.
// MakeTemplate builds a two-object tree with references pointing inside and outside it; the tests
// then use, change or destroy copies of that tree. They run a frame between destroying a copy and
// counting spares.
std::vector<std::string> g_log;

class Spark : public vx::Component {
  VX_CLASS(Spark, vx::Component)
 public:
  VX_FIELD(int, power, 1);
  // A reference into the template's own tree must come out pointing at the matching part of the
  // copy, while one that points outside must stay as it is. MakeTemplate sets up both kinds.
  VX_FIELD(vx::Ref<vx::GameObject>, target);
  VX_FIELD(vx::Ref<Spark>, peer);
  VX_FIELD(std::vector<int>, steps);
  // Not serialised: what a used copy leaves behind.
  int ticks = 0;
  // Holds the power that each Update saw, so two copies can be compared frame by frame and not
  // just by their number of updates.
  std::vector<int> seen;

  // The name is read at the time of the call, so a renamed object logs under its new name.
  void Note(const char* what) { g_log.push_back(gameObject()->name() + "." + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++ticks;
    seen.push_back(power);
  }
  void Ring() { Note("Ring"); }
  // Clears just the plain members. The VX_FIELD values are left alone because reuse takes them
  // from the template again; a new plain member needs its own line here, or its old value shows up
  // in the next copy.
  void ResetForReuse() override {
    ticks = 0;
    seen.clear();
  }
  // Ring must be registered by name, since Invoke looks methods up by their string and rejects
  // unknown ones.
  static void Describe(vx::ClassBuilder<Spark>& c) { c.Method("Ring", &Spark::Ring); }
};
VX_REGISTER(Spark)

// Defines no reset of its own: its member would survive into the next copy.
class LoudSpark : public Spark {
  VX_CLASS(LoudSpark, Spark)
 public:
  // The inherited reset knows nothing of this member, so having a ResetForReuse through the base
  // class must not be enough to qualify.
  int shouts = 0;
};
VX_REGISTER(LoudSpark)

// An abstract base with a reset for its subclasses (as the colliders and renderers have), and
// a subclass that adds its own.
class Ember : public vx::Component {
  VX_CLASS(Ember, vx::Component)
 public:
  // Pure virtual, so Ember itself cannot be created and its reset runs as part of a subclass's.
  virtual int Heat() const = 0;
  int flares = 0;
  void Update() override { ++flares; }
  void ResetForReuse() override { flares = 0; }
};
VX_REGISTER(Ember)

class Cinder : public Ember {
  VX_CLASS(Cinder, Ember)
 public:
  int Heat() const override { return 1; }
  int glow = 0;
  void ResetForReuse() override {
    // Without this call flares would keep its old count, since the override replaces the base
    // reset.
    Super::ResetForReuse();
    glow = 0;
  }
};
VX_REGISTER(Cinder)

class Plain : public vx::Component {
  VX_CLASS(Plain, vx::Component)
};
VX_REGISTER(Plain)

vx::Task RingLater(Spark* s) {
  // If this wait outlived its copy, the call after it would ring on whatever then occupies the
  // same storage, and the log would show it.
  co_await vx::WaitForSeconds(0.5f);
  s->Ring();
}

using vx::GameObject;
using vx::Vec3;

struct Recycle : vxtest::EngineFixture {
  GameObject* outside = nullptr;
  void SetUp() override {
    // The base creates the engine, which must exist before an object is created below. The log is
    // a global that outlives a test, so it is emptied here too.
    EngineFixture::SetUp();
    g_log.clear();
    outside = GameObject::Create("outside");
  }
  // "spark" with a child "glow"; the root's references point inside, the child's outside.
  GameObject* MakeTemplate(const char* path, const vx::ClassInfo* childClass = nullptr) {
    auto root = std::make_unique<GameObject>("spark");
    auto* top = static_cast<Spark*>(root->AddComponent(Spark::StaticClass()));
    auto glow = std::make_unique<GameObject>("glow");
    // The child's class can be swapped for one that is not a Spark. The dynamic casts below then
    // give null, which leaves peer empty and skips the outside reference.
    vx::Component* low = glow->AddComponent(childClass ? *childClass : Spark::StaticClass());
    glow->transform()->SetLocalPosition(Vec3(0, 1, 0));
    glow->SetLayer(3);
    // Taken before the move, because glow is empty afterwards and top still needs the address.
    GameObject* glowRaw = glow.get();
    vx::AttachDetachedChild(root.get(), std::move(glow));
    top->power = 2;
    top->target = glowRaw;
    top->peer = dynamic_cast<Spark*>(low);
    if (auto* s = dynamic_cast<Spark*>(low)) s->target = outside;
    // Ownership of the tree passes to Resources; the returned pointer serves as the template until
    // Resources is cleared.
    return vx::Resources::Put(path, std::move(root));
  }
  // Finds the child by position, so it works only while glow is still the first child of the copy.
  static GameObject* Glow(GameObject* copy) { return copy->transform()->GetChild(0)->gameObject(); }
  static size_t Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
  }
};

// The kept copy and a new one are made from the same template state at the same pose, so any
// difference between them comes from the reuse.
TEST_F(Recycle, ReusedCopyMatchesANewCopyOfTheTemplateAsItIsNow) {
  GameObject* tpl = MakeTemplate("test/spark");
  const size_t liveBefore = vx::Engine::LiveObjectCount();

  // A copy that has been used and changed in every way a game changes one.
  GameObject* used = vx::Instantiate(tpl, Vec3(1, 2, 3), vx::math::Identity());
  engine->RunFrames(3);
  auto* usedTop = used->GetComponent<Spark>();
  GameObject* usedGlow = Glow(used);
  ASSERT_EQ(usedTop->ticks, 3);
  used->SetName("renamed");
  used->SetTag("Other");
  usedGlow->SetLayer(9);
  usedGlow->transform()->SetLocalPosition(Vec3(5, 5, 5));
  usedGlow->GetComponent<Spark>()->SetEnabled(false);
  usedGlow->SetActive(false);
  usedTop->power = 99;
  usedTop->target = outside;
  // Three leftovers, due after 1 s, every 0.2 s and after 0.5 s. Each would ring within the 1.5 s
  // run at the end of the test if it survived the copy.
  usedTop->Invoke("Ring", 1.0f);
  usedTop->InvokeRepeating("Ring", 0.2f, 0.2f);
  usedTop->StartCoroutine(RingLater(usedTop));
  // Saved as plain numbers, because the objects cannot be asked once they are destroyed. A reused
  // copy must get newer ids than all three.
  const uint64_t oldIds[] = {used->instanceId(), usedTop->instanceId(), usedGlow->instanceId()};
  // These must turn empty at destruction and stay so, even when the same storage becomes a live
  // copy again.
  vx::Ref<GameObject> oldRoot = used, oldGlow = usedGlow;
  vx::Ref<Spark> oldTop = usedTop;
  vx::Destroy(used);
  engine->RunFrame();
  EXPECT_FALSE(oldRoot || oldGlow || oldTop);
  EXPECT_EQ(engine->SpareCount(tpl), 1u);
  EXPECT_EQ(vx::Engine::LiveObjectCount(), liveBefore) << "a kept copy is not a live object";

  // The template changes after the copy was kept; both copies must show the change.
  tpl->GetComponent<Spark>()->power = 7;
  Glow(tpl)->GetComponent<Spark>()->steps = {4, 5};
  g_log.clear();
  // Must come before the second Instantiate: this one takes the single spare, which leaves none
  // for the next, so that one has to be new.
  GameObject* reused = vx::Instantiate(tpl, Vec3(4, 5, 6), vx::math::Identity());
  EXPECT_EQ(engine->SpareCount(tpl), 0u) << "the kept copy was taken";
  const std::vector<std::string> reusedWake = g_log;
  g_log.clear();
  GameObject* fresh = vx::Instantiate(tpl, Vec3(4, 5, 6), vx::math::Identity());
  const std::vector<std::string> freshWake = g_log;
  // Two copies with two game objects each make 4; components are not counted.
  EXPECT_EQ(vx::Engine::LiveObjectCount(), liveBefore + 4);

  EXPECT_EQ(reusedWake,
            (std::vector<std::string>{"spark(Clone).Awake", "spark(Clone).OnEnable", "glow.Awake", "glow.OnEnable"}));
  EXPECT_EQ(reusedWake, freshWake);
  EXPECT_EQ(vx::DumpTree(reused), vx::DumpTree(fresh)) << "names, flags, poses and every field";
  for (uint64_t id : oldIds) {
    EXPECT_GT(reused->instanceId(), id);
    EXPECT_GT(reused->GetComponent<Spark>()->instanceId(), id);
    EXPECT_GT(Glow(reused)->instanceId(), id);
  }
  EXPECT_FALSE(oldRoot || oldGlow || oldTop) << "old references stay empty after the reuse";

  auto* top = reused->GetComponent<Spark>();
  auto* low = Glow(reused)->GetComponent<Spark>();
  EXPECT_EQ(top->power, 7);
  EXPECT_EQ(top->target, Glow(reused)) << "inner references point into the new copy";
  EXPECT_EQ(top->peer, low);
  EXPECT_EQ(low->target, outside);
  EXPECT_EQ(low->steps, (std::vector<int>{4, 5}));
  EXPECT_EQ(top->ticks, 0);
  EXPECT_TRUE(top->seen.empty());
  EXPECT_TRUE(low->enabled());
  EXPECT_TRUE(Glow(reused)->activeInHierarchy());
  EXPECT_EQ(Glow(reused)->layer(), 3);
  EXPECT_EQ(reused->transform()->position(), Vec3(4, 5, 6));
  EXPECT_EQ(top->tag(), "Untagged");
  EXPECT_FALSE(top->IsInvoking());

  // Start on the next frame, as for any new object; nothing of the old copy's calls or task.
  g_log.clear();
  engine->RunFrame();
  // Both copies carry the same name, so one Start from each adds up to 2.
  EXPECT_EQ(Count(g_log, "spark(Clone).Start"), 2u);
  EXPECT_EQ(Count(g_log, "glow.Start"), 2u);
  // Runs past the longest leftover delay of 1 s. Both names are counted, since a stale call would
  // log under whichever name its object had at that moment.
  engine->RunFor(1.5f);
  EXPECT_EQ(Count(g_log, "spark(Clone).Ring") + Count(g_log, "renamed.Ring"), 0u);
  // Both copies were made between the same two frames, so they must have had the same number of
  // updates.
  EXPECT_EQ(top->ticks, fresh->GetComponent<Spark>()->ticks);
  EXPECT_EQ(top->seen, fresh->GetComponent<Spark>()->seen);
}

// A class under an abstract base opts in when both define the reset.
TEST_F(Recycle, ASubclassOfAnAbstractBaseWithAResetIsReused) {
  GameObject* tpl = MakeTemplate("test/cinder", &Cinder::StaticClass());
  GameObject* used = vx::Instantiate(tpl);
  engine->RunFrames(2);
  auto* cinder = Glow(used)->GetComponent<Cinder>();
  ASSERT_EQ(cinder->flares, 2);
  // Set by hand, since nothing in Cinder changes it. With flares at 2, both the base reset and the
  // subclass reset now have something to clear.
  cinder->glow = 5;
  vx::Destroy(used);
  engine->RunFrame();
  ASSERT_EQ(engine->SpareCount(tpl), 1u);
  GameObject* reused = vx::Instantiate(tpl);
  EXPECT_EQ(engine->SpareCount(tpl), 0u) << "the kept copy was taken";
  auto* again = Glow(reused)->GetComponent<Cinder>();
  // Equal addresses prove that this is the old component handed out again and not a new one that
  // looks alike. The old pointer is compared, not read.
  EXPECT_EQ(again, cinder) << "the same storage";
  EXPECT_EQ(again->flares, 0);
  EXPECT_EQ(again->glow, 0);
}

TEST_F(Recycle, CopiesThatDoNotFitAreFreed) {
  struct Case {
    const char* what;
    const vx::ClassInfo* childClass;
    // Applied to a copy that has lived for one frame. A null change means that the child's class
    // alone must keep the copy from being stored.
    std::function<void(GameObject* copy, GameObject* tpl)> change;
  };
  // Lives outside the loop because the child moved out in one case is checked after all cases have
  // run.
  vx::Ref<GameObject> movedOut;
  const Case cases[] = {
      {"a component that does not opt in", &Plain::StaticClass(), nullptr},
      {"a subclass without its own reset", &LoudSpark::StaticClass(), nullptr},
      {"a child added", nullptr, [](GameObject* c, GameObject*) { GameObject::Create("extra", c->transform()); }},
      {"a component added", nullptr, [](GameObject* c, GameObject*) { c->AddComponent<Spark>(); }},
      {"a component destroyed", nullptr,
       [](GameObject* c, GameObject*) { vx::Destroy(Glow(c)->GetComponent<Spark>()); }},
      {"a child moved out", nullptr,
       [&](GameObject* c, GameObject*) {
         // The reference is taken first, because Glow finds the child through its parent and could
         // not reach it after the move.
         movedOut = Glow(c);
         movedOut->transform()->SetParent(nullptr);
       }},
      {"a child swapped for a look-alike from another copy", nullptr,
       [](GameObject* c, GameObject* t) {
         // The copy ends with the right number of children, names and components, so a comparison
         // of shape alone would accept it. Its own child lives on without a parent.
         GameObject* other = vx::Instantiate(t);
         Glow(c)->transform()->SetParent(nullptr);
         Glow(other)->transform()->SetParent(c->transform());
       }},
      {"a template that changed shape", nullptr,
       [](GameObject*, GameObject* t) { t->AddComponent(Plain::StaticClass()); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A numbered path gives each case a template of its own.
    GameObject* tpl = MakeTemplate(("test/case" + std::to_string(n++)).c_str(), c.childClass);
    GameObject* copy = vx::Instantiate(tpl);
    engine->RunFrame();
    if (c.change) c.change(copy, tpl);
    // Lets a Destroy made by the change take effect before the copy itself is destroyed.
    engine->RunFrame();
    vx::Destroy(copy);
    engine->RunFrame();
    // Without an argument the count covers all templates, so a spare left by an earlier case would
    // also show.
    EXPECT_EQ(engine->SpareCount(), 0u);
  }
  EXPECT_TRUE(movedOut && movedOut->activeInHierarchy()) << "a child moved out lives on";

  // A copy of a live object, and a copy whose template went away meanwhile.
  GameObject* live = GameObject::Create("live");
  live->AddComponent<Spark>();
  // The Spark on this object supports reuse, so the copy is turned away only because its source is
  // not a template.
  vx::Destroy(vx::Instantiate(live));
  GameObject* orphan = vx::Instantiate(MakeTemplate("test/gone"));
  // The template goes first, so at its destruction the orphan has nothing to be kept for.
  vx::Resources::Clear();
  vx::Destroy(orphan);
  engine->RunFrame();
  EXPECT_EQ(engine->SpareCount(), 0u);

  // A copy kept while it fitted is not handed out once the template changes shape.
  GameObject* tpl = MakeTemplate("test/later");
  vx::Destroy(vx::Instantiate(tpl));
  engine->RunFrame();
  ASSERT_EQ(engine->SpareCount(tpl), 1u);
  GameObject::Create("late", tpl->transform());
  GameObject* copy = vx::Instantiate(tpl);
  // The spare had one child and the template now has two, so 2 shows that a new copy was built.
  EXPECT_EQ(copy->transform()->childCount(), 2);
  EXPECT_EQ(engine->SpareCount(tpl), 0u) << "the misfit was freed";
}

TEST_F(Recycle, StockIsBoundedAndFreedWithTheScene) {
  engine->scenes().Register("Next", [](vx::Scene&) { return true; });
  GameObject* tpl = MakeTemplate("test/many");
  const size_t liveBefore = vx::Engine::LiveObjectCount();
  // All n copies are made before the first is destroyed. Destroying them one at a time would let a
  // single spare serve the whole burst and never reach the limit.
  auto burst = [&](int n) {
    std::vector<GameObject*> v;
    for (int i = 0; i < n; ++i) v.push_back(vx::Instantiate(tpl));
    for (GameObject* g : v) vx::Destroy(g);
    engine->RunFrame();
  };
  // With 32 as the limit, 32 of these 40 are kept and 8 freed.
  burst(40);
  EXPECT_EQ(engine->SpareCount(tpl), vx::Engine::kSparesPerTemplate);
  EXPECT_EQ(vx::Engine::LiveObjectCount(), liveBefore);
  burst(40);  // 32 reused, 8 new; again no more than 32 kept
  EXPECT_EQ(engine->SpareCount(tpl), vx::Engine::kSparesPerTemplate);
  ASSERT_TRUE(engine->scenes().LoadNow("Next"));
  EXPECT_EQ(engine->SpareCount(), 0u);
  // Kept copies at shutdown are freed with the engine (the sanitizer build sees any leak).
  burst(3);
  // The template still gives copies after the scene change, which emptied only the stock of
  // spares.
  EXPECT_EQ(engine->SpareCount(tpl), 3u);
}

}  // namespace

TEST_F(Recycle, SpareCopiesMadeAheadStayDeadUntilTaken) {
  GameObject* tpl = MakeTemplate("test/ahead");
  const size_t liveBefore = vx::Engine::LiveObjectCount();
  // The result is the number of spares now held, not the number made, so asking for 2 when 3 are
  // there returns 3.
  EXPECT_EQ(vx::KeepSpareCopies(tpl, 3), 3u);
  EXPECT_EQ(vx::KeepSpareCopies(tpl, 2), 3u) << "a shelf that holds enough is left as it is";
  EXPECT_TRUE(g_log.empty()) << "no lifecycle call reaches a copy made ahead";
  EXPECT_EQ(vx::Engine::LiveObjectCount(), liveBefore);
  // A frame passes to show that spares get no Start or Update either.
  engine->RunFrame();
  EXPECT_TRUE(g_log.empty());

  // Taken, it is a copy like any other: woken, started, updated, with the template's fields.
  GameObject* copy = vx::Instantiate(tpl, Vec3(1, 0, 0), vx::math::Identity());
  EXPECT_EQ(engine->SpareCount(tpl), 2u);
  engine->RunFrame();
  // Awake and OnEnable run object by object, parent first; both Start calls follow in the frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"spark(Clone).Awake", "spark(Clone).OnEnable", "glow.Awake",
                                             "glow.OnEnable", "spark(Clone).Start", "glow.Start"}));
  auto* top = copy->GetComponent<Spark>();
  EXPECT_EQ(top->power, 2);
  EXPECT_EQ(top->ticks, 1);
  EXPECT_EQ(top->target.get(), Glow(copy)) << "inner references point into the copy";
  EXPECT_EQ(Glow(copy)->GetComponent<Spark>()->target.get(), outside);
  EXPECT_EQ(copy->transform()->position(), Vec3(1, 0, 0));

  // Bounded like the kept copies of destroyed ones; nothing for what cannot be recycled.
  EXPECT_EQ(vx::KeepSpareCopies(tpl, 1000), vx::Engine::kSparesPerTemplate);
  const vx::ClassInfo& loud = LoudSpark::StaticClass();
  EXPECT_EQ(vx::KeepSpareCopies(MakeTemplate("test/loud", &loud), 4), 0u);
  EXPECT_EQ(vx::KeepSpareCopies(outside, 4), 0u) << "a live object is not a template";
  EXPECT_EQ(vx::KeepSpareCopies(nullptr, 4), 0u);
  // The copy taken adds 2 objects and the template made for LoudSpark adds 2 more; the spares add
  // nothing.
  EXPECT_EQ(vx::Engine::LiveObjectCount(), liveBefore + 4);
}
