// ToonPlane: the plane controller.
//
// Sections: lifecycle and run start; frame step and flight model; band changes; collisions
// and pickups; crash; weapons; lookups.
#include "game/flight/ToonPlane.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/path_animator.h"
#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/texture.h"
#include "game/audio/AudioManager.h"
#include "game/flight/FlightEvents.h"
#include "game/flight/PlaneData.h"
#include "game/flight/ShowTutorial.h"
#include "game/host/PluginManager.h"
#include "game/record/FlightTuning.h"
#include "game/record/PlaneTable.h"
#include "game/record/Tags.h"

namespace volarix {

// Runs one flight from enable to crash. OnEnable calls StartGameFly, which resets the shared
// PlayerData record, picks the model and plays the optional intro; startPlaneFly then raises
// mStartFly, and from there Update steps the flight through updatePlane. Collision reports arrive
// separately in OnNormalCollider and change the same record: pickups set a power, crashes set
// isPlayerDead, and the next updatePlane acts on either. mFlyArea links the swipes to the vertical
// motion: the Swipe methods set a target band and updatePlane moves the plane there. StartGameFly
// must have run before the collision or frame code does any work, since it is what fills
// mPlayerData.
vx::Ref<ToonPlane> ToonPlane::Instance;

VX_REGISTER(ToonPlane)

void ToonPlane::Describe(vx::ClassBuilder<ToonPlane>& c) {
  // DestroyStartMountains and setTextObjectToInActive are scheduled by these strings through
  // Invoke, so a renamed method needs the same change here and at its Invoke and CancelInvoke
  // calls.
  c.Method("startAnimation", &ToonPlane::startAnimation)
      .Method("startPlaneFly", &ToonPlane::startPlaneFly)
      .Method("DestroyStartMountains", &ToonPlane::DestroyStartMountains)
      .Method("setTextObjectToInActive", &ToonPlane::setTextObjectToInActive)
      .Method("fireBullet", &ToonPlane::fireBullet);
}

ToonPlane* ToonPlane::Find() { return vx::InstanceOrTagged(Instance.get(), tags::kPlayerParent); }

namespace {

template <class T>
T* TaggedComponent(std::string_view tag) {
  // A missing tagged object gives null, and so does an object without the component; StartGameFly
  // stores the result for the audio manager, which is why every use of mAudioManager is guarded.
  vx::GameObject* go = vx::GameObject::FindWithTag(tag);
  return go ? go->GetComponent<T>() : nullptr;
}

// The clip animation component of the current model.
vx::Animation* ModelAnimation(PlaneData* pd) {
  // Null is a normal answer here: a model without clips simply flies unanimated, since CreatePlane
  // and PlayClipUnlessPlaying both skip their work then.
  if (!pd || !pd->planeObject) return nullptr;
  return pd->planeObject->GetComponent<vx::Animation>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle and run start

void ToonPlane::Awake() {
  Instance = this;
  // The pickup and crash effects are made while the flight loads, so the first ones of a run
  // take kept copies instead of allocating in play. A magnet can pull in a whole row of coins
  // at once, each with its own two-second burst: enough for the busiest stretch. What they
  // draw is uploaded now too, not in the frame of the first pickup.
  vx::KeepSpareCopies(mHitCoinEffect.get(), 32);
  for (const vx::Ref<vx::GameObject>* fx : {&mHitShieldEffect, &mHitMagnetEffect, &mHitNitroxEffect})
    vx::KeepSpareCopies(fx->get(), 2);
  vx::KeepSpareCopies(m_PlaneCrashExpolsionEffect.get(), 1);
  for (const vx::Ref<vx::GameObject>* fx :
       {&mHitCoinEffect, &mHitShieldEffect, &mHitMagnetEffect, &mHitNitroxEffect, &m_PlaneCrashExpolsionEffect})
    vx::render::PrepareToDraw(fx->get());
}

void ToonPlane::OnEnable() {
  // The flag stays down until startPlaneFly raises it, so updatePlane and fireBullet do nothing
  // while the intro plays.
  PlayerData::GetInstance()->mStartFly = false;
  StartGameFly();
}

void ToonPlane::OnDisable() {
  FlightEvents::Get().flightStopped();
  // With the flag down, a fireBullet call that arrives from outside Update is refused as well.
  PlayerData::GetInstance()->mStartFly = false;
}

// Brings everything back to the start of a run, and is reached again each time the component is
// enabled. The order matters: mPlayerData is needed by CreatePlane, and CreatePlane sets the
// mPlaneData that the leftover-power cleanup uses. The call to startAnimation comes last because
// without an intro it starts the flight at once.
void ToonPlane::StartGameFly() {
  vx::Engine& engine = vx::Engine::Get();
  mPlayerData = PlayerData::GetInstance();
  engine.SetSleepTimeout(vx::SleepTimeout::NeverSleep);
  engine.SetTargetFrameRate(60);
  // Only the first run records the position. Later runs find the plane wherever the last one
  // ended, so reading it again would move the start point; instead they are put back to the
  // recorded one.
  if (!m_Player) {
    m_Player = gameObject();
    m_startPosition = m_Player->transform()->position();
  }
  vx::RuntimePlatform platform = engine.platform();
  mUseMobileTouch = platform == vx::RuntimePlatform::Android || platform == vx::RuntimePlatform::IPhonePlayer;
  if (startWaterFallMountain) startWaterFallMountain->SetActive(true);
  mAudioManager = TaggedComponent<AudioManager>(tags::kSoundManager);
  CreatePlane();
  m_Player->transform()->SetPositionAndRotation(m_startPosition, vx::math::Identity());
  m_50_Mark_Counter = 0;
  mFlyArea = Flying_Below;
  // Each run starts 100 above regularSpeed, and updatePlane raises it from there up to 150. With a
  // regularSpeed of 20, for example, the run starts at 120 and has 30 left to gain.
  m_PlayerSpeed = mPlayerData->regularSpeed + m_PlayerSpeedCorrection;
  vx::Time::SetTimeScale(1);
  mPlayerData->resetDataOnFlyStart();
  // A run that ended in a crash leaves its power in the record (nothing ends it while the
  // plane is dead). Carried over, a shield or fly bonus would protect the new run unseen,
  // and an autopilot, whose end only its path brings, would never end at all.
  if (mPlayerData->playerPower != PlayerData::Power_None) {
    if (mPlaneData) mPlaneData->DisablePowerEffect();
    mPlayerData->PowerDeactivated();
  }
  // A margin above 0.1 counts as protection in ProtectedAgainstObstacles, so it is cleared after
  // the power handling to let the new run start without it.
  mPlayerData->safeMarginAfterPowerEnds = 0;
  FlightEvents::Get().runStarted();
  startAnimation();
}

// Switches off the models of all planes in the table and then switches on the selected one, so a
// change of plane between runs leaves no second model visible. curPlaneType indexes the table
// directly and must be within its count.
void ToonPlane::CreatePlane() {
  const PlaneTable& planes = PlaneTable::Get();
  for (int i = 0; i < planes.count(); ++i)
    if (vx::GameObject* child = FindChildByTag(planes[i].tag)) child->SetActive(false);
  // This lookup has to find inactive children too, because the loop above has just switched the
  // selected model off.
  vx::GameObject* model = FindChildByTag(planes[mPlayerData->curPlaneType].tag);
  VX_ASSERT(model,
            "no child of the plane root carries the selected plane's tag; give each plane of "
            "assets/data/planes.json a model under PlayerParent with its tag");
  m_CurrentPlane = model;
  model->SetActive(true);
  mPlaneData = model->GetComponent<PlaneData>();
  VX_ASSERT(mPlaneData, "the selected plane's model has no PlaneData; add one to the model's template");
  mPlaneData->DeatcivateEffectIfAny();

  vx::Animation* anim = ModelAnimation(mPlaneData.get());
  if (!anim) return;
  struct ClipSetup {
    const char* name;
    float speed;
    int layer;
    float weight;  // < 0: leave the weight alone
  };
  // Each clip has its own layer, and the low weights make it a partial influence rather than a
  // full pose. These are the names that updatePlane and the Swipe methods play.
  static constexpr ClipSetup kClips[] = {
      {"wings_up", 0.25f, 1, 0.4f},
      {"wings_down", 0.15f, 2, 0.4f},
      {"wing_left", 0.15f, 3, 0.1f},
      {"wing_right", 0.15f, 4, 0.1f},
  };
  for (const ClipSetup& k : kClips) {
    vx::AnimationState* st = anim->state(k.name);
    // A model may lack some of the clips; the others are still set up.
    if (!st) continue;
    st->speed = k.speed;
    st->layer = k.layer;
    if (k.weight >= 0) st->weight = k.weight;
  }
  // The propeller spins by its own PropellerRotator (on the model's Spinner), not by a clip.
}

void ToonPlane::startAnimation() {
  CancelInvoke("startAnimation");
  // Without an intro object the flight begins immediately. With one, it begins only when the path
  // reports its end, so the object needs a PathAnimator.
  if (!startCameraAnimation) {
    startPlaneFly();
    return;
  }
  vx::Log("startCameraAnimation");
  if (vx::PathAnimator* path = startCameraAnimation->GetComponent<vx::PathAnimator>()) {
    // One subscription per animator: every run start plays the same intro again, and a
    // handler added each time would start the flight once per run played so far.
    if (introSubscribedTo_ != path) {
      path->AnimationFinished.Subscribe(this, [this] { startPlaneFly(); });
      introSubscribedTo_ = path;
    }
    // The animator may stand at the end of its path from an earlier run, so it is rewound before
    // it plays.
    path->Seek(0);
    path->Play();
  }
  startCameraAnimation->SetActive(true);
}

void ToonPlane::startPlaneFly() {
  PlayerData::GetInstance()->mStartFly = true;
  // The start scenery stays for two more seconds so that it does not vanish in the moment the
  // plane sets off.
  Invoke("DestroyStartMountains", 2.0f);
}

// Despite the name, the objects are only switched off, which lets StartGameFly and startAnimation
// switch the same ones on again for the next run. Cancelling the pending call first makes an early
// direct call harmless to a later run.
void ToonPlane::DestroyStartMountains() {
  CancelInvoke("DestroyStartMountains");
  if (startWaterFallMountain) startWaterFallMountain->SetActive(false);
  if (startCameraAnimation) startCameraAnimation->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Frame step and flight model

void ToonPlane::Update() {
  if (!mPlayerData) return;
  // A key that resumed the run from the pause window (Space, also the fire key) fires nothing.
  const bool resumedNow = pausedLastFrame_ && !mPlayerData->gameIsPaused;
  pausedLastFrame_ = mPlayerData->gameIsPaused;
  if (vx::Engine::Get().platform() == vx::RuntimePlatform::Android && vx::Input::GetKeyDown(vx::KeyCode::Escape) &&
      !mPlayerData->gameIsPaused) {
    FlightEvents::Get().backKeyPressed();
    // The frame ends here, so the plane neither moves nor fires in the frame that announces the
    // back key.
    return;
  }
  if (!mPlayerData->gameIsPaused && mPlayerData->mStartFly) {
    updatePlane();
    // The fire key does what the FIRE button does (the bullet's own rate limits it).
    if (!mPlayerData->isPlayerDead && !resumedNow && vx::Input::GetActionDown(vx::Action::Fire)) fireBullet();
  }
}

// One frame of flight. A dead plane only counts down its wait; otherwise the steps build three
// rates, s sideways, v vertical and m_PlayerSpeed forward, and apply them in one move at the end.
// Steps 5 to 7 all use the position read before that move.
void ToonPlane::updatePlane() {
  PlayerData& pd = *mPlayerData;
  const float dt = vx::Time::deltaTime();

  // 1. crash wait: count frames down, then hand over once
  if (pd.isPlayerDead) {
    if (stopMusicOnPlayerCrash) {
      stopMusicOnPlayerCrash = false;
      if (mAudioManager) mAudioManager->stopAllMusic();
    }
    // CreatePlaneCrash sets the wait to 5 and each frame takes 0.1, so the hand-over comes after
    // about 50 frames, roughly 0.8 seconds at 60 frames per second. The scores are updated before
    // showGameScore and the announcement, so whoever reacts to those finds the final values.
    if (waitToShowGameOver <= 0) {
      pd.updateScores();
      pd.showGameScore = true;
      FlightEvents::Get().crashWaitEnded();
      pd.playerDeadCount += 1;
    }
    waitToShowGameOver -= 0.1f;
    return;
  }

  // 2. power end (the HUD counts the timer down); the nitro's time scale eases back
  if (mPlaneData && mPlaneData->currentActivatedPower && pd.powerRemainingTimer <= 0) {
    mPlaneData->DisablePowerEffect();
    pd.PowerDeactivated();
  } else if ((!mPlaneData || !mPlaneData->currentActivatedPower) && vx::Time::timeScale() > 1) {
    // The time scale falls by 0.1 per frame and stops at exactly 1. From 1.5 it takes about five
    // frames, which avoids a visible jolt when the power ends.
    float ts = vx::Time::timeScale() - 0.1f;
    vx::Time::SetTimeScale(ts < 1 ? 1.0f : ts);
  }

  // 3. forward speed
  m_PlayerSpeed += dt * tuning::kForwardSpeedGain;
  vx::Logf(vx::LogLevel::Debug, "m_PlayerSpeed 1: " VX_FLOAT, m_PlayerSpeed);
  if (m_PlayerSpeed > m_PlayerMaxSpeed) m_PlayerSpeed = m_PlayerMaxSpeed;

  // 4. distance, safety margin, 50-unit marks
  pd.curDistanceCounter += dt * 5;
  m_50_Mark_Counter += dt * 5;
  if (pd.safeMarginAfterPowerEnds > 0) pd.safeMarginAfterPowerEnds -= dt * 5;
  if (m_50_Mark_Counter >= 50) {
    m_50_Mark_Counter = 0;
    pd.Crossed50Meters();
  }

  // 5. vertical rate
  vx::Transform* tr = m_Player->transform();
  const vx::Vec3 pos = tr->position();
  const float h = pos.y;
  float v = m_startPosition.y + 0.00001f;
  // While the fly bonus lasts, mFlyArea is ignored: the plane climbs past 50 and is then pulled
  // back at a rate equal to its overshoot. At a height of 52, v is -2.
  if (pd.playerPower == PlayerData::Power_FlyBonus) {
    if (h > planeFlyBonusLimit)
      v = planeFlyBonusLimit - h;
    else
      v += pd.speedUpDown;
  } else {
    // After a fly bonus ends, the plane can be far above the normal bands, so with no power active
    // it is sent down from 50 or higher. Another active power puts this descent off until it has
    // ended.
    if (pd.playerPower == PlayerData::Power_None && h >= planeFlyBonusLimit) mFlyArea = Fly_Down_To_BelowLimit;
    if (mFlyArea == Fly_Down_To_BelowLimit) {
      if (h < planeLowerFlyLimit) {
        mFlyArea = Flying_Below;
        v = planeLowerFlyLimit - h;
      } else {
        v -= pd.speedUpDown;
      }
    } else if (mFlyArea == Fly_Up_To_UpperLimit) {
      // The correction is a rate, not a jump: at height 26 it is 25 - 26 = -1 per second and lasts
      // this one frame, because the band becomes Flying_High and the next frame no longer enters
      // this branch.
      if (h > planeUpperFlyLimit) {
        mFlyArea = Flying_High;
        v = planeUpperFlyLimit - h;
      } else {
        v += pd.speedUpDown;
      }
    }
  }

  // 6. pitch
  const float p = v > 1 ? -0.15f : (v < -1 ? 0.15f : 0.0f);

  // 7. roll and sideways rate
  float s;
  const vx::Vec3 probe(pos.x, pos.y + v, pos.z);
  const vx::Quat current = tr->rotation();
  if (mUseMobileTouch) {
    const float ax = vx::Input::acceleration().x;
    float tilt = 0;
    if (std::fabs(ax) > 0.0001f) tilt = vx::math::Clamp(ax * pd.sensorValue, -3.0f, 3.0f);
    // The roll reaches its full 0.5 once the tilt is 1 or more, although the tilt itself is
    // clamped only at 3. The sideways rate below uses the raw acceleration instead, so it keeps
    // growing after the roll has reached its limit.
    const float r = vx::math::Clamp(-0.5f * tilt, -0.5f, 0.5f);
    const vx::Quat target(1.0f, p, 0.0f, r);  // (w, x, y, z)
    s = r == 0 ? 0.00001f : ax * pd.speedLeftRight + 0.00001f;
    if (s != 0) {
      // Inside a side volume the steering input is replaced by a fixed 10 per second inwards, so
      // holding the control towards the side cannot move the plane further out.
      if (m_LeftLimit && m_LeftLimit->bounds().Contains(probe)) {
        vx::Logf(vx::LogLevel::Debug, "xPos cant pass the Left Limit : " VX_FLOAT, s);
        s = 10;
      } else if (m_RightLimit && m_RightLimit->bounds().Contains(probe)) {
        vx::Logf(vx::LogLevel::Debug, "xPos cant pass the Right Limit : " VX_FLOAT, s);
        s = -10;
      }
    }
    if (current.z != tilt) tr->SetRotation(vx::math::Lerp(current, target, 0.06f));
  } else {
    const float k = vx::Input::GetAxis("Horizontal");
    const vx::Quat target(1.0f, p, 0.0f, -0.5f * k);
    // With the key fully right, k is 1, target.z is -0.5 and s is half of speedLeftRight. The
    // minus sign makes a roll to the right move the plane towards positive x.
    s = target.z == 0 ? 0.00001f : 0.00001f - target.z * pd.speedLeftRight;
    if (s != 0) {
      if (m_LeftLimit && m_LeftLimit->bounds().Contains(probe))
        s = 10;
      else if (m_RightLimit && m_RightLimit->bounds().Contains(probe))
        s = -10;
    }
    // Each frame covers 6 percent of the remaining way to the target, which gives a soft start and
    // stop to the banking.
    if (current.z != target.z) tr->SetRotation(vx::math::Lerp(current, target, 0.06f));
    if (vx::Input::GetActionDown(vx::Action::Climb))
      SwipeUp();
    else if (vx::Input::GetActionDown(vx::Action::Dive))
      SwipeDown();
  }

  // 8. wing clips
  if (s < -15)
    PlayClipUnlessPlaying("wing_right");
  else if (s > 15)
    PlayClipUnlessPlaying("wing_left");

  // 9. log
  vx::Logf(vx::LogLevel::Debug, "RegularSpeed: " VX_FLOAT " PlayerSpeed: " VX_FLOAT, pd.regularSpeed, m_PlayerSpeed);

  // 10. move
  tr->Translate(vx::Vec3(s, v, m_PlayerSpeed) * dt, vx::Space::World);
}

// ---------------------------------------------------------------------------------------------
// Band changes

void ToonPlane::PlayClipUnlessPlaying(const char* clip) {
  vx::Animation* anim = ModelAnimation(mPlaneData.get());
  if (anim && !anim->IsPlaying(clip)) anim->Play(clip);
}

void ToonPlane::SwipeUp() {
  // Only a plane already in the high band refuses. One that is diving turns round at once, because
  // updatePlane reads the band afresh each frame.
  if (mFlyArea == Flying_High) return;
  mFlyArea = Fly_Up_To_UpperLimit;
  if (mAudioManager) mAudioManager->playPlaneDownUpSound();
  PlayClipUnlessPlaying("wings_up");
}

void ToonPlane::SwipeDown() {
  if (mFlyArea == Flying_Below) return;
  mFlyArea = Fly_Down_To_BelowLimit;
  if (mAudioManager) mAudioManager->playPlaneDownUpSound();
  PlayClipUnlessPlaying("wings_down");
}

// Sideways swipes are ignored; steering comes from tilt or the horizontal axis.
void ToonPlane::onUserSwipe(SwipeDetector::Swipe_Type swipe) {
  if (swipe == SwipeDetector::Down)
    SwipeDown();
  else if (swipe == SwipeDetector::Up)
    SwipeUp();
}

void ToonPlane::DisableAutoAnimation(bool /*changeFlyArea*/) {
  // The band is chosen from the actual height, as mFlyArea may not match where the plane was
  // taken. At 25 or above it is Flying_High; at 10 it is Flying_Normal, from which both swipes
  // work.
  const float h = m_Player ? m_Player->transform()->position().y : transform()->position().y;
  if (h >= planeUpperFlyLimit)
    mFlyArea = Flying_High;
  else if (h <= planeLowerFlyLimit)
    mFlyArea = Flying_Below;
  else
    mFlyArea = Flying_Normal;
  if (mPlaneData) mPlaneData->DisablePowerEffect();
  PlayerData::GetInstance()->PowerDeactivated();
}

// ---------------------------------------------------------------------------------------------
// Collisions and pickups

bool ToonPlane::ProtectedAgainstObstacles() const {
  const PlayerData& pd = *mPlayerData;
  return pd.playerPower == PlayerData::Power_Shield || pd.playerPower == PlayerData::Power_AutoPilot ||
         pd.playerPower == PlayerData::Power_FlyBonus || pd.safeMarginAfterPowerEnds > 0.1f;
}

// Sorts a touched volume by its tag and hands it to the matching handler. The tag is the whole
// contract with the course pieces: a volume with an unlisted tag has no effect.
void ToonPlane::OnNormalCollider(vx::Collider* colliderObj) {
  if (!colliderObj || !mPlayerData) return;
  vx::GameObject* obj = colliderObj->gameObject();
  const std::string& tag = obj->tag();
  const vx::Vec3 crashPoint = colliderObj->bounds().ClosestPoint(getPlaneVectorPosition());

  if (tag == tags::kCollider1) {
    // Volumes with this tag are harmless until the distance passes 10, which takes about 2 seconds
    // when counted from zero.
    if (mPlayerData->curDistanceCounter > 10) ObstacleCrash(tag, crashPoint);
  } else if (tag == tags::kCollider2 || tag == tags::kCollider3 || tag == tags::kDragon) {
    ObstacleCrash(tag, crashPoint);
  } else if (tag == tags::kGoldCoin) {
    // Both plane volumes can report one coin in the same physics step; the first takes it.
    if (obj->destroyed() || !obj->activeInHierarchy()) return;
    obj->SetActive(false);
    vx::Destroy(obj);
    AttachedEffect(mHitCoinEffect.get());
    mPlayerData->curScore.coins += 1;
    if (mAudioManager) mAudioManager->playNextCoinPickSound();
  } else if (tag == tags::kPowerShield) {
    PowerPickup(colliderObj, PlayerData::Power_Shield, mHitShieldEffect.get());
  } else if (tag == tags::kPowerMagnet) {
    PowerPickup(colliderObj, PlayerData::Power_Magnet, mHitMagnetEffect.get());
  } else if (tag == tags::kPowerNitrox) {
    PowerPickup(colliderObj, PlayerData::Power_Nitrox, mHitNitroxEffect.get());
  } else if (tag == tags::kPowerFlyBonus) {
    FlyBonusPickup(colliderObj);
  } else if (tag == tags::kPowerAutoPilot) {
    AutoPilotPickup(colliderObj);
  } else if (tag == tags::kEndBound) {
    if (mAudioManager) mAudioManager->resetPitch();
  } else if (tag == tags::kUpperBound) {
    // The bound volumes end a band change just as the height tests in updatePlane do, whichever
    // comes first. The check on mFlyArea keeps a bound touched in the other direction from
    // stopping the move.
    if (mFlyArea == Fly_Up_To_UpperLimit) mFlyArea = Flying_High;
  } else if (tag == tags::kLowerBound) {
    if (mFlyArea == Fly_Down_To_BelowLimit) mFlyArea = Flying_Below;
  } else if (tag == tags::kLeftBound) {
    m_LeftLimit = colliderObj;
    SideCrash(crashPoint);
  } else if (tag == tags::kRightBound) {
    m_RightLimit = colliderObj;
    SideCrash(crashPoint);
  } else if (tag == tags::kTutorialCollider) {
    TutorialTrigger(colliderObj);
  }
  // "StartBound", "ObjectBoundary" and any other tag: nothing.
}

void ToonPlane::OnMagnetCollider(vx::Collider* colliderObj) {
  if (!colliderObj || !colliderObj->gameObject()->CompareTag(tags::kGoldCoin)) return;
  // The coin is only announced here; it is counted when it reaches the plane and OnNormalCollider
  // sees it.
  FlightEvents::Get().magnetReachedCoin(colliderObj->gameObject());
}

void ToonPlane::AttachedEffect(vx::GameObject* effectTemplate) {
  if (!effectTemplate || !m_Player) return;
  vx::GameObject* fx = vx::Instantiate(effectTemplate, getPlaneVectorPosition(), vx::math::Identity());
  if (!fx) return;
  // As a child of the plane the effect travels with it; left in the world, it would fall behind at
  // once at flight speed.
  fx->transform()->SetParent(m_Player->transform());
  fx->SetActive(true);
  vx::Destroy(fx, 2.0f);
}

void ToonPlane::ObstacleCrash(const std::string& tag, const vx::Vec3& crashPoint) {
  if (ProtectedAgainstObstacles()) return;
  mPlayerData->isPlayerDead = true;
  if (tag == tags::kDragon && mAudioManager) mAudioManager->PlayDragonSound();
  CreatePlaneCrash(crashPoint, Crash_Collider_Middle);
  if (PluginManager* host = PluginManager::Instance) host->PerformVibrate();
}

void ToonPlane::MetCourseSide(const vx::Vec3& crashPoint) {
  // Once the plane is dead, further reports are dropped, since each crash would set
  // waitToShowGameOver back to 5 and delay the hand-over.
  if (mPlayerData && !mPlayerData->isPlayerDead) SideCrash(crashPoint);
}

// Unlike ObstacleCrash, this does not ask for protection: leaving the course ends the run even
// under a shield or fly bonus.
void ToonPlane::SideCrash(const vx::Vec3& crashPoint) {
  mPlayerData->isPlayerDead = true;
  CreatePlaneCrash(crashPoint, Crash_Collider_Middle);
  if (PluginManager* host = PluginManager::Instance) host->PerformVibrate();
}

namespace {
// The pickup's root: the parent of the tagged volume (the volume itself when it has none).
vx::GameObject* PickupRoot(vx::Collider* volume) {
  vx::Transform* parent = volume->transform()->parent();
  return parent ? parent->gameObject() : volume->gameObject();
}
}  // namespace

void ToonPlane::PowerPickup(vx::Collider* colliderObj, PlayerData::Player_Power power, vx::GameObject* effect) {
  vx::GameObject* root = PickupRoot(colliderObj);
  // Both plane volumes may report one pickup in the same physics step; the first takes it.
  if (root->destroyed()) return;
  vx::Destroy(root);
  AttachedEffect(effect);
  if (mAudioManager) mAudioManager->playHitPowerSound(power);
  // The record and the effect are set before the announcement, so listeners that read the record
  // find the new power in place.
  mPlayerData->PowerActivated(power);
  if (mPlaneData) mPlaneData->ActivatePowerEffect(power);
  FlightEvents::Get().powerPicked(power);
}

void ToonPlane::FlyBonusPickup(vx::Collider* colliderObj) {
  vx::GameObject* root = PickupRoot(colliderObj);
  if (root->destroyed()) return;
  vx::Log("PowerFlyBonus");
  vx::Destroy(root);
  // The fly bonus borrows the nitro burst and sound, while the record and the announcements carry
  // its own power.
  AttachedEffect(mHitNitroxEffect.get());
  if (mAudioManager) mAudioManager->playHitPowerSound(PlayerData::Power_Nitrox);
  mPlayerData->PowerActivated(PlayerData::Power_FlyBonus);
  if (mPlaneData) mPlaneData->ActivatePowerEffect(PlayerData::Power_FlyBonus);
  FlightEvents& events = FlightEvents::Get();
  events.powerPicked(PlayerData::Power_FlyBonus);
  events.flyBonusPicked();
}

void ToonPlane::AutoPilotPickup(vx::Collider* colliderObj) {
  vx::GameObject* root = PickupRoot(colliderObj);
  if (root->destroyed()) return;
  vx::Destroy(root);
  AttachedEffect(mHitAutoPilotEffect.get());
  if (mAudioManager) mAudioManager->playHitPowerSound(PlayerData::Power_AutoPilot);
  // The search starts from the touched volume after its root was given to Destroy, so it relies on
  // the object staying usable for the rest of this call.
  vx::GameObject* piece = FindParentByTag(colliderObj->gameObject(), tags::kMyPrefabParentSet);
  if (!piece) return;
  // No power starts here. It begins when AutoPilotPathStarted is called back for this piece, so a
  // piece without a path leaves the plane under the player's control.
  FlightEvents::Get().autoPilotPieceEntered(*this, piece);
}

void ToonPlane::AutoPilotPathStarted() {
  mPlayerData->PowerActivated(PlayerData::Power_AutoPilot);
  if (mPlaneData) mPlaneData->ActivatePowerEffect(PlayerData::Power_AutoPilot);
  FlightEvents::Get().powerPicked(PlayerData::Power_AutoPilot);
}

void ToonPlane::TutorialTrigger(vx::Collider* colliderObj) {
  ShowTutorial* tut = colliderObj->gameObject()->GetComponent<ShowTutorial>();
  if (!tut) return;
  const int i = tut->textArrayIndex;
  if (i >= 0 && i < static_cast<int>(mTutorialTextSet.size()) && mTutorialTextSet[static_cast<size_t>(i)]) {
    // One caption at a time: a new one replaces the one still shown and gets its full time.
    CancelInvoke("setTextObjectToInActive");
    setTextObjectToInActive();
    mTutorialTextSet[static_cast<size_t>(i)]->SetActive(true);
    Invoke("setTextObjectToInActive", tut->duration);
  }
  // This stands outside the caption check, so a last trigger with a negative index still completes
  // the tutorial.
  if (tut->tutorialEnds) mPlayerData->updateShowTutorial(1);
}

void ToonPlane::setTextObjectToInActive() {
  for (auto& caption : mTutorialTextSet)
    if (caption) caption->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Crash

void ToonPlane::CreatePlaneCrash(const vx::Vec3& collisionPos, Crash_Type crashType) {
  mCrashType = crashType;
  if (mAudioManager) mAudioManager->PlayExplosionSound();
  vx::Input::Rumble(1.0f, 450);  // a game controller feels the crash
  if (m_PlaneCrashExpolsionEffect)
    if (vx::GameObject* fx = vx::Instantiate(m_PlaneCrashExpolsionEffect.get(), collisionPos, vx::math::Identity()))
      fx->SetActive(true);
  waitToShowGameOver = 5;
}

// ---------------------------------------------------------------------------------------------
// Weapons

void ToonPlane::fireBullet() {
  PlayerData* pd = PlayerData::GetInstance();
  if (pd->isPlayerDead || !pd->mStartFly) return;
  const float now = vx::Time::time();
  if (mLastFireTimer >= now) return;
  // Despite its name, the field holds the time until which firing is blocked: a shot at 10.0 sets
  // it to 10.3, and the next one needs a later time than that.
  mLastFireTimer = now + mRateOfFire;
  if (!m_BulletPrefab || !m_Player) return;
  const vx::Vec3 muzzle = m_BulletOrgin ? m_BulletOrgin->transform()->position() : getPlaneVectorPosition();
  vx::GameObject* bullet = vx::Instantiate(m_BulletPrefab.get(), muzzle, vx::math::Identity());
  if (!bullet) return;
  bullet->transform()->SetParent(m_Player->transform());
  bullet->SetActive(true);
  if (vx::Rigidbody* body = bullet->GetComponentInChildren<vx::Rigidbody>(true))
    body->AddForce(transform()->forward() * (vx::Time::deltaTime() * 100000.0f), vx::ForceMode::Force);
}

// ---------------------------------------------------------------------------------------------
// Lookups

vx::GameObject* ToonPlane::FindChildByTag(std::string_view tagName) const {
  vx::Transform* t = transform()->FindChildWithTag(tagName);
  return t ? t->gameObject() : nullptr;
}

vx::GameObject* ToonPlane::FindParentByTag(vx::GameObject* child, std::string_view tagName) {
  if (!child) return nullptr;
  // The walk begins at the parent, so a tag on the child itself does not count; reaching the top
  // without a match gives null.
  for (vx::Transform* t = child->transform()->parent(); t; t = t->parent())
    if (t->gameObject()->CompareTag(tagName)) return t->gameObject();
  return nullptr;
}

vx::Vec3 ToonPlane::getPlaneVectorPosition() const {
  // Before the first StartGameFly there is no m_Player, and the controller's own position stands
  // in.
  return m_Player ? m_Player->transform()->position() : transform()->position();
}

}  // namespace volarix
