// The obstacle stream: order of the sections, placement, removal, the test set, pickups and
// their withdrawal, the fly bonus, side mountains, the tutorial course and the flight reset.
#include <algorithm>
#include <set>

#include "course_fixture.h"

using volarix::MyPrefab;
using volarix::ObjectCreator;
using volarix::PlayerData;
using vxtest::PieceFolder;

namespace {

std::string Num(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// The five pickup children, hidden, referenced from MyPrefab.
std::string PowerPiece(const std::string& name, bool magnet = true) {
  std::string refs =
      ", \"isPowerUpPrefab\": true, \"powerAuto\": \"#a\", \"powerFly\": \"#f\", \"powerNitrox\": \"#n\", "
      "\"powerShield\": \"#s\"";
  if (magnet) refs += ", \"powerMagnet\": \"#m\"";
  std::string kids =
      ",\"children\": [{\"name\": \"auto\", \"id\": \"a\", \"active\": false},"
      "{\"name\": \"fly\", \"id\": \"f\", \"active\": false},"
      "{\"name\": \"nitro\", \"id\": \"n\", \"active\": false},"
      "{\"name\": \"shield\", \"id\": \"s\", \"active\": false}";
  if (magnet) kids += ",{\"name\": \"magnet\", \"id\": \"m\", \"active\": false}";
  kids += "]";
  return PieceFolder::Piece(name, 100, refs, kids);
}

// Names of the active pickup children of a placed piece.
std::vector<std::string> ShownPickups(const vx::Ref<vx::GameObject>& piece) {
  std::vector<std::string> out;
  for (int i = 0; i < piece->transform()->childCount(); ++i) {
    vx::GameObject* c = piece->transform()->GetChild(i)->gameObject();
    if (c->activeSelf()) out.push_back(c->name());
  }
  return out;
}

// A generator seed whose next draw in [0, 50) is d.
uint64_t SeedDrawing(int d) {
  for (uint64_t s = 1;; ++s) {
    vx::Random r(s);
    if (r.Range(0, 50) == d) return s;
  }
}

struct Stream : vxtest::CourseFixture {
  PieceFolder folder;
  ObjectCreator* oc = nullptr;

  // Obstacles o00 .. o<n-1>, piece i being 100 + i long.
  void Obstacles(int n) {
    for (int i = 0; i < n; ++i) folder.Write("4_Obstacles/o" + Num(i), PieceFolder::Piece("o" + Num(i), 100.0f + i));
  }
  void Begin(vx::Vec3 start = {0, 0, 0}, const std::vector<vx::GameObject*>& testSet = {}) {
    folder.Use();
    MakePlane(start);
    oc = MakeCreator(testSet);
    oc->destroyAndClearAllList();  // what the flight start does
    engine->RunFrame();            // Start loads; LateUpdate places the first piece
  }
  const ObjectCreator::ObjectList& Q() const { return oc->obstacleQueue(); }
  // Moves the plane just far enough that the nearest piece goes, then runs a frame.
  void PassFrontPiece() {
    MovePlaneTo(Prefab(Q().front())->zPosOfMyPlacement + 500.5f);
    engine->RunFrame();
  }
  static std::string Source(const vx::Ref<vx::GameObject>& piece) {
    std::string n = piece->name();
    return n.substr(0, n.find("(Clone)"));
  }
};

TEST_F(Stream, SectionsComeInTheirOrderAndReshuffleAfterTheLast) {
  Obstacles(40);
  Begin();
  std::vector<int> picked;  // index in the collection, as it stood when the piece was chosen
  std::vector<std::string> before;
  auto names = [&] {
    std::vector<std::string> v;
    for (auto& t : oc->collection()) v.push_back(t->name());
    return v;
  };
  auto note = [&](const vx::Ref<vx::GameObject>& piece) {
    auto it = std::find(before.begin(), before.end(), Source(piece));
    picked.push_back(static_cast<int>(it - before.begin()));
  };
  // The first piece was placed in the first frame, from the order loaded and shuffled then.
  before = names();
  note(Q().back());
  while (picked.size() < 33) {
    if (Q().size() == 4) PassFrontPiece();  // a frame that only removes
    before = names();
    size_t n = Q().size();
    engine->RunFrame();
    if (Q().size() > n) note(Q().back());
    // No entry ever leaves its section.
    auto now = names();
    for (int i = 0; i < 40; ++i) {
      int was = std::stoi(now[i].substr(1));
      EXPECT_EQ(i < 20 ? 0 : i < 30 ? 1 : 2, was < 20 ? 0 : was < 30 ? 1 : 2) << "entry " << i << " is " << now[i];
    }
  }
  std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 19; i < 40; ++i) expected.push_back(i);
  expected.insert(expected.end(), {0, 19, 20, 21});
  EXPECT_EQ(picked, expected);
}

// The collection shuffle replayed on a copy of the generator: in each section, every position
// in turn swaps with a partner drawn from the whole section.
std::vector<std::string> Reshuffled(std::vector<std::string> v, vx::Random r) {
  auto pass = [&](int from, int to) {
    for (int i = from; i < to; ++i) std::swap(v[i], v[r.Range(from, to)]);
  };
  pass(0, 20);
  pass(20, 30);
  pass(30, static_cast<int>(v.size()));
  return v;
}

TEST_F(Stream, TheShuffleDrawsAPartnerFromTheWholeSectionAtLoadResetAndWrap) {
  Obstacles(40);
  folder.Use();
  MakePlane();
  oc = MakeCreator();
  auto names = [&] {
    std::vector<std::string> v;
    for (auto& t : oc->collection()) v.push_back(t->name());
    return v;
  };
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) files.push_back("o" + Num(i));

  // At load: the file order, shuffled once.
  vx::Random before = engine->random();
  engine->RunFrame();
  ASSERT_EQ(oc->collection().size(), 40u);
  EXPECT_EQ(names(), Reshuffled(files, before));

  // At the flight reset.
  std::vector<std::string> was = names();
  before = engine->random();
  oc->destroyAndClearAllList();
  EXPECT_EQ(names(), Reshuffled(was, before));

  // Right after the last entry has been placed.
  engine->RunFrame();
  while (oc->currentIndex() < 39) {
    if (Q().size() == 4) PassFrontPiece();
    engine->RunFrame();
  }
  if (Q().size() == 4) PassFrontPiece();
  was = names();
  before = engine->random();
  const size_t n = Q().size();
  engine->RunFrame();
  ASSERT_EQ(Q().size(), n + 1);
  EXPECT_EQ(Source(Q().back()), was.back());
  EXPECT_EQ(names(), Reshuffled(was, before));
}

TEST_F(Stream, PiecesStartAt500AndFollowEndToEnd) {
  Obstacles(30);
  Begin({3, 10, 0});
  for (int i = 0; i < 3; ++i) engine->RunFrame();
  ASSERT_EQ(Q().size(), 4u);
  float z = 500;
  for (auto& piece : Q()) {
    MyPrefab* p = Prefab(piece);
    vx::Vec3 pos = piece->transform()->position();
    EXPECT_FLOAT_EQ(pos.z, z);
    EXPECT_FLOAT_EQ(pos.x, 3);
    EXPECT_FLOAT_EQ(pos.y, 7.5f);
    EXPECT_FLOAT_EQ(p->boundary.z, p->zPosOfMyPlacement - z);
    EXPECT_FLOAT_EQ(p->boundary.x, 60);
    z = p->zPosOfMyPlacement;
  }
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("newPrefabPos.z else : 500"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("newPrefabPos.z lastPrefab : " +
                                            std::to_string(int(Prefab(Q()[0])->zPosOfMyPlacement))));
}

TEST_F(Stream, APieceExactly500BehindStaysOneFurtherGoes) {
  Obstacles(30);
  Begin();
  for (int i = 0; i < 3; ++i) engine->RunFrame();
  ASSERT_EQ(Q().size(), 4u);
  vx::Ref<vx::GameObject> first = Q().front();
  float end = Prefab(Q().front())->zPosOfMyPlacement;
  MovePlaneTo(end + 500);
  engine->RunFrames(3);
  EXPECT_EQ(Q().size(), 4u);
  EXPECT_EQ(Q().front(), first);
  MovePlaneTo(end + 500.01f);
  engine->RunFrame();  // this frame only removes
  EXPECT_EQ(Q().size(), 3u);
  EXPECT_FALSE(first);
  engine->RunFrame();  // and this one adds
  EXPECT_EQ(Q().size(), 4u);
}

TEST_F(Stream, TestSetRunsInOrderAndNothingIsLoaded) {
  Obstacles(30);
  folder.Use();
  std::vector<vx::GameObject*> set;
  for (int i = 0; i < 3; ++i) {
    folder.Write("set/t" + std::to_string(i), PieceFolder::Piece("t" + std::to_string(i), 50));
    set.push_back(vx::Resources::Load("set/t" + std::to_string(i)));
  }
  Begin({0, 0, 0}, set);
  std::vector<std::string> seen = {Source(Q().back())};
  while (seen.size() < 7) {
    if (Q().size() == 4) PassFrontPiece();
    size_t n = Q().size();
    engine->RunFrame();
    if (Q().size() > n) seen.push_back(Source(Q().back()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"t0", "t1", "t2", "t0", "t1", "t2", "t0"}));
  EXPECT_TRUE(oc->collection().empty());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("Running Test Set"));
}

TEST_F(Stream, PickupDrawsAndFallThrough) {
  Obstacles(30);
  folder.Write("set/power", PowerPiece("power"));
  folder.Write("set/power_no_magnet", PowerPiece("power_no_magnet", false));
  folder.Write("set/plain", PieceFolder::Piece("plain", 100, ", \"isPowerUpPrefab\": false"));
  folder.Use();
  struct Case {
    int d;
    const char* piece;
    PlayerData::Player_Power power;
    bool flyBonusTaken;
    std::vector<std::string> shown;
  };
  std::vector<Case> cases = {
      {2, "power", PlayerData::Power_None, false, {"magnet"}},
      {40, "power", PlayerData::Power_None, false, {"magnet"}},
      {3, "power", PlayerData::Power_None, false, {"nitro"}},
      {30, "power", PlayerData::Power_None, false, {"nitro"}},
      {4, "power", PlayerData::Power_None, false, {"shield"}},
      {20, "power", PlayerData::Power_None, false, {"shield"}},
      {10, "power", PlayerData::Power_None, false, {"fly"}},
      {10, "power", PlayerData::Power_None, true, {"auto"}},  // one fly bonus per run
      {7, "power", PlayerData::Power_None, false, {"auto"}},
      {2, "power_no_magnet", PlayerData::Power_None, false, {"auto"}},
      {2, "power", PlayerData::Power_Magnet, false, {}},  // a power is active: no pickup
      {2, "plain", PlayerData::Power_None, false, {}},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.piece) + " d=" + std::to_string(c.d));
    oc->mTestSet = {vx::Ref<vx::GameObject>(vx::Resources::Load(std::string("set/") + c.piece))};
    oc->destroyAndClearAllList();
    if (c.flyBonusTaken) oc->createBonusCoins();  // no coin pieces here: only the count rises
    pd->playerPower = c.power;
    engine->random().InitState(SeedDrawing(c.d));
    MovePlaneTo(0);
    engine->RunFrame();
    ASSERT_EQ(Q().size(), 1u);
    EXPECT_EQ(ShownPickups(Q().back()), c.shown);
    pd->playerPower = PlayerData::Power_None;
  }
}

TEST_F(Stream, TakingAPowerWithdrawsTheOtherPickups) {
  Obstacles(30);
  folder.Write("set/power", PowerPiece("power"));
  folder.Use();
  struct Case {
    PlayerData::Player_Power taken;
    std::vector<bool> pickupShown, pieceActive;
  };
  std::vector<Case> cases = {
      {PlayerData::Power_AutoPilot, {true, true, true, true}, {true, true, true, true}},
      {PlayerData::Power_Shield, {false, false, false, false}, {true, true, true, true}},
      {PlayerData::Power_Magnet, {false, false, false, false}, {true, true, true, true}},
      {PlayerData::Power_FlyBonus, {false, false, false, false}, {true, true, false, false}},
  };
  Begin({0, 0, 0}, {vx::Resources::Load("set/power")});
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.taken));
    oc->destroyAndClearAllList();
    engine->random().InitState(SeedDrawing(7));  // every piece shows its autopilot
    engine->RunFrames(4);
    ASSERT_EQ(Q().size(), 4u);
    oc->PowerUpActivatedRemoveOtherIfAnyInQueue(c.taken);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(!ShownPickups(Q()[i]).empty(), c.pickupShown[i]) << "piece " << i;
      EXPECT_EQ(Q()[i]->activeSelf(), c.pieceActive[i]) << "piece " << i;
    }
  }
}

TEST_F(Stream, FlyBonusClearsTheCourseAndRestarts500Ahead) {
  Obstacles(30);
  for (int k = 0; k < 5; ++k)
    folder.Write("6_bonusCoins/p_bonusCoins_" + std::to_string(k), PieceFolder::Piece("bonus" + std::to_string(k), 40));
  Begin();
  engine->RunFrame();
  ASSERT_EQ(Q().size(), 2u);
  MovePlaneTo(1000);
  pd->playerPower = PlayerData::Power_FlyBonus;
  engine->RunFrame();
  EXPECT_TRUE(Q().empty());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(
      "CreateNextObstaclePrefab Power_FlyBonus - DestroyOldPrefabs m_MainPrefabQueue.Count : 2"));

  oc->createBonusCoins();
  ASSERT_EQ(oc->bonusCoinsQueue().size(), 8u);  // plane 1
  float z = 1500;
  for (auto& piece : oc->bonusCoinsQueue()) {
    EXPECT_FLOAT_EQ(piece->transform()->position().z, z);
    z = Prefab(piece)->zPosOfMyPlacement;
  }
  vx::Ref<vx::GameObject> oldRun = oc->bonusCoinsQueue().front();
  pd->curPlaneType = PlayerData::Plane_3;
  oc->createBonusCoins();  // a second fly bonus replaces the run
  EXPECT_EQ(oc->bonusCoinsQueue().size(), 10u);
  engine->RunFrame();
  EXPECT_FALSE(oldRun);
  EXPECT_TRUE(Q().empty());  // nothing is added while the fly bonus lasts

  pd->playerPower = PlayerData::Power_None;
  MovePlaneTo(123456.5f);  // far along: the logged position keeps its fraction
  std::vector<vx::Ref<vx::GameObject>> run(oc->bonusCoinsQueue().begin(), oc->bonusCoinsQueue().end());
  engine->RunFrame();
  EXPECT_TRUE(oc->bonusCoinsQueue().empty());
  ASSERT_EQ(Q().size(), 1u);
  EXPECT_FLOAT_EQ(Q().front()->transform()->position().z, 123956.5f);
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("mShownFlyBonusCount newPrefabPos.z: 123956.5"));
  engine->RunFrame();
  for (auto& r : run) EXPECT_FALSE(r);
}

TEST_F(Stream, SideMountainsArePooledAndRecycled) {
  Obstacles(30);
  folder.Write("5_Side_Mountains/p_side_mountain", PieceFolder::Piece("hill", 300));
  Begin();
  engine->RunFrames(4);  // five frames in all
  const auto& chain = oc->sideMountainQueue();
  ASSERT_EQ(chain.size(), 5u);
  std::set<vx::GameObject*> pool;
  for (auto& h : oc->sideMountainPool()) pool.insert(h.get());
  ASSERT_EQ(pool.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(chain[i]->transform()->position().z, 300.0f * i);
    EXPECT_NEAR(chain[i]->transform()->position().y, -27, 1e-4);
  }
  vx::GameObject* first = chain.front().get();
  MovePlaneTo(800);  // first ends exactly 500 behind: stays
  engine->RunFrame();
  EXPECT_EQ(chain.front().get(), first);
  MovePlaneTo(800.5f);
  engine->RunFrame();  // parked...
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(Prefab(vx::Ref<vx::GameObject>(first))->zPosOfMyPlacement, 0);
  EXPECT_NEAR(first->transform()->position().x, 0.00001, 1e-7);
  engine->RunFrame();  // ...and laid again at the far end
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(chain.back().get(), first);
  EXPECT_FLOAT_EQ(first->transform()->position().z, 1500.00001f);
  for (auto& h : oc->sideMountainPool()) EXPECT_TRUE(pool.count(h.get()));
}

TEST_F(Stream, TutorialPiecesAt650ThenTheStreamContinuesBehindThem) {
  Obstacles(30);
  for (int k = 0; k < 4; ++k)
    folder.Write("p_Tutorial_Set/p_tutorial_" + std::to_string(k), PieceFolder::Piece("tut" + std::to_string(k), 200));
  pd->showTutorial = 0;
  Begin();
  engine->RunFrames(5);
  ASSERT_EQ(Q().size(), 4u);
  float z = 650;
  for (auto& piece : Q()) {
    EXPECT_FLOAT_EQ(piece->transform()->position().z, z);
    z = Prefab(piece)->zPosOfMyPlacement + 150;
  }
  EXPECT_EQ(oc->tutorialIndex(), 4);
  const float lastTutorialEnd = Prefab(Q().back())->zPosOfMyPlacement;
  // With all four laid, the course chains on behind the last one while the tutorial is still
  // being flown, so it is already there when the last tutorial volume is passed.
  PassFrontPiece();
  engine->RunFrames(3);
  ASSERT_EQ(Q().size(), 4u);
  EXPECT_EQ(Source(Q()[2]), "tut3");
  EXPECT_EQ(Source(Q()[3]).substr(0, 1), "o");
  EXPECT_FLOAT_EQ(Q()[3]->transform()->position().z, lastTutorialEnd);
  EXPECT_EQ(oc->tutorialIndex(), 4);  // no tutorial piece twice
  pd->showTutorial = 1;               // the last tutorial trigger was passed
  const vx::GameObject* next = Q()[3].get();
  engine->RunFrame();
  ASSERT_EQ(Q().size(), 4u);
  EXPECT_EQ(Q()[3].get(), next);  // the chain goes on; nothing is laid again
}

TEST_F(Stream, FlightResetEmptiesEverythingAndKeepsThePool) {
  Obstacles(30);
  folder.Write("5_Side_Mountains/p_side_mountain", PieceFolder::Piece("hill", 300));
  for (int k = 0; k < 5; ++k)
    folder.Write("6_bonusCoins/p_bonusCoins_" + std::to_string(k), PieceFolder::Piece("bonus" + std::to_string(k), 40));
  Begin();
  engine->RunFrames(8);
  oc->createBonusCoins();
  std::vector<vx::Ref<vx::GameObject>> pieces(Q().begin(), Q().end());
  oc->destroyAndClearAllList();
  EXPECT_EQ(oc->currentIndex(), 0);
  EXPECT_EQ(oc->currentIndexEasy(), 0);
  EXPECT_EQ(oc->tutorialIndex(), 0);
  EXPECT_EQ(oc->shownFlyBonusCount(), 0);
  EXPECT_TRUE(Q().empty());
  EXPECT_TRUE(oc->bonusCoinsQueue().empty());
  EXPECT_TRUE(oc->sideMountainQueue().empty());
  engine->RunFrame();
  for (auto& p : pieces) EXPECT_FALSE(p);
  ASSERT_EQ(oc->sideMountainPool().size(), 5u);
  // The next run lays its side mountains from z = 0 again.
  EXPECT_NEAR(oc->sideMountainQueue().front()->transform()->position().z, 0, 1e-4);
}

TEST_F(Stream, APieceWithoutMyPrefabIsReportedAndLeftUnqueued) {
  Obstacles(30);
  folder.Write("set/bare", "{\"name\": \"bare\"}");
  folder.Use();
  Begin({0, 0, 0}, {vx::Resources::Load("set/bare")});
  EXPECT_TRUE(Q().empty());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("*** Error: ObjectCreator -> MyPrefab NULL ***"));
  EXPECT_NE(vx::GameObject::Find("bare(Clone)"), nullptr);
}

TEST_F(Stream, BrokenTutorialAndBonusPiecesAreReportedAndTheRestGoesOn) {
  Obstacles(30);
  for (int k = 0; k < 4; ++k)
    folder.Write("p_Tutorial_Set/p_tutorial_" + std::to_string(k),
                 k == 1 ? "{\"name\": \"tut1\"}" : PieceFolder::Piece("tut" + std::to_string(k), 200));
  for (int k = 0; k < 5; ++k)
    folder.Write("6_bonusCoins/p_bonusCoins_" + std::to_string(k), "{\"name\": \"bare" + std::to_string(k) + "\"}");
  pd->showTutorial = 0;
  Begin();
  engine->RunFrames(5);
  // The broken tutorial piece is reported and skipped; the index still moves past it.
  EXPECT_EQ(oc->tutorialIndex(), 4);
  ASSERT_GE(Q().size(), 3u);  // the three good pieces, then the course chained behind them
  EXPECT_EQ(Source(Q()[0]), "tut0");
  EXPECT_EQ(Source(Q()[1]), "tut2");
  EXPECT_EQ(Source(Q()[2]), "tut3");
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("*** Error: ObjectCreator -> MyPrefab NULL ***"));
  // A bonus run stops at its first broken piece.
  oc->createBonusCoins();
  EXPECT_TRUE(oc->bonusCoinsQueue().empty());
}

TEST_F(Stream, AFlyBonusWithAFullQueueFirstOnlyRemovesThenClears) {
  Obstacles(30);
  Begin();
  engine->RunFrames(3);
  ASSERT_EQ(Q().size(), 4u);
  pd->playerPower = PlayerData::Power_FlyBonus;
  engine->RunFrames(3);  // nothing 500 behind yet: the full queue stays
  EXPECT_EQ(Q().size(), 4u);
  EXPECT_FALSE(vx::LogBuffer::Get().Contains("CreateNextObstaclePrefab Power_FlyBonus"));
  PassFrontPiece();  // the first piece goes; three are left
  EXPECT_EQ(Q().size(), 3u);
  engine->RunFrame();
  EXPECT_TRUE(Q().empty());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains(
      "CreateNextObstaclePrefab Power_FlyBonus - DestroyOldPrefabs m_MainPrefabQueue.Count : 3"));
}

TEST_F(Stream, NothingHappensWhileThePlaneIsDead) {
  Obstacles(30);
  pd->isPlayerDead = true;
  Begin();
  engine->RunFrames(3);
  EXPECT_TRUE(Q().empty());
  EXPECT_TRUE(oc->sideMountainQueue().empty());
}

}  // namespace
