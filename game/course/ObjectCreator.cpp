// ObjectCreator: the obstacle stream, side mountains, tutorial course and bonus-coin runs.
//
// Sections: set-up and the collection; shuffling; the per-frame step and the obstacle step;
// removal and pickups; flight reset; side mountains; tutorial; bonus coins.
#include "game/course/ObjectCreator.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/class_builder.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "game/course/CoinRotation.h"
#include "game/course/MyPrefab.h"
#include "game/flight/FlightEvents.h"
#include "game/flight/PlaneColliders.h"
#include "game/flight/ToonPlane.h"
#include "game/record/PlaneTable.h"

namespace volarix {

namespace {
constexpr const char* kNoMyPrefab = "*** Error: ObjectCreator -> MyPrefab NULL ***";
// Pieces are removed once their end lies further than this behind the plane.
constexpr float kRemoveBehind = 500;

MyPrefab* PrefabOf(const vx::Ref<vx::GameObject>& go) { return go ? go->GetComponent<MyPrefab>() : nullptr; }

// A null entry or a piece without MyPrefab reads as ending at 0, so the removal loops drop it once
// the plane is past z 500.
float EndZOf(const vx::Ref<vx::GameObject>& go) {
  MyPrefab* p = PrefabOf(go);
  return p ? p->zPosOfMyPlacement : 0.0f;
}
}  // namespace

bool ObjectCreator::SidesLaidAt(float z) const {
  for (const vx::Ref<vx::GameObject>& piece : m_MainPrefabQueue) {
    const MyPrefab* p = PrefabOf(piece);
    if (p && piece->activeInHierarchy() && z >= p->zPosOfMyPlacement - p->boundary.z && z <= p->zPosOfMyPlacement)
      return true;
  }
  return false;
}

// --- set-up and the collection

void ObjectCreator::Awake() {
  FlightEvents& events = FlightEvents::Get();
  events.runStarted.Add(this, [this] { destroyAndClearAllList(); });
  events.flightStopped.Add(this, [this] { destroyAndClearAllList(); });
  events.powerPicked.Add(this, [this](PlayerData::Player_Power p) { PowerUpActivatedRemoveOtherIfAnyInQueue(p); });
  events.flyBonusPicked.Add(this, [this] { createBonusCoins(); });
  events.magnetReachedCoin.Add(this, [](vx::GameObject* coin) {
    vx::Transform* layer = coin->transform()->Find("Default_Layer");
    if (!layer) return;
    if (CoinRotation* spin = layer->gameObject()->GetComponent<CoinRotation>()) spin->attractionBcosOfMagnet = true;
  });
}

void ObjectCreator::Start() {
  toonPlaneScript = ToonPlane::Find();
  mPlayerData = PlayerData::GetInstance();
  mPrefabsCollection.clear();
  m_MainPrefabQueue.clear();
  m_SideMountainQueue.clear();
  mBonusCoinsQueue.clear();
  CreatePrefabCollection();
  createSideHills();
}

void ObjectCreator::CreatePrefabCollection() {
  // What a piece draws is uploaded now, so the frame that lays a piece uploads nothing.
  if (!mTestSet.empty()) {
    for (const auto& t : mTestSet) vx::render::PrepareToDraw(t.get());
    return;
  }
  for (vx::GameObject* t : vx::Resources::LoadAll(Prefab_Path_Obstacles)) {
    mPrefabsCollection.emplace_back(t);
    vx::render::PrepareToDraw(t);
  }
  if (static_cast<int>(mPrefabsCollection.size()) < DIFF_ObstacleCount)
    vx::Logf("ObjectCreator: %d obstacle templates in %s, the course needs at least %d",
             static_cast<int>(mPrefabsCollection.size()), std::string(Prefab_Path_Obstacles).c_str(),
             DIFF_ObstacleCount);
  ShuffleList();
}

// --- shuffling

void ObjectCreator::ShuffleList() {
  if (!mTestSet.empty() || mPrefabsCollection.empty()) return;
  const int count = static_cast<int>(mPrefabsCollection.size());
  // Each position swaps with a partner drawn from its whole section, every time: the three
  // passes keep easy, difficult and remaining obstacles apart.
  auto pass = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      int r = vx::Rand::Range(from, to);
      // With 25 templates the second pass swaps positions 20 to 24 only, and a partner drawn at 25
      // or above leaves its position as it was; the third pass, from 30 up to 25, does not run.
      if (i < count && r < count) std::swap(mPrefabsCollection[i], mPrefabsCollection[r]);
    }
  };
  pass(0, Easy_ObstacleCount);
  pass(Easy_ObstacleCount, DIFF_ObstacleCount);
  pass(DIFF_ObstacleCount, count);
}

// --- the per-frame step and the obstacle step

float ObjectCreator::PlaneZ() const { return toonPlaneScript->getPlaneVectorPosition().z; }

void ObjectCreator::LateUpdate() {
  if (!mPlayerData || mPlayerData->isPlayerDead || !toonPlaneScript || !toonPlaneScript->m_Player) return;
  if (GuardOpenSides()) return;
  if (mPlayerData->showTutorial == 0)
    createTutorialMountains();
  else
    CreateNextObstaclePrefab();
  createSideMountains();
}

// The course's sides stand all along it. Pieces bring their own side bounds; before the first
// piece, between the tutorial's pieces and through a fly bonus's emptied stretch the plane meets
// the same walls here (36 to 46 either side of its start), and crashes as on a piece's.
bool ObjectCreator::GuardOpenSides() {
  if (!mPlayerData->mStartFly) return false;
  const vx::Vec3 pos = toonPlaneScript->m_Player->transform()->position();
  const vx::Vec3 start = toonPlaneScript->m_startPosition;
  // The body's box is a few units across: nothing to look at well inside the course.
  if (std::fabs(pos.x - start.x) < kCourseHalfWidth - 12 || SidesLaidAt(pos.z)) return false;
  vx::Bounds body(pos, vx::Vec3(0));
  if (auto* normal = toonPlaneScript->gameObject()->GetComponentInChildren<PlaneNormalCollider>())
    if (auto* volume = normal->gameObject()->GetComponent<vx::Collider>()) body = volume->bounds();
  const float left = start.x - kCourseHalfWidth, right = start.x + kCourseHalfWidth;
  if (body.min().x > left && body.max().x < right) return false;
  toonPlaneScript->MetCourseSide(vx::Vec3(body.min().x <= left ? left : right, pos.y, pos.z));
  return true;
}

MyPrefab* ObjectCreator::LayPiece(vx::GameObject* piece, float z, ObjectList& queue) {
  MyPrefab* prefab = piece->GetComponent<MyPrefab>();
  if (!prefab) {
    vx::Log(kNoMyPrefab);
    return nullptr;
  }
  const vx::Vec3 start = toonPlaneScript->m_startPosition;
  piece->transform()->Translate(vx::Vec3(start.x, start.y + prefabYOffset, z), vx::Space::World);
  piece->SetActive(true);
  vx::Collider* volume = piece->GetComponent<vx::Collider>();
  prefab->boundary = volume ? volume->bounds().size() : vx::Vec3(0, 0, 0);
  // The next piece starts here: one laid at 500 with a depth of 300 ends at 800. Without a
  // collider the depth is 0 and the next piece lands at the same z.
  prefab->zPosOfMyPlacement = z + prefab->boundary.z;
  queue.emplace_back(piece);
  return prefab;
}

void ObjectCreator::CreateNextObstaclePrefab() {
  // A call lays at most one piece, so the queue grows to four over several frames; from then on
  // calls only remove, until the front piece is far enough behind. This test precedes the
  // fly-bonus one, so a full queue outlives the start of a fly bonus until its front piece goes.
  if (static_cast<int>(m_MainPrefabQueue.size()) > MAX_PREFAB_QUEUE) {
    DestroyOldPrefabs();
    return;
  }
  if (mPlayerData->playerPower == PlayerData::Power_FlyBonus) {
    vx::Logf("CreateNextObstaclePrefab Power_FlyBonus - DestroyOldPrefabs m_MainPrefabQueue.Count : %d",
             static_cast<int>(m_MainPrefabQueue.size()));
    clearList(m_MainPrefabQueue);
    return;
  }
  // During the fly bonus the return above spares the coins. Once playerPower changes, the run is
  // destroyed here before obstacles resume.
  if (mShownFlyBonusCount > 0 && !mBonusCoinsQueue.empty()) clearList(mBonusCoinsQueue);

  float z;
  if (!m_MainPrefabQueue.empty()) {
    z = EndZOf(m_MainPrefabQueue.back());
    vx::Logf("newPrefabPos.z lastPrefab : " VX_FLOAT, z);
  } else if (mShownFlyBonusCount > 0) {
    // The queue ran empty somewhere along the course, so the chain restarts 500 ahead of the
    // plane: with the plane at 4000 the piece goes to 4500. The fixed start below suits only a
    // flight that has just begun.
    z = PlaneZ() + prefabStartPointz;
    vx::Logf("mShownFlyBonusCount newPrefabPos.z: " VX_FLOAT, z);
  } else {
    z = prefabStartPointz;
    vx::Logf("newPrefabPos.z else : " VX_FLOAT, z);
  }

  vx::GameObject* source = nullptr;
  bool difficult = false;
  if (!mTestSet.empty()) {
    vx::Log("Running Test Set");
    int i = CurrentIndex;
    // Before the first flight reset the index is still -1; start at the first entry.
    if (i >= static_cast<int>(mTestSet.size()) || i < 0) i = 0;
    CurrentIndex = i + 1;
    source = mTestSet[i].get();
  } else {
    const int count = static_cast<int>(mPrefabsCollection.size());
    if (count == 0) return;  // nothing was loaded; CreatePrefabCollection reported it
    // Given enough templates, this branch lays 0 to 7 after a reset, eight pieces from the easy
    // section, before the harder ones begin. Starting from -1 gives the same eight, because e is
    // first raised to 0.
    if (CurrentIndexEasy < showEasyIndexMaxCount) {
      int e = CurrentIndexEasy;
      if (e >= Easy_ObstacleCount || e < 0 || e >= count) e = 0;
      CurrentIndexEasy = e + 1;
      source = mPrefabsCollection[e].get();
    } else {
      // The first harder pick is raised to 19, the last slot of the easy section. With 40
      // templates the picks run 19 to 39, then 0 once when c reaches 40, then 19 again, since the
      // index after 0 is 1. With 19 or fewer, index 0 is used each time.
      int c = CurrentIndex;
      if (c < Easy_ObstacleCount - 1) c = Easy_ObstacleCount - 1;
      if (c >= count) c = 0;
      CurrentIndex = c + 1;
      source = mPrefabsCollection[c].get();
      difficult = true;
    }
  }

  // The index has already moved on, so a template that yields no piece is passed over in the next
  // frame instead of being tried again.
  vx::GameObject* piece = vx::Instantiate(source);
  if (!piece) return;  // an empty test-set entry; Instantiate logged it
  piece->SetActive(true);
  if (difficult && CurrentIndex == static_cast<int>(mPrefabsCollection.size())) ShuffleList();

  MyPrefab* prefab = LayPiece(piece, z, m_MainPrefabQueue);
  if (!prefab) return;

  if (mPlayerData->playerPower != PlayerData::Power_None || !prefab->isPowerUpPrefab) return;
  // A matching draw whose part is missing falls through to powerAuto: a 2 on a piece without
  // powerMagnet, for example, or a 10 once a fly bonus has been counted in this flight.
  const int d = vx::Rand::Range(0, 50);
  if ((d == 2 || d == 40) && prefab->powerMagnet)
    prefab->powerMagnet->SetActive(true);
  else if ((d == 3 || d == 30) && prefab->powerNitrox)
    prefab->powerNitrox->SetActive(true);
  else if ((d == 4 || d == 20) && prefab->powerShield)
    prefab->powerShield->SetActive(true);
  else if (d == 10 && prefab->powerFly && mShownFlyBonusCount <= 0)
    prefab->powerFly->SetActive(true);
  else if (prefab->powerAuto)
    prefab->powerAuto->SetActive(true);
}

// --- removal and pickups

void ObjectCreator::DestroyOldPrefabs() {
  const float Z = PlaneZ();
  while (!m_MainPrefabQueue.empty() && EndZOf(m_MainPrefabQueue.front()) < Z - kRemoveBehind) {
    vx::Ref<vx::GameObject> first = m_MainPrefabQueue.front();
    m_MainPrefabQueue.erase(m_MainPrefabQueue.begin());
    if (first) vx::Destroy(first.get());
  }
}

void ObjectCreator::PowerUpActivatedRemoveOtherIfAnyInQueue(PlayerData::Player_Power pickedUpPower) {
  if (pickedUpPower == PlayerData::Power_AutoPilot) return;
  for (size_t i = 0; i < m_MainPrefabQueue.size(); ++i) {
    const vx::Ref<vx::GameObject>& piece = m_MainPrefabQueue[i];
    if (!piece) continue;
    MyPrefab* prefab = piece->GetComponent<MyPrefab>();
    if (prefab && prefab->isPowerUpPrefab) prefab->DisablePowerUps();
    // The two nearest pieces stay; the rest of the course goes dark under the fly bonus.
    if (pickedUpPower == PlayerData::Power_FlyBonus && i >= 2) piece->SetActive(false);
  }
}

// Only for queues that own their pieces. The side mountains go through disableSideHillList, since
// destroying them would empty the pool that createSideHills fills once.
void ObjectCreator::clearList(ObjectList& list) {
  for (auto& go : list)
    if (go) vx::Destroy(go.get());
  list.clear();
}

// --- flight reset

void ObjectCreator::destroyAndClearAllList() {
  CurrentIndex = 0;
  CurrentIndexEasy = 0;
  currentTutorialIndex = 0;
  mShownFlyBonusCount = 0;
  clearList(m_MainPrefabQueue);
  clearList(mBonusCoinsQueue);
  disableSideHillList(m_SideMountainQueue);
  ShuffleList();
}

// --- side mountains

void ObjectCreator::createSideHills() {
  m_SideMountains.clear();
  for (int i = 0; i < SideMountPoolLimit; ++i) {
    vx::GameObject* t = vx::Resources::Load(Prefab_Path_SideMountain);
    vx::GameObject* hill = vx::Instantiate(t);
    if (!hill) continue;  // the template failed to load and was reported
    hill->SetActive(false);
    m_SideMountains.emplace_back(hill);
  }
}

void ObjectCreator::createSideMountains() {
  for (auto& hill : m_SideMountains) {
    // Inactive is what marks a hill as free. One is laid per frame, so five hills take five frames
    // to line up from z 0, each starting where the last one ends.
    if (!hill || hill->activeSelf()) continue;
    const float z = m_SideMountainQueue.empty() ? 0.0f : EndZOf(m_SideMountainQueue.back());
    hill->SetActive(true);
    hill->transform()->Translate(vx::Vec3(0.00001f, m_SideHillOffsetY, z), vx::Space::World);
    if (MyPrefab* prefab = hill->GetComponent<MyPrefab>()) {
      vx::Collider* volume = hill->GetComponent<vx::Collider>();
      prefab->boundary = volume ? volume->bounds().size() : vx::Vec3(0, 0, 0);
      prefab->zPosOfMyPlacement = z + prefab->boundary.z;
    }
    m_SideMountainQueue.push_back(hill);
    break;
  }
  const float Z = PlaneZ();
  while (!m_SideMountainQueue.empty() && EndZOf(m_SideMountainQueue.front()) < Z - kRemoveBehind) {
    vx::Ref<vx::GameObject> hill = m_SideMountainQueue.front();
    m_SideMountainQueue.erase(m_SideMountainQueue.begin());
    ReturnToPool(hill.get());
  }
}

void ObjectCreator::disableSideHillList(ObjectList& list) {
  for (auto& hill : list) ReturnToPool(hill.get());
  list.clear();
}

void ObjectCreator::ReturnToPool(vx::GameObject* hill) {
  if (!hill) return;
  if (MyPrefab* prefab = hill->GetComponent<MyPrefab>()) {
    prefab->zPosOfMyPlacement = 0;
    prefab->boundary = positonZero;
  }
  // createSideMountains places a hill with a relative Translate, so the hill has to go back to
  // nearly the origin first; otherwise its old position would add to the new z.
  hill->transform()->SetPosition(positonZero);
  hill->SetActive(false);
}

// --- tutorial

void ObjectCreator::createTutorialMountains() {
  if (static_cast<int>(m_MainPrefabQueue.size()) > MAX_PREFAB_QUEUE) {
    DestroyOldPrefabs();
    return;
  }
  if (currentTutorialIndex > TutorialSetLength - 1) {
    // All four tutorial pieces are laid: keep the course chained behind them, so that when the
    // last tutorial volume is passed the obstacles are already far ahead instead of popping in
    // a few units in front of the plane.
    CreateNextObstaclePrefab();
    return;
  }
  // The gap is added for each tutorial piece: the first starts at 500 + 150 = 650, and if it is
  // 200 deep it ends at 850 and the second starts at 1000.
  const float base = m_MainPrefabQueue.empty() ? prefabStartPointz : EndZOf(m_MainPrefabQueue.back());
  std::string path = std::string(Prefab_Path_Tutorial_Set) + std::to_string(currentTutorialIndex);
  vx::GameObject* piece = vx::Instantiate(vx::Resources::Load(path));
  // Advanced before the null test, so a missing template is skipped rather than loaded again each
  // frame.
  ++currentTutorialIndex;
  if (!piece) return;  // the template failed to load and was reported
  piece->SetActive(true);
  LayPiece(piece, base + gapBetweenPrefabs, m_MainPrefabQueue);
}

// --- bonus coins

void ObjectCreator::createBonusCoins() {
  clearList(mBonusCoinsQueue);
  // Counted even when no coin is laid. A count above 0 keeps powerFly off new pieces until the
  // next flight reset and makes an empty obstacle queue restart relative to the plane.
  ++mShownFlyBonusCount;
  if (!mPlayerData) mPlayerData = PlayerData::GetInstance();
  if (!toonPlaneScript) toonPlaneScript = ToonPlane::Find();
  if (!toonPlaneScript) return;
  const int n = No_Of_Bonus_Coins_In_Queue + PlaneTable::Get()[mPlayerData->curPlaneType].bonusCoins;
  const vx::Vec3 start = toonPlaneScript->m_startPosition;
  for (int i = 0; i < n; ++i) {
    // Only the first piece is placed by the plane: with start.z at 0 and the plane at 3000 it goes
    // to 3500. The others chain on the previous end, and the whole run is laid in this one call.
    const float z = mBonusCoinsQueue.empty() ? start.z + PlaneZ() + 500.0f : EndZOf(mBonusCoinsQueue.back());
    const int k = vx::Rand::Range(0, 5);
    std::string path = std::string(Prefab_Path_Bonus_Coins) + std::to_string(k);
    vx::GameObject* piece = vx::Instantiate(vx::Resources::Load(path));
    if (!piece) return;  // the template failed to load and was reported
    piece->SetActive(true);
    if (!LayPiece(piece, z, mBonusCoinsQueue)) return;
  }
}

VX_REGISTER(ObjectCreator)

}  // namespace volarix
