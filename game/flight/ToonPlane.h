// ToonPlane: the plane controller, the hub of one run. It starts a run whenever the fly root
// becomes active, flies the plane every frame (forward speed, height bands, tilt or keyboard
// steering), counts the run's distance, ends expired powers, decides what every touched
// trigger volume means, fires the gun, and after a crash hands over to the main screen.
// What the course, the cameras and the screens do about it they do on the plane's
// announcements (FlightEvents.h): the plane calls none of them.
//
// Sections of ToonPlane.cpp: lifecycle and run start; the frame step and flight model; band
// changes; collisions and pickups; crash; weapons; small lookups.
//
// Ownership: `Instance` is the live controller (a Ref, so it reads empty once the component
// is destroyed); run state that other parts read lives in PlayerData, not here.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/class_builder_fwd.h"
#include "engine/math/vmath.h"
#include "game/flight/SwipeDetector.h"
#include "game/record/PlayerData.h"

namespace vx {
class Camera;
class Collider;
class PathAnimator;
class Texture;
}  // namespace vx

namespace volarix {

class AudioManager;
class PlaneData;

class ToonPlane : public vx::Component {
  VX_CLASS(ToonPlane, vx::Component)
 public:
  enum FlyArea {
    Flying_Normal = 0,
    Flying_High = 1,
    Flying_Below = 2,
    Fly_Down_To_BelowLimit = 3,
    Fly_Up_To_UpperLimit = 4,
  };
  enum Crash_Type {
    Crash_Collider_Middle = 0,
    Crash_Collider_Left = 1,
    Crash_Collider_Right = 2,
    Crash_Left_Bound = 3,
    Crash_Right_Bound = 4,
  };

  // The live controller; when empty, look for the ToonPlane on the object tagged "PlayerParent".
  static vx::Ref<ToonPlane> Instance;
  // Instance, or the component on the object tagged "PlayerParent".
  static ToonPlane* Find();

  // --- fields, in declaration order
 private:
  vx::Ref<vx::GameObject> m_CurrentPlane;

 public:
  VX_FIELD(vx::Ref<vx::GameObject>, startWaterFallMountain);  // optional start scenery
  VX_FIELD(vx::Ref<vx::GameObject>, startCameraAnimation);    // optional intro path animator
  // Kept for the scene; nothing reads them.
  VX_FIELD(std::shared_ptr<vx::Texture>, m_Texture_Secondary_Camera_BG);
  VX_FIELD(vx::Ref<vx::Camera>, m_SecondaryCamera);
  VX_FIELD(vx::Ref<vx::GameObject>, m_BulletPrefab);
  VX_FIELD(vx::Ref<vx::GameObject>, m_BulletOrgin);
  VX_FIELD(vx::Ref<vx::GameObject>, mHitCoinEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, mHitShieldEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, mHitMagnetEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, mHitNitroxEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, mHitAutoPilotEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, m_PlaneCrashExpolsionEffect);
  VX_FIELD(vx::Ref<vx::GameObject>, m_UpperLimit);  // kept for the scene; nothing reads it
  VX_FIELD(vx::Ref<vx::GameObject>, m_LowerLimit);  // kept for the scene; nothing reads it
  // The side-bound volumes last touched; they push the plane back inwards.
  vx::Ref<vx::Collider> m_LeftLimit;
  vx::Ref<vx::Collider> m_RightLimit;
  VX_FIELD(std::vector<vx::Ref<vx::GameObject>>, mTutorialTextSet);
  vx::Ref<vx::GameObject> m_Player;
  vx::Vec3 m_startPosition{0, 0, 0};

 private:
  float planeUpperFlyLimit = 25;
  float planeLowerFlyLimit = 0.0001f;
  float planeFlyBonusLimit = 50;

 public:
  VX_FIELD(float, m_PlayerSpeed, 0);

 private:
  float m_PlayerSpeedCorrection = 100;
  float m_PlayerMaxSpeed = 150;
  float m_50_Mark_Counter = 0;
  float mRateOfFire = 0.3f;
  float mLastFireTimer = 0;

 public:
  VX_FIELD(bool, isAnimationRunning, false);  // kept for the scene; nothing reads it

 private:
  bool mUseMobileTouch = true;

 public:
  VX_FIELD(FlyArea, mFlyArea, Flying_Below);
  vx::Ref<AudioManager> mAudioManager;
  PlayerData* mPlayerData = nullptr;
  vx::Ref<PlaneData> mPlaneData;
  VX_FIELD(float, waitToShowGameOver, 0);

 private:
  bool stopMusicOnPlayerCrash = true;

 public:
  VX_FIELD(Crash_Type, mCrashType, Crash_Collider_Middle);

  // --- engine callbacks
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // --- operations
  void StartGameFly();
  void CreatePlane();
  void startAnimation();
  void startPlaneFly();
  void DestroyStartMountains();
  void updatePlane();
  void SwipeUp();
  void SwipeDown();
  void onUserSwipe(SwipeDetector::Swipe_Type swipe);
  void DisableAutoAnimation(bool changeFlyArea);
  vx::GameObject* FindChildByTag(std::string_view tagName) const;
  static vx::GameObject* FindParentByTag(vx::GameObject* child, std::string_view tagName);
  vx::Vec3 getPlaneVectorPosition() const;
  vx::Vec3 getPlayerStartPosition() const { return m_startPosition; }
  vx::GameObject* getPlayer() const { return m_Player.get(); }
  void fireBullet();
  void OnNormalCollider(vx::Collider* colliderObj);
  void OnMagnetCollider(vx::Collider* colliderObj);
  void CreatePlaneCrash(const vx::Vec3& collisionPos, Crash_Type crashType);
  // The course generator's report that the plane reached the course's side where no piece
  // lays its side bounds: a side crash, as touching a "LeftBound" or "RightBound" is.
  void MetCourseSide(const vx::Vec3& crashPoint);
  void setTextObjectToInActive();
  // The autopilot's path began to play for the piece announced by autoPilotPieceEntered
  // (FlightEvents.h): the power starts now.
  void AutoPilotPathStarted();

  // Read-only views of private state, for the HUD, tools and tests.
  bool useMobileTouch() const { return mUseMobileTouch; }
  float fiftyMarkCounter() const { return m_50_Mark_Counter; }
  float lastFireTimer() const { return mLastFireTimer; }
  vx::GameObject* currentPlane() const { return m_CurrentPlane.get(); }

  static void Describe(vx::ClassBuilder<ToonPlane>& c);

 private:
  void AttachedEffect(vx::GameObject* effectTemplate);
  void ObstacleCrash(const std::string& tag, const vx::Vec3& crashPoint);
  void SideCrash(const vx::Vec3& crashPoint);
  void PowerPickup(vx::Collider* colliderObj, PlayerData::Player_Power power, vx::GameObject* effect);
  void FlyBonusPickup(vx::Collider* colliderObj);
  void AutoPilotPickup(vx::Collider* colliderObj);
  void TutorialTrigger(vx::Collider* colliderObj);
  bool ProtectedAgainstObstacles() const;
  void PlayClipUnlessPlaying(const char* clip);

  vx::Ref<vx::PathAnimator> introSubscribedTo_;  // the intro animator startPlaneFly listens to
  bool pausedLastFrame_ = false;                 // the record's gameIsPaused at the last Update
};

}  // namespace volarix
