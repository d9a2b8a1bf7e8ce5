// ObjectCreator: the course generator, on the scene object tagged "GameManager".
//
// Late in each frame it either lays one more obstacle piece at the far end of the chain ahead
// of the plane or removes pieces left 500 units behind; it also recycles the side mountains,
// lays the tutorial course for a new player and, on a fly bonus, a run of bonus coins.
//
// It acts on the plane's announcements (FlightEvents.h), which call:
//
//   oc->destroyAndClearAllList();                 // run start, flight stop: empty course, reshuffled
//   oc->PowerUpActivatedRemoveOtherIfAnyInQueue(PlayerData::Power_Shield);  // a power picked
//   oc->createBonusCoins();                       // after a fly-bonus pickup
//
// Ownership: the obstacle queue and the bonus-coin queue own their pieces (a piece leaves a
// queue only by being destroyed). The five side mountains belong to the pool for the life of
// the component and are only ever activated and parked. Templates belong to the resource store.
//
// Sections of ObjectCreator.cpp: set-up and the collection; shuffling; the per-frame step and
// the obstacle step; removal and pickups; flight reset; side mountains; tutorial; bonus coins.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vmath.h"
#include "game/record/PlayerData.h"

namespace volarix {

class ToonPlane;
class MyPrefab;

class ObjectCreator : public vx::Component {
  VX_CLASS(ObjectCreator, vx::Component)
 public:
  using ObjectList = std::vector<vx::Ref<vx::GameObject>>;

  static constexpr std::string_view Prefab_Path_Obstacles = "4_Obstacles";
  static constexpr std::string_view Prefab_Path_SideMountain = "5_Side_Mountains/p_side_mountain";
  static constexpr std::string_view Prefab_Path_Tutorial_Set = "p_Tutorial_Set/p_tutorial_";
  static constexpr std::string_view Prefab_Path_Bonus_Coins = "6_bonusCoins/p_bonusCoins_";
  static constexpr int SideMountPoolLimit = 5;

  // --- fields, in declaration order
  // The one serialised field: the rest is the generator's own state.
  VX_FIELD(ObjectList, mTestSet);  // set in the scene: when not empty, obstacles come from it in order

 private:
  ObjectList mPrefabsCollection;
  int MAX_PREFAB_QUEUE = 3;
  int Easy_ObstacleCount = 20;
  int DIFF_ObstacleCount = 30;
  int CurrentIndex = -1;
  int CurrentIndexEasy = -1;
  int showEasyIndexMaxCount = 8;
  int TutorialSetLength = 4;
  int currentTutorialIndex = 0;
  vx::Ref<ToonPlane> toonPlaneScript;
  float m_Object_displacement_position = 200;  // nothing reads it
  vx::Ref<vx::GameObject> mCurrentPrefab;      // nothing uses it
  ObjectList m_MainPrefabQueue;
  float prefabStartPointz = 500;
  float prefabYOffset = -2.5f;
  float gapBetweenPrefabs = 150;
  ObjectList m_SideMountainQueue;
  float m_SideHillOffsetY = -27;
  int mShownFlyBonusCount = 0;
  PlayerData* mPlayerData = nullptr;
  ObjectList m_SideMountains;
  ObjectList mBonusCoinsQueue;
  int No_Of_Bonus_Coins_In_Queue = 8;
  vx::Vec3 positonZero{0.00001f, 0.00001f, 0.00001f};

 public:
  // --- engine callbacks
  // Listens to the plane's announcements (FlightEvents.h): clears the course when a run starts
  // and when the flight stops, drops queued power-ups when one is picked, adds the fly bonus's
  // coins, and lets the magnet pull the coins it reaches.
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // --- operations the plane's announcements call
  void destroyAndClearAllList();
  void PowerUpActivatedRemoveOtherIfAnyInQueue(PlayerData::Player_Power pickedUpPower);
  void createBonusCoins();

  // The course is this wide either side of the plane's start x; every piece lays its side
  // bounds ("LeftBound", "RightBound") just beyond.
  static constexpr float kCourseHalfWidth = 36;
  // Whether an active piece of the obstacle queue (obstacle or tutorial piece) spans this z,
  // and so lays its own side bounds there.
  bool SidesLaidAt(float z) const;
  // Late in each frame, before the stream's step: the plane at the course's side where no
  // piece lays it crashes there. True when it did.
  bool GuardOpenSides();

  // --- read-only views for the HUD, the pilot, tools and tests
  const ObjectList& obstacleQueue() const { return m_MainPrefabQueue; }
  const ObjectList& collection() const { return mPrefabsCollection; }
  const ObjectList& sideMountainQueue() const { return m_SideMountainQueue; }
  const ObjectList& sideMountainPool() const { return m_SideMountains; }
  const ObjectList& bonusCoinsQueue() const { return mBonusCoinsQueue; }
  int currentIndex() const { return CurrentIndex; }
  int currentIndexEasy() const { return CurrentIndexEasy; }
  int tutorialIndex() const { return currentTutorialIndex; }
  int shownFlyBonusCount() const { return mShownFlyBonusCount; }

 private:
  void CreatePrefabCollection();
  void ShuffleList();
  void CreateNextObstaclePrefab();
  void DestroyOldPrefabs();
  void clearList(ObjectList& list);
  void createSideHills();
  void createSideMountains();
  void createTutorialMountains();
  void disableSideHillList(ObjectList& list);
  // A side mountain back in the pool: parked at positonZero, no extent, inactive.
  void ReturnToPool(vx::GameObject* hill);

  // Lays a fresh piece on the course and keeps it at the end of `queue`: moves it to `z`, in
  // line with the plane's start and prefabYOffset above it, re-activates it, measures its root
  // volume into `boundary` and sets its end z to `z` + that depth. Null (reported) when the
  // template has no MyPrefab; that piece is left where it came.
  MyPrefab* LayPiece(vx::GameObject* piece, float z, ObjectList& queue);
  // The plane's world z (the plane controller's current position).
  float PlaneZ() const;
};

}  // namespace volarix
