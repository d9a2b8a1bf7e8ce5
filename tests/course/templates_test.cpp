// The course data as shipped: every template loads and has what the game relies on.
#include <functional>

#include "course_fixture.h"
#include "engine/physics/collider.h"
#include "game/course/CoinRotation.h"
#include "game/flight/ShowTutorial.h"

using volarix::MyPrefab;

namespace {

// Loads the course templates through vx::Resources and inspects the loaded objects directly,
// without making instances of them. Walk visits a tree from its root, parent before children, and
// CountTag is built on it to count the tagged parts of a piece. The first test sweeps a whole
// folder and keeps totals that are judged after the loop, while the second asks for its pieces by
// name, so the numbering in the names matters too.
struct Templates : vxtest::CourseFixture {
  static void Walk(vx::GameObject* go, const std::function<void(vx::GameObject*)>& fn) {
    fn(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) Walk(go->transform()->GetChild(i)->gameObject(), fn);
  }
  static int CountTag(vx::GameObject* root, const char* tag) {
    int n = 0;
    // The product of the test is a bool, so an object adds 1 only when it has the tag and also a
    // collider of its own. A tagged object without a collider counts as absent.
    Walk(root, [&](vx::GameObject* g) { n += g->CompareTag(tag) && g->GetComponent<vx::Collider>(); });
    return n;
  }
};

TEST_F(Templates, ObstaclesAreCompletePieces) {
  auto all = vx::Resources::LoadAll("4_Obstacles");
  ASSERT_GE(all.size(), 40u) << vx::Resources::LastError();
  int power = 0, autopilot = 0;
  for (vx::GameObject* t : all) {
    SCOPED_TRACE(t->name());
    EXPECT_EQ(t->tag(), "MyPrefab_ParentSet");
    MyPrefab* p = t->GetComponent<MyPrefab>();
    ASSERT_NE(p, nullptr);
    vx::Collider* volume = t->GetComponent<vx::Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_GT(volume->bounds().size().z, 100);
    for (const char* tag : {"StartBound", "EndBound", "LeftBound", "RightBound"}) EXPECT_EQ(CountTag(t, tag), 1) << tag;
    int obstacles =
        CountTag(t, "Collider1") + CountTag(t, "Collider2") + CountTag(t, "Collider3") + CountTag(t, "Dragon");
    EXPECT_GT(obstacles, 0);
    int coins = 0;
    // The ASSERT in here returns from the lambda only, so the walk goes on to the next object and
    // the failed coin is not counted.
    Walk(t, [&](vx::GameObject* g) {
      if (!g->CompareTag("GoldCoin")) return;
      vx::Transform* layer = g->transform()->Find("Default_Layer");
      ASSERT_NE(layer, nullptr);
      EXPECT_NE(layer->gameObject()->GetComponent<volarix::CoinRotation>(), nullptr);
      ++coins;
    });
    EXPECT_GT(coins, 0);
    if (p->isPowerUpPrefab) {
      ++power;
      // Each entry must refer to a child inside this same template and start switched off. The
      // ASSERT comes first because the next two lines go through the reference.
      for (auto* child : {&p->powerAuto, &p->powerFly, &p->powerMagnet, &p->powerNitrox, &p->powerShield}) {
        ASSERT_TRUE(*child);
        EXPECT_FALSE((*child)->activeSelf());
        EXPECT_TRUE((*child)->transform()->IsChildOf(t->transform()));
      }
    }
    autopilot += p->autoPathAnimIndex >= 0;
  }
  // At least a third of the pieces must carry power-ups. Multiplying avoids the rounding of an
  // integer division: of 40 pieces 14 are enough (42), but 13 are not (39).
  EXPECT_GE(power * 3, static_cast<int>(all.size()));
  EXPECT_GT(autopilot, 0);
}

TEST_F(Templates, TutorialBonusAndSceneryPieces) {
  for (int i = 0; i < 4; ++i) {
    vx::GameObject* t = vx::Resources::Load("p_Tutorial_Set/p_tutorial_" + std::to_string(i));
    ASSERT_NE(t, nullptr) << vx::Resources::LastError();
    ASSERT_NE(t->GetComponent<MyPrefab>(), nullptr);
    std::vector<volarix::ShowTutorial*> triggers;
    t->GetComponentsInChildren(triggers, true);
    ASSERT_FALSE(triggers.empty());
    EXPECT_EQ(triggers.front()->gameObject()->tag(), "TutorialCollider");
    EXPECT_EQ(triggers.front()->textArrayIndex, i);
    EXPECT_EQ(triggers.back()->tutorialEnds, i == 3);
  }
  for (int i = 0; i < 5; ++i) {
    vx::GameObject* t = vx::Resources::Load("6_bonusCoins/p_bonusCoins_" + std::to_string(i));
    ASSERT_NE(t, nullptr) << vx::Resources::LastError();
    ASSERT_NE(t->GetComponent<MyPrefab>(), nullptr);
    Walk(t, [](vx::GameObject* g) {
      // At the fly-bonus height: 2.5 below the plane's start height plus 50.
      if (g->CompareTag("GoldCoin")) {
        // World height, so offsets of the parents count too. The accepted range is 48 to 57.
        EXPECT_NEAR(g->transform()->position().y, 52.5, 4.5);
      }
    });
  }
  vx::GameObject* hill = vx::Resources::Load("5_Side_Mountains/p_side_mountain");
  ASSERT_NE(hill, nullptr) << vx::Resources::LastError();
  ASSERT_NE(hill->GetComponent<MyPrefab>(), nullptr);
  EXPECT_GT(hill->GetComponent<vx::Collider>()->bounds().size().z, 0);
  vx::GameObject* gm = vx::Resources::Load("scene_parts/GameManager");
  ASSERT_NE(gm, nullptr) << vx::Resources::LastError();
  EXPECT_EQ(gm->tag(), "GameManager");
  EXPECT_NE(gm->GetComponent<volarix::ObjectCreator>(), nullptr);
}

}  // namespace
