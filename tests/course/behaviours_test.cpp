// Course pieces' behaviours: coins, slides, clips, the dragon and timed removal.
#include "course_fixture.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_system.h"
#include <nlohmann/json.hpp>

#include "engine/data/loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/course/AnimationCollider.h"
#include "game/course/AnimationInfo.h"
#include "game/course/AnimationPrefab.h"
#include "game/course/CoinRotation.h"
#include "game/course/DynamicLmotive_Controller.h"
#include "game/course/EllipticalPathCS.h"
#include "game/course/ObjectRotation.h"
#include "game/course/SelfDestroyer.h"
#include "game/course/SelmiraPrefab.h"

using namespace volarix;

namespace {

// Runs the course components in a working engine and checks what they move, play or destroy. The
// helpers build a coin, a timed removal and a trigger volume, while the base fixture supplies the
// plane and the player data. Each test places its objects, runs frames and then reads positions,
// references, animation states or log lines. Expected positions are worked out from speed and
// time, and volumes are moved by hand to choose the frame in which they touch.
struct Behaviours : vxtest::CourseFixture {
  // A holder tagged "GoldCoin" with its "Default_Layer" child carrying CoinRotation.
  CoinRotation* MakeCoin(vx::Vec3 at, vx::Vec3 layerLocal = {0, 0.5f, 0}) {
    auto* holder = vx::GameObject::Create("Coin");
    holder->SetTag("GoldCoin");
    holder->transform()->SetPosition(at);
    auto* layer = vx::GameObject::Create("Default_Layer", holder->transform());
    // The offset is local to the holder. CoinRotation sits on this child, yet the magnet moves the
    // holder, so the two positions are checked separately.
    layer->transform()->SetLocalPosition(layerLocal);
    return layer->AddComponent<CoinRotation>();
  }
  // A keeper object whose SelfDestroyer removes `target` `after` seconds from its start.
  SelfDestroyer* TimedRemoval(vx::GameObject* target, float after) {
    auto* timer = vx::GameObject::Create("Keeper")->AddComponent<SelfDestroyer>();
    // Filled in after the component exists but before the first frame, which the tests run before
    // they count the delay.
    timer->m_SelfDestory_Obj = target;
    timer->destroy_after = after;
    return timer;
  }
  // A kinematic trigger standing for one of the plane's volumes.
  vx::GameObject* MakeVolume(const char* tag, vx::Vec3 at) {
    auto* go = vx::GameObject::Create(tag);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    auto* rb = go->AddComponent<vx::Rigidbody>();
    // Kinematic and without gravity, the volume stays where it is put and moves only when a test
    // sets its position.
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* box = go->AddComponent<vx::BoxCollider>();
    box->isTrigger = true;
    return go;
  }
};

TEST_F(Behaviours, ACoinComesBackWhereItStartedWithANewSpin) {
  MakePlane();
  CoinRotation* coin = MakeCoin({0, 0, 50}, {0, 0.5f, 0});
  engine->RunFrames(2);
  vx::GameObject* layer = coin->gameObject();
  layer->transform()->SetLocalPosition({3, 3, 3});  // as if knocked about
  layer->SetActive(false);
  // Checked before the layer is switched on again, so deactivation itself must put it back in
  // place.
  EXPECT_EQ(layer->transform()->localPosition(), vx::Vec3(0, 0.5f, 0));
  // A copy of the generator foretells the next draw without using it up. This holds only while the
  // coin's spin is the first number drawn after reactivation.
  vx::Random copy = engine->random();
  layer->SetActive(true);
  EXPECT_EQ(coin->spinFactor(), static_cast<float>(copy.Range(10, 20)));
  EXPECT_EQ(coin->startPosition(), vx::Vec3(0, 0.5f, 0));
}

TEST_F(Behaviours, AnAttractedCoinFliesToThePlaneUntilItIsDead) {
  MakePlane({0, 0, 0});
  plane->m_PlayerSpeed = 120;
  CoinRotation* coin = MakeCoin({0, 0, 60});
  engine->RunFrame();
  coin->attractionBcosOfMagnet = true;
  vx::Transform* holder = coin->transform()->parent();
  float z0 = holder->position().z;
  engine->RunFrames(10);
  // Ten frames of 1/60 s at 120 a second come to 20 units, so a limit of 10 leaves ample room.
  EXPECT_LT(holder->position().z, z0 - 10);  // 10 frames at 120 per second
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("!PlayerData.GetInstance().isPlayerDead"));
  pd->isPlayerDead = true;
  // Cleared so that the counts below cover just the five frames after the death.
  vx::LogBuffer::Get().Clear();
  vx::Vec3 held = holder->position();
  engine->RunFrames(5);
  EXPECT_EQ(holder->position(), held);
  // One entry per frame shows that the magnet check still runs and takes its other branch, instead
  // of the coin having stopped updating.
  EXPECT_EQ(vx::LogBuffer::Get().Count("CheckForMagnet"), 5u);
  EXPECT_EQ(vx::LogBuffer::Get().Count("else"), 5u);
}

TEST_F(Behaviours, SlidesTurnBackWithinHalfAUnitAndRotationsStay) {
  MakePlane();
  auto make = [](AnimationType type, vx::Vec3 at) {
    auto* go = vx::GameObject::Create("Part");
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<AnimationPrefab>();
    a->animType = type;
    // For the left slide the path runs from 10 down to 10 - 5 = 5.
    a->moveOffset = 5;
    return a;
  };
  AnimationPrefab* left = make(Move_Left, {10, 0, 0});
  AnimationPrefab* rotL = make(Rotate_Left, {1, 2, 3});
  AnimationPrefab* rotR = make(Rotate_Right, {-1, 2, 3});
  // Start outside the path on opposite sides, so the first position replaces both.
  float lo = 100, hi = -100;
  int turns = 0;
  bool out = false;
  float x = 10;
  for (int f = 0; f < 1200; ++f) {
    float before = x;  // the turn is decided on the position the frame starts from
    engine->RunFrame();
    x = left->transform()->position().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    // A change of direction marks a turn. Having just begun to move out, the part must have been
    // near its start at 10, otherwise near the far end at 5.
    if (left->movingOut() != out) {
      ++turns;
      out = left->movingOut();
      // It turns once within 0.5 of either end.
      float end = out ? 10.0f : 5.0f;
      EXPECT_LE(std::fabs(before - end), 0.5f + 1e-4f) << "frame " << f;
    }
  }
  EXPECT_GE(lo, 5.0f - 1e-4f);
  // With the lower bound above, this shows that the slide really comes within half a unit of the
  // far end and does not turn early.
  EXPECT_LE(lo, 5.5f);
  EXPECT_LE(hi, 10.0f + 1e-4f);
  // Several turns are required, so a slide that goes out and back once and then stops would fail.
  EXPECT_GE(turns, 4);
  EXPECT_EQ(left->target(), vx::Vec3(5, 0, 0));
  // The rotating types share the component with the slide but must not drift from where they were
  // placed.
  EXPECT_LT(vx::math::Distance(rotL->transform()->position(), vx::Vec3(1, 2, 3)), 1e-4f);
  EXPECT_LT(vx::math::Distance(rotR->transform()->position(), vx::Vec3(-1, 2, 3)), 1e-4f);
}

TEST_F(Behaviours, ADragonChargesWhenThePlaneIsNearAndRoarsLater) {
  pd->soundVolume = 1;
  // The dragon's sound is expected later in the test, so the sound manager is put into the scene
  // first.
  vx::Instantiate(vx::Resources::Load("Sounds/SoundManager"));
  MakePlane();
  // The value "#d" refers to the child whose id is "d", which gives the controller its dragon
  // without a lookup by name.
  nlohmann::json doc = nlohmann::json::parse(R"({"name": "DragonHolder", "position": [0, 0, 1000],
    "components": [{"type": "DynamicLmotive_Controller", "TriggerDistance": 100, "DynamicLocoObject": "#d"}],
    "children": [{"name": "Dragon", "id": "d", "tag": "Dragon"}]})");
  vx::GameObject* holder = engine->scenes().active().AddRoot(vx::BuildTree(doc, "dragon"));
  auto* ctl = holder->GetComponent<DynamicLmotive_Controller>();
  vx::Transform* dragon = holder->transform()->Find("Dragon");
  // The trigger lies 100 behind the holder, at z = 1000 - 100 = 900. At 880 the nose is still
  // outside, which the 30 quiet frames confirm.
  vx::GameObject* nose = MakeVolume("Anim_Collider", {0, 5, 880});
  engine->RunFrame();
  EXPECT_FLOAT_EQ(dragon->position().z, 1100);  // waits 100 ahead of its holder
  EXPECT_EQ(ctl->triggerCentre(), vx::Vec3(-2, 5, -100));
  engine->RunFrames(30);
  EXPECT_FALSE(ctl->charging());
  EXPECT_FLOAT_EQ(dragon->position().z, 1100);
  nose->transform()->SetPosition({0, 5, 900});  // into the box 100 behind the holder
  engine->RunFrame();
  EXPECT_TRUE(ctl->charging());
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("Tag : Anim_Collider"));
  engine->RunFor(1.0f);
  // The dragon flies towards smaller z at five times the regular speed. The margin of 5 covers the
  // frames around the start of the charge.
  EXPECT_NEAR(dragon->position().z, 1100 - 5 * pd->regularSpeed, 5);
  EXPECT_EQ(vx::GameObject::Find("p_dragon_sound(Clone)"), nullptr);
  // Brings the time since the charge to about 1.55 s. The sound was absent after 1 s, so it must
  // start between the two checks.
  engine->RunFor(0.55f);
  EXPECT_NE(vx::GameObject::Find("p_dragon_sound(Clone)"), nullptr);
  // Reactivated, the dragon is back in its place and waits again.
  holder->SetActive(false);
  // No frame runs between switching off and on, so the reset has to happen in the activation calls
  // and not in a later update.
  holder->SetActive(true);
  EXPECT_FALSE(ctl->charging());
  EXPECT_FLOAT_EQ(dragon->position().z, 1100);
}

TEST_F(Behaviours, ATimedRemovalWhoseTargetIsGoneRemovesOnlyItself) {
  auto* target = vx::GameObject::Create("Target");
  SelfDestroyer* timer = TimedRemoval(target, 2);
  vx::GameObject* keeper = timer->gameObject();
  // Follows the component apart from its object: the component must go while the keeper stays.
  vx::Ref<SelfDestroyer> gone = timer;
  engine->RunFrame();
  vx::Destroy(target);  // shot down first
  // Goes just past the 2 s delay, when the timer finds its target already gone.
  engine->RunFor(2.1f);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(keeper->alive());
  EXPECT_FALSE(keeper->destroyed());
}

TEST_F(Behaviours, TimedRemovalsTakeTheirTargetOnceAfterTheDelay) {
  // A removal pointed at another object, and one that removes its own object.
  auto* target = vx::GameObject::Create("Target");
  SelfDestroyer* timer = TimedRemoval(target, 2);
  vx::GameObject* keeper = timer->gameObject();
  auto* own = vx::GameObject::Create("Shelf");
  // No target is given here: this component removes the object it sits on, after 1 s.
  own->AddComponent<SelmiraPrefab>()->destroy_after = 1;
  vx::Ref<vx::GameObject> targetRef = target, ownRef = own;
  // Starts both timers. The runs after it add up to 0.9, 1.1 and 2.1 s, which puts a check on
  // either side of the 1 s delay and one past the 2 s delay.
  engine->RunFrame();
  engine->RunFor(0.9f);
  EXPECT_TRUE(ownRef);
  engine->RunFor(0.2f);
  EXPECT_FALSE(ownRef);
  EXPECT_TRUE(targetRef);
  engine->RunFor(1.0f);
  EXPECT_FALSE(targetRef);
  EXPECT_TRUE(keeper->alive());
  EXPECT_FALSE(timer->IsInvoking("selfDestroy"));  // once, not every two seconds
}

TEST_F(Behaviours, ThePlanesClipVolumeStartsOnlyAnimPrefabClips) {
  MakePlane();
  vx::GameObject* nose = MakeVolume("Anim_Collider", {0, 0, -50});
  nose->AddComponent<AnimationCollider>();
  // The two objects differ only in tag and place, so a different result can come only from the
  // tag.
  auto make = [&](const char* tag, float x) {
    vx::GameObject* go = MakeVolume(tag, {x, 0, 0});
    // Each box reaches 2 units from its centre. At 0 and 30 they are far apart, so the nose
    // touches one at a time.
    go->GetComponent<vx::BoxCollider>()->size = {4, 4, 4};
    auto* anim = go->AddComponent<vx::Animation>();
    // With automatic play off, a playing clip can only have been started by the trigger.
    anim->playAutomatically = false;
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->SetCurve("", "localPosition.y", vx::AnimationCurve::Linear(0, 0, 10, 10));
    anim->AddClip(clip, "drop");
    go->AddComponent<AnimationInfo>()->animName = "drop";
    return anim;
  };
  vx::Animation* near = make("Anim_Prefab", 0);
  vx::Animation* other = make("Collider2", 30);
  engine->RunFrames(2);
  EXPECT_FALSE(near->IsPlaying("drop"));
  nose->transform()->SetPosition({0, 0, 0});
  engine->RunFrame();
  EXPECT_TRUE(near->IsPlaying("drop"));
  EXPECT_TRUE(vx::LogBuffer::Get().Contains("Anim_Prefab"));
  nose->transform()->SetPosition({30, 0, 0});
  engine->RunFrame();
  // Same kind of contact and same clip as before, but a tag that does not match must leave it
  // still.
  EXPECT_FALSE(other->IsPlaying("drop"));
}

TEST_F(Behaviours, DecorationsSpinHoldOrBobAndPartsCircleOnTheirEllipse) {
  auto* spin = vx::GameObject::Create("Spin")->AddComponent<ObjectRotation>();  // 90 a second
  auto* lock = vx::GameObject::Create("Lock");
  // An angle other than zero makes a change or a reset of the rotation visible.
  lock->transform()->SetRotation(vx::math::Euler({0, 40, 0}));
  lock->AddComponent<ObjectRotation>()->lockChildRotationOnYAxis = true;
  auto* bob = vx::GameObject::Create("Bob");
  bob->transform()->SetPosition({0, 10, 0});
  bob->AddComponent<ObjectRotation>()->showFloatingMovement = true;
  auto* circle = vx::GameObject::Create("Circle");
  circle->transform()->SetPosition({5, 1, 100});
  auto* path = circle->AddComponent<EllipticalPathCS>();
  path->radiusA = 12;
  path->radiusB = 14;
  path->speed = 2;
  engine->RunFrames(30);  // the first frame starts them, then every frame updates
  // 90 degrees a second times the fixed multiplier 2, for half a second.
  const float dt = engine->deltaTime();
  // With 30 frames of 1/60 s this is 90 * 2 * 0.5 = 90 degrees.
  EXPECT_NEAR(vx::math::EulerAngles(spin->transform()->rotation()).y, 90 * 2 * 30 * dt, 0.05f);
  EXPECT_NEAR(vx::math::EulerAngles(lock->transform()->rotation()).y, 40, 1e-3f);
  // Radians: 2 * 0.5 = 1, which puts the part about (6.48, 0, 11.78) from its centre.
  const float angle = 2 * 30 * dt;
  // The centre is the point where the object was placed, and the height stays at 1.
  const vx::Vec3 on = vx::Vec3(5, 1, 100) + vx::Vec3(12 * std::cos(angle), 0, 14 * std::sin(angle));
  EXPECT_LT(vx::math::Distance(circle->transform()->position(), on), 1e-3f);
  // The bob stays within two units of its place and turns within half a unit of each end.
  float lo = 100, hi = -100;
  // Thirty seconds of frames, so that the bob reaches both ends.
  for (int f = 0; f < 1800; ++f) {
    engine->RunFrame();
    lo = std::min(lo, bob->transform()->position().y);
    hi = std::max(hi, bob->transform()->position().y);
  }
  EXPECT_GE(lo, 8.0f - 1e-3f);
  // The four limits together demand a low point between 8 and 8.5 and a high point between 11.5
  // and 12, so a bob that hardly moves fails as well.
  EXPECT_LE(lo, 8.5f + 1e-3f);
  EXPECT_LE(hi, 12.0f + 1e-3f);
  EXPECT_GE(hi, 11.5f - 1e-3f);
}

TEST_F(Behaviours, ClipsPlayOnTheTriggerAfterTheirDelayOrAtOnce) {
  MakePlane();
  auto make = [](const char* name, bool startOnPlay, float delay) {
    auto* go = vx::GameObject::Create(name);
    go->SetTag("Anim_Prefab");
    auto* anim = go->AddComponent<vx::Animation>();
    // Keeps the clip from starting by itself, so startOnPlay and the explicit call are what is
    // tested.
    anim->playAutomatically = false;
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->name = "move";
    clip->SetCurve("", "localPosition.y", vx::AnimationCurve::Linear(0, 0, 10, 10));
    anim->AddClip(clip, "move");
    auto* info = go->AddComponent<AnimationInfo>();
    info->animName = "move";
    info->startOnPlay = startOnPlay;
    info->delayToPlayAnim = delay;
    return std::make_pair(anim, info);
  };
  auto [onPlay, onPlayInfo] = make("OnPlay", true, 0);
  auto [delayed, delayedInfo] = make("Delayed", false, 2);
  engine->RunFrame();
  EXPECT_TRUE(onPlay->IsPlaying("move"));
  EXPECT_FALSE(delayed->IsPlaying("move"));
  onPlayInfo->startAnimationPlayback();  // ignored: it already plays
  delayedInfo->startAnimationPlayback();
  // This run ends at 1.9 s and the next at 2.1 s, one on each side of the 2 s delay.
  engine->RunFor(1.9f);
  EXPECT_FALSE(delayed->IsPlaying("move"));
  engine->RunFor(0.2f);
  EXPECT_TRUE(delayed->IsPlaying("move"));
  // The playback speed follows the player's speed: a regular speed of 10 would play the clip at
  // its normal rate.
  EXPECT_FLOAT_EQ(delayed->state("move")->speed, pd->regularSpeed / 10);
}

}  // namespace
