// References, Instantiate, re-parenting, lookups, scenes and objects kept across loads.
#include "test_support.h"

namespace {

// A record nested inside a component. Its reference lets the Instantiate test check that
// redirection reaches into records, not just direct fields.
struct Payload {
  VX_RECORD(Payload);
  VX_FIELD(int, n, 0);
  VX_FIELD(vx::Ref<vx::GameObject>, who);
};

// Carries the field shapes a copy has to handle: a plain value, references to an object and to a
// component, a list of references and a nested record. The last member is declared without
// VX_FIELD on purpose, as the counterexample that must not be copied.
class Linker : public vx::Component {
  VX_CLASS(Linker, vx::Component)
 public:
  VX_FIELD(int, value, 0);
  VX_FIELD(vx::Ref<vx::GameObject>, target);
  VX_FIELD(vx::Ref<Linker>, peer);
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, list);
  VX_FIELD(Payload, payload);
  int notSerialised = 0;
};
VX_REGISTER(Linker)

using vx::GameObject;
using vx::Vec3;

struct Objects : vxtest::EngineFixture {};

// The tolerance is per axis, so a mismatch reports which coordinate is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Objects, ReferencesEmptyWhenTargetsDie) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform());
  auto* comp = child->AddComponent<Linker>();
  GameObject* other = GameObject::Create("other");
  auto* lonely = other->AddComponent<Linker>();
  vx::Ref<GameObject> rRoot = root, rChild = child;
  vx::Ref<Linker> rComp = comp, rLonely = lonely;
  // A reference to the base type, made from the derived one, must empty together with it when the
  // component dies.
  vx::Ref<vx::Component> rBase = rComp;

  vx::Destroy(lonely);  // a component alone: its object stays
  vx::Destroy(root);    // the subtree goes with its root
  EXPECT_TRUE(rRoot && rChild && rComp) << "destruction waits for the end of the frame";
  engine->RunFrame();
  EXPECT_FALSE(rRoot);
  EXPECT_FALSE(rChild);
  EXPECT_FALSE(rComp);
  EXPECT_FALSE(rBase);
  // An emptied reference also compares equal to nullptr, besides testing false.
  EXPECT_EQ(rComp, nullptr);
  EXPECT_FALSE(rLonely);
  // Destroying a component takes it off its object at the end of the frame and leaves the object
  // alive.
  EXPECT_EQ(other->GetComponent<Linker>(), nullptr);
  EXPECT_TRUE(other->alive());
}

TEST_F(Objects, DelayedDestroyCountsGameTime) {
  vx::Ref<GameObject> a = GameObject::Create("a");
  vx::Destroy(a, 1.0f);
  engine->SetTimeScale(0.5f);
  engine->RunFrames(119);  // 119/60 s real * 0.5 < 1 s of game time
  EXPECT_TRUE(a);
  // Frame 120 brings game time to 120/60 * 0.5 = 1 s, and reaching the delay is enough.
  engine->RunFrames(1);
  EXPECT_FALSE(a);
}

TEST_F(Objects, InstantiateRedirectsInnerReferencesOnly) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* tpl = GameObject::Create("tpl");
  GameObject* inner = GameObject::Create("inner", tpl->transform());
  auto* top = tpl->AddComponent<Linker>();
  auto* low = inner->AddComponent<Linker>();
  top->value = 7;
  top->target = inner;
  top->peer = low;
  // One entry for each outcome: inside the copied tree, outside it, and null.
  top->list = {inner, outside, nullptr};
  // The record points at the root of the tree itself, which must become the root of the copy.
  top->payload = {3, tpl};
  top->notSerialised = 99;
  low->target = outside;
  low->peer = top;
  inner->SetActive(false);

  GameObject* copy = vx::Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  // Only the root of the copy gets the suffix; the child below keeps its plain name.
  EXPECT_EQ(copy->name(), "tpl(Clone)");
  ASSERT_EQ(copy->transform()->childCount(), 1);
  GameObject* copyInner = copy->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(copyInner->name(), "inner");
  EXPECT_FALSE(copyInner->activeSelf());
  auto* ctop = copy->GetComponent<Linker>();
  auto* clow = copyInner->GetComponent<Linker>();
  ASSERT_TRUE(ctop && clow);
  EXPECT_EQ(ctop->value, 7);
  // References to something inside the copied tree move to its counterpart in the copy, whether
  // they sit in a field, a list or a record. References to outside objects stay as they are, and
  // null stays null.
  EXPECT_EQ(ctop->target, copyInner);
  EXPECT_EQ(ctop->peer, clow);
  ASSERT_EQ(ctop->list.size(), 3u);
  EXPECT_EQ(ctop->list[0], copyInner);
  EXPECT_EQ(ctop->list[1], outside);
  EXPECT_EQ(ctop->list[2], nullptr);
  EXPECT_EQ(ctop->payload.n, 3);
  EXPECT_EQ(ctop->payload.who, copy);
  EXPECT_EQ(ctop->notSerialised, 0) << "only declared fields are copied";
  EXPECT_EQ(clow->target, outside);
  // The two Linkers point at each other, one down the tree and one up. Resolving references during
  // a single copying pass would miss whichever counterpart did not exist yet.
  EXPECT_EQ(clow->peer, ctop);
  // The original is untouched.
  EXPECT_EQ(top->target, inner);
  // Guards against redirecting the template's own references while the copy is being fixed up.
  EXPECT_EQ(low->peer, top);
}

TEST_F(Objects, InstantiatePlacesCopyBeforeItWakes) {
  struct Case {
    const char* what;
    bool withParent;
  };
  for (Case k : {Case{"as a root", false}, Case{"under a turned, scaled parent", true}}) {
    SCOPED_TRACE(k.what);
    GameObject* tpl = GameObject::Create("tpl");
    tpl->SetActive(false);
    tpl->transform()->SetLocalScale(Vec3(2, 2, 2));
    tpl->AddComponent<Linker>();
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition(Vec3(10, 0, 0));
    parent->transform()->SetEulerAngles(Vec3(0, 90, 0));
    parent->transform()->SetLocalScale(Vec3(3, 3, 3));
    vx::Quat rot = vx::math::Euler(0, 45, 0);
    // Position and rotation are world values even when a parent is given. Read as local values
    // under this parent, (1, 2, 3) would land at (19, 6, -3): scaled to (3, 6, 9), turned to (9,
    // 6, -3), then moved by 10 in x.
    GameObject* c = vx::Instantiate(tpl, Vec3(1, 2, 3), rot, k.withParent ? parent->transform() : nullptr);
    ExpectNear(c->transform()->position(), Vec3(1, 2, 3));
    EXPECT_LT(vx::math::Angle(c->transform()->rotation(), rot), 0.01f);
    EXPECT_EQ(c->transform()->parent(), k.withParent ? parent->transform() : nullptr);
    EXPECT_FALSE(c->activeSelf()) << "the copy keeps the original's own flag";
    // Instantiate under a parent without a pose keeps the local values.
    tpl->transform()->SetLocalPosition(Vec3(1, 0, 0));
    GameObject* local = vx::Instantiate(tpl, parent->transform());
    ExpectNear(local->transform()->localPosition(), Vec3(1, 0, 0));
    // Local (1, 0, 0) is scaled to (3, 0, 0), turned by 90 degrees to (0, 0, -3) and moved by the
    // parent's (10, 0, 0).
    ExpectNear(local->transform()->position(), Vec3(10, 0, -3));
    vx::Destroy(tpl);
    vx::Destroy(parent);
    // When parented, c goes with its parent, as `local` does in both passes. The frame that
    // follows carries out the destruction before the next pass reuses the same names.
    if (!k.withParent) vx::Destroy(c);
    engine->RunFrame();
  }
}

TEST_F(Objects, SetParentKeepsWorldPoseOrLocalValues) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetPosition(Vec3(5, 0, 0));
  p->transform()->SetEulerAngles(Vec3(0, 90, 0));
  p->transform()->SetLocalScale(Vec3(2, 2, 2));
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition(Vec3(1, 2, 3));

  // By default the world pose is kept, so the local values are recomputed: position becomes (-1.5,
  // 1, -2) and scale 0.5, which the parent's scale of 2 brings back to 1.
  a->transform()->SetParent(p->transform());
  ExpectNear(a->transform()->position(), Vec3(1, 2, 3));
  ExpectNear(a->transform()->lossyScale(), Vec3(1, 1, 1));
  EXPECT_EQ(p->transform()->GetChild(0), a->transform());
  EXPECT_EQ(a->scene(), &engine->scenes().active());

  // With false the local values are kept instead, so the object jumps: its world position is now
  // its former local one, (-1.5, 1, -2).
  a->transform()->SetParent(nullptr, false);
  ExpectNear(a->transform()->position(), a->transform()->localPosition());
  EXPECT_EQ(p->transform()->childCount(), 0);

  a->transform()->SetParent(p->transform(), false);
  // The parent's transform applies as scale, then rotation, then translation; changing that order
  // would give another point.
  ExpectNear(a->transform()->position(),
             Vec3(5, 0, 0) + vx::math::Euler(0, 90, 0) * (a->transform()->localPosition() * 2.0f));

  // A cycle is refused and reported; the hierarchy stays as it was.
  p->transform()->SetParent(a->transform());
  // `a` is already under `p`, so accepting the call would close a loop, and a walk up the parents
  // would never reach a root.
  EXPECT_EQ(p->transform()->parent(), nullptr);
  EXPECT_EQ(a->transform()->parent(), p->transform());
  EXPECT_EQ(vx::LogBuffer::Get().Last(), "SetParent: 'p' cannot become a child of its own descendant 'a'");
}

TEST_F(Objects, VersionChangesWithEveryMoveOfTheObjectOrAnAncestor) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  vx::Transform* t = leaf->transform();
  uint32_t v = t->version();
  EXPECT_EQ(t->version(), v) << "no move, no change";
  // Moves in a row with only the version read between them (never the pose) must each show.
  root->transform()->SetLocalPosition(Vec3(1, 0, 0));
  // Reading the version must be enough to catch the next move. If an ancestor's move were passed
  // down only after the pose had been read again, the second move below would go unnoticed.
  uint32_t v1 = t->version();
  EXPECT_NE(v1, v);
  root->transform()->SetLocalPosition(Vec3(2, 0, 0));
  mid->transform()->SetLocalPosition(Vec3(0, 1, 0));
  // Two moves happen before this read. The test asks only that the number differs, not that it
  // grows by a given amount.
  uint32_t v2 = t->version();
  EXPECT_NE(v2, v1);
  ExpectNear(t->position(), Vec3(2, 1, 0));
  mid->transform()->SetLocalPosition(Vec3(0, 2, 0));
  // Here the pose was read just before the move, so this covers a change starting from an
  // up-to-date pose.
  EXPECT_NE(t->version(), v2);
  ExpectNear(t->position(), Vec3(2, 2, 0));
}

TEST_F(Objects, SetParentUnderInactiveParentDeactivates) {
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* a = GameObject::Create("a");
  auto* l = a->AddComponent<Linker>();
  EXPECT_TRUE(l->isActiveAndEnabled());
  a->transform()->SetParent(off->transform());
  // The object's own flag is untouched; only the effective state, which takes the ancestors into
  // account, turns off, and the component follows it.
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_FALSE(l->isActiveAndEnabled());
  a->transform()->SetParent(nullptr);
  // Leaving the inactive parent restores the component without any call to SetActive.
  EXPECT_TRUE(l->isActiveAndEnabled());
}

TEST_F(Objects, Lookups) {
  //  root(A)
  //    x (tag T)          <- inactive
  //      deep "needle"
  //    y (tag T)
  //      "needle"
  //  other(tag T)
  GameObject* root = GameObject::Create("root");
  GameObject* x = GameObject::Create("x", root->transform());
  GameObject* deep = GameObject::Create("needle", x->transform());
  GameObject* y = GameObject::Create("y", root->transform());
  GameObject* shallow = GameObject::Create("needle", y->transform());
  GameObject* other = GameObject::Create("other");
  x->SetTag("T");
  y->SetTag("T");
  other->SetTag("T");
  x->SetActive(false);
  auto* ly = y->AddComponent<Linker>();
  auto* lo = other->AddComponent<Linker>();

  EXPECT_EQ(GameObject::FindWithTag("T"), y) << "inactive objects are not found by tag";
  // Results follow hierarchy order, y before other, and the inactive x is left out.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("T"), (std::vector<GameObject*>{y, other}));
  EXPECT_EQ(GameObject::FindWithTag("none"), nullptr);
  EXPECT_EQ(root->transform()->FindChildWithTag("T"), x->transform()) << "direct children, inactive too";
  // Both needles are at the same depth; the one under x comes first because x was created before
  // y.
  EXPECT_EQ(root->transform()->FindDescendant("needle"), deep->transform()) << "depth first, inactive included";
  EXPECT_EQ(root->transform()->Find("y/needle"), shallow->transform());
  // The global search skips the needle under x: its own flag is on, but its parent is inactive.
  EXPECT_EQ(GameObject::Find("needle"), shallow);
  EXPECT_EQ(vx::FindObjectOfType<Linker>(), ly);
  EXPECT_EQ(vx::FindObjectsOfType<Linker>(), (std::vector<Linker*>{ly, lo}));
  ly->SetEnabled(false);
  // A disabled component is passed over unless the caller asks for inactive ones with true, as on
  // the next line.
  EXPECT_EQ(vx::FindObjectOfType<Linker>(), lo);
  EXPECT_EQ(vx::FindObjectOfType<Linker>(true), ly);

  // The singleton fallback: the Instance field when set, else the tagged object's component.
  EXPECT_EQ(vx::InstanceOrTagged<Linker>(lo, "T"), lo);
  // The tag leads to y, the first active object carrying it, and its Linker is returned although
  // it was disabled above. This route does not filter on the enabled flag.
  EXPECT_EQ(vx::InstanceOrTagged<Linker>(nullptr, "T"), ly);
  EXPECT_EQ(vx::InstanceOrTagged<Linker>(nullptr, "none"), nullptr);
}

TEST_F(Objects, SceneLoadsReplaceTheActiveSceneAndKeepMarkedRoots) {
  std::vector<std::string> log;
  // The callback fills the scene, and its return value tells the loader whether the build
  // succeeded.
  engine->scenes().Register("One", [&](vx::Scene&) {
    GameObject::Create("one-a");
    GameObject::Create("one-b");
    return true;
  });
  engine->scenes().Register("Two", [&](vx::Scene&) {
    GameObject::Create("two-a");
    return true;
  });
  ASSERT_TRUE(engine->scenes().LoadNow("One"));
  EXPECT_EQ(engine->scenes().active().name(), "One");
  // Held as references because the coming load may destroy these objects, and a raw pointer could
  // not be tested afterwards.
  vx::Ref<GameObject> a = GameObject::Find("one-a");
  vx::Ref<GameObject> b = GameObject::Find("one-b");
  GameObject* kid = GameObject::Create("kid", b->transform());
  // The mark is placed on a child, yet it is the root one-b that has to survive, bringing the
  // child along.
  vx::DontDestroyOnLoad(kid);  // keeps its root, and so itself

  engine->scenes().LoadScene("Two");
  EXPECT_TRUE(a) << "LoadScene waits for the end of the frame";
  engine->RunFrame();
  EXPECT_EQ(engine->scenes().active().name(), "Two");
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->activeInHierarchy());
  // The kept root now belongs to the persistent scene, so it is no longer part of the active one.
  EXPECT_EQ(b->scene(), &engine->scenes().persistent());
  EXPECT_NE(GameObject::Find("two-a"), nullptr);
  // Lookup by name covers the persistent scene as well as the active one, which found two-a just
  // above.
  EXPECT_EQ(GameObject::Find("kid"), kid);

  // An unregistered name makes the load return false and leaves a message as the last log line.
  EXPECT_FALSE(engine->scenes().LoadNow("Three"));
  EXPECT_EQ(vx::LogBuffer::Get().Last(), "Scene 'Three' is not registered");
}

}  // namespace
