/*
 * Plays small clips on real game objects and checks the values that come out, from single curves
 * up to clips read from data. The fixture starts a fresh engine and installs animation; a test
 * then adds clips, adjusts their states, calls Play and moves time on with RunFrames, where 60
 * frames make one second. The expected numbers follow from that: a slide of 10 units over one
 * second stands at 5 after 30 frames. The later tests build the same component from JSON and check
 * both its motion and the errors given for bad data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/class_builder.h"
#include "engine/data/load_context.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"

namespace {

using namespace vx;

// Stands in for a renderer's material: takes animated named floats.
class FakeMaterial : public Component, public AnimatedProperties {
 public:
  std::map<std::string, float> values;
  AnimatedProperties* animatedProperties() override { return this; }
  bool GetAnimatedFloat(std::string_view p, float& out) const override {
    // The map is keyed by std::string and cannot be searched with a string_view, so the name is
    // copied first. A name that was never set returns false and leaves out untouched.
    auto it = values.find(std::string(p));
    if (it == values.end()) return false;
    out = it->second;
    return true;
  }
  void SetAnimatedFloat(std::string_view p, float v) override { values[std::string(p)] = v; }
};

struct AnimFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    // The default config steps a sixtieth of a second per frame. The frame counts in the tests
    // rely on it, so another step would shift the expected positions.
    engine = std::make_unique<Engine>(EngineConfig{});
    InstallAnimation();
  }
  void TearDown() override { engine.reset(); }

  // x of the object goes 0 -> 10 over one second.
  static std::shared_ptr<AnimationClip> Slide(const std::string& path = "", float to = 10) {
    // Builds a separate clip on every call. The path names the child to move, counted from the
    // animated object; an empty path moves that object itself.
    auto c = std::make_shared<AnimationClip>();
    c->SetCurve(path, "localPosition.x", AnimationCurve::Linear(0, 0, 1, to));
    return c;
  }
};

TEST(AnimationCurveTest, EvaluatesLinearSmoothAndSteppedKeys) {
  AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 10);
  // A quarter of the way along a two second line to 10: 0.5 / 2 * 10 = 2.5.
  EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 2.5f);
  EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0);  // held before the first key
  EXPECT_FLOAT_EQ(lin.Evaluate(5), 10);  // and after the last

  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // slow finish

  // A sprite-sheet column curve: each value holds until the next key.
  AnimationCurve step = AnimationCurve::Stepped({{0, 0}, {1 / 12.0f, 1 / 3.0f}, {2 / 12.0f, 2 / 3.0f}});
  // The keys sit at 0, about 0.083 and about 0.167 s. A time exactly on a key already gives that
  // key's value, while 0.16 falls just short of the third key and still gives 1/3.
  EXPECT_FLOAT_EQ(step.Evaluate(0.05f), 0);
  EXPECT_FLOAT_EQ(step.Evaluate(1 / 12.0f), 1 / 3.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(0.16f), 1 / 3.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 2 / 3.0f);

  // A key with only its out-tangent infinite steps too.
  constexpr float inf = std::numeric_limits<float>::infinity();
  AnimationCurve half({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
  // An ordinary curve would be close to 5 this near the second key; staying at 1 shows the first
  // key's value is held.
  EXPECT_FLOAT_EQ(half.Evaluate(0.99f), 1);

  AnimationCurve smooth;
  smooth.AddKey(0, 0);
  smooth.AddKey(1, 10);
  smooth.AddKey(2, 0);
  EXPECT_EQ(smooth.AddKey(1, 3), -1);  // a key already sits there
  // The refused key leaves the old one as it was, so the peak is still 10 and not 3.
  EXPECT_FLOAT_EQ(smooth.Evaluate(1), 10);
  EXPECT_GT(smooth.Evaluate(0.5f), 5);  // curves up through the peak, no corner
}

TEST_F(AnimFixture, WrapModesAndSpeed) {
  // One row: the state's settings, the frames to run, then whether the clip should still count as
  // playing and where x should stand.
  struct Case {
    WrapMode mode;
    float speed;
    int frames;
    bool playing;
    float x;
  };
  // At speed 1 the clip time is frames / 60. So 75 frames are 1.25 s: Loop brings that to 0.25 and
  // x to 2.5, PingPong mirrors it to 0.75 and x to 7.5. Once still plays at frame 59 and is over
  // at frame 60, whereas ClampForever holds the end pose and goes on counting as playing.
  const Case cases[] = {
      {WrapMode::Once, 1, 30, true, 5},    // half way
      {WrapMode::Once, 2, 15, true, 5},    // twice as fast
      {WrapMode::Once, 2, 30, false, 10},  // ended in half the time, end pose kept
      {WrapMode::Once, 1, 59, true, 59 / 6.0f},   {WrapMode::Once, 1, 60, false, 10},
      {WrapMode::Loop, 1, 75, true, 2.5f},      // wrapped round
      {WrapMode::PingPong, 1, 75, true, 7.5f},  // on the way back
      {WrapMode::ClampForever, 1, 120, true, 10},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("anim");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(Slide(), "slide");
    AnimationState* s = anim->state("slide");
    // Wrap mode and speed belong to the state and are set before Play, so the whole run uses them.
    s->wrapMode = c.mode;
    s->speed = c.speed;
    ASSERT_TRUE(anim->Play("slide"));
    engine->RunFrames(c.frames);
    std::string what = "mode " + std::to_string(static_cast<int>(c.mode)) + " speed " + std::to_string(c.speed) +
                       " frames " + std::to_string(c.frames);
    EXPECT_EQ(anim->IsPlaying("slide"), c.playing) << what;
    EXPECT_NEAR(go->transform()->localPosition().x, c.x, 1e-3f) << what;
    Destroy(go);
    engine->RunFrame();
  }
}

TEST_F(AnimFixture, MixingTransformLeavesOtherChildrenUntouched) {
  GameObject* plane = GameObject::Create("plane");
  GameObject* prop = GameObject::Create("Propeller", plane->transform());
  GameObject* hub = GameObject::Create("Hub", prop->transform());
  GameObject* wing = GameObject::Create("Wing", plane->transform());
  auto clip = std::make_shared<AnimationClip>();
  // Paths run down through child names, so Propeller/Hub is the hub under the propeller. The wing
  // has a curve of its own as well; if it stays still, that is the mixing transform's doing and
  // not for want of a curve.
  clip->SetCurve("Propeller", "localEulerAngles.z", AnimationCurve::Linear(0, 0, 1, 90));
  clip->SetCurve("Propeller/Hub", "localScale.y", AnimationCurve::Linear(0, 1, 1, 3));
  clip->SetCurve("Wing", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 4));
  auto* anim = plane->AddComponent<Animation>();
  anim->AddClip(clip, "propeller");
  anim->state("propeller")->AddMixingTransform(prop->transform());
  anim->Play("propeller");
  engine->RunFrames(30);
  // Half of the one second clip has run: 45 of 90 degrees here, and below a scale half way from 1
  // to 3.
  EXPECT_NEAR(prop->transform()->localEulerAngles().z, 45, 1e-3f);
  EXPECT_NEAR(hub->transform()->localScale().y, 2, 1e-4f);  // below the mixing transform
  EXPECT_EQ(wing->transform()->localPosition(), Vec3(0));

  // Not recursive: only the propeller itself.
  anim->Stop();
  // The first run scaled the hub to about 2. Starting again from 1 means a different scale after
  // the second run can only come from the clip.
  hub->transform()->SetLocalScale(Vec3(1));
  // The recursive entry comes out before the same transform goes back in without its children.
  anim->state("propeller")->RemoveMixingTransform(prop->transform());
  anim->state("propeller")->AddMixingTransform(prop->transform(), false);
  anim->Play("propeller");
  engine->RunFrames(30);
  EXPECT_EQ(hub->transform()->localScale(), Vec3(1));
  EXPECT_EQ(wing->transform()->localPosition(), Vec3(0));
}

TEST_F(AnimFixture, LayersAndWeightsBlend) {
  GameObject* go = GameObject::Create("blend");
  auto* anim = go->AddComponent<Animation>();
  anim->AddClip(Slide("", 10), "low");
  anim->AddClip(Slide("", 20), "high");
  anim->AddClip(Slide("", 30), "peer");
  // The blends below need clips that have reached their end to keep contributing; under Once a
  // finished clip stops playing.
  for (auto n : {"low", "high", "peer"}) anim->state(n)->wrapMode = WrapMode::ClampForever;

  // A lone clip drives its property fully, whatever its weight.
  anim->state("low")->weight = 0.4f;
  anim->Play("low");
  engine->RunFrames(60);
  EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-3f);

  // A higher layer takes its weight first; the lower one fills the rest.
  anim->state("high")->layer = 1;
  anim->state("high")->weight = 0.4f;
  anim->state("low")->weight = 1;
  anim->Play("high");
  EXPECT_TRUE(anim->IsPlaying("low"));  // other layer: still playing
  engine->RunFrames(60);
  // Both clips hold their end pose by now, 20 and 10, so the blend is 8 + 6 = 14.
  EXPECT_NEAR(go->transform()->localPosition().x, 0.4f * 20 + 0.6f * 10, 1e-3f);

  // In one layer, weights past 1 are shared out in proportion; Play stops the same layer.
  anim->state("peer")->layer = 1;
  anim->state("peer")->weight = 0.4f;
  anim->Play("peer");
  EXPECT_FALSE(anim->IsPlaying("high"));
  // Play has just stopped this clip, so it is switched on by hand to have two clips active in one
  // layer. Both are set to time 1, where they give 20 and 30.
  anim->state("high")->SetEnabled(true);
  anim->state("high")->SetTime(1);
  anim->state("high")->weight = 1.2f;
  anim->state("peer")->weight = 0.4f;
  anim->state("peer")->SetTime(1);
  // Sample applies the states without running a frame, so the times set by hand stay put. The
  // result is (24 + 12) / 1.6 = 22.5, with nothing of the low clip in it: layer 1 already uses up
  // the full weight.
  anim->Sample();
  EXPECT_NEAR(go->transform()->localPosition().x, (1.2f * 20 + 0.4f * 30) / 1.6f, 1e-3f);
}

TEST_F(AnimFixture, PlayKeepsAPlayingClipGoingAndStopRewinds) {
  GameObject* go = GameObject::Create("p");
  auto* anim = go->AddComponent<Animation>();
  anim->AddClip(Slide(), "slide");
  EXPECT_FALSE(anim->Play("missing"));
  anim->Play("slide");
  engine->RunFrames(30);
  anim->Play("slide");  // already playing: no rewind
  EXPECT_NEAR(anim->state("slide")->normalizedTime(), 0.5f, 1e-4f);
  anim->Stop("slide");
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->state("slide")->time(), 0);
  anim->Play("slide");
  // One frame after the rewind x is 10 / 60; had the old time survived the stop, it would be
  // beyond 5.
  engine->RunFrame();
  EXPECT_NEAR(go->transform()->localPosition().x, 10 / 60.0f, 1e-4f);
}

TEST_F(AnimFixture, MaterialPropertiesReachTheirComponentWithSteppedKeys) {
  GameObject* go = GameObject::Create("sheet");
  auto* mat = go->AddComponent<FakeMaterial>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Animation";
  clip->wrapMode = WrapMode::Loop;
  clip->SetCurve("", "_MainTex.offset.x", AnimationCurve::Stepped({{0, 0}, {0.5f, 0.5f}, {1.0f, 0}}));
  auto* anim = go->AddComponent<Animation>();
  anim->clip = clip;
  // Nothing calls Play here: setting the clip field is enough for the component to start by
  // itself.
  engine->RunFrames(2);  // plays automatically
  EXPECT_FLOAT_EQ(mat->values["_MainTex.offset.x"], 0);
  engine->RunFrames(30);
  // About 32 frames in, or 0.53 s, the key at 0.5 has just taken over.
  EXPECT_FLOAT_EQ(mat->values["_MainTex.offset.x"], 0.5f);
}

TEST_F(AnimFixture, ClipsLoadFromDataAndBadClipsNameThePlace) {
  // In these nested braces a list of pairs that start with a string becomes a JSON object, and
  // other lists become arrays. That is why the keys, pairs of numbers, stay an array of [time,
  // value].
  nlohmann::json node = {
      {"name", "door"},
      {"components",
       {{{"type", "Animation"},
         {"playAutomatically", false},
         {"clips",
          {{{"name", "open"},
            {"wrapMode", 1},
            {"curves", {{{"path", ""}, {"property", "localPosition.y"}, {"keys", {{0, 0}, {1, 3}}}}}}}}}}}}};
  GameObject* go = engine->scenes().active().AddRoot(BuildTree(node, "door.json"));
  auto* anim = go->GetComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->GetClip("open"), nullptr);
  EXPECT_FLOAT_EQ(anim->GetClip("open")->length(), 1);
  // With playAutomatically false a few frames must pass without the clip starting.
  engine->RunFrames(5);
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("open");
  engine->RunFrames(30);
  EXPECT_NEAR(go->transform()->localPosition().y, 1.5f, 1e-3f);

  // A copy shares the clip and plays on its own.
  GameObject* copy = Instantiate(go);
  copy->GetComponent<Animation>()->Play("open");
  engine->RunFrames(60);
  EXPECT_NEAR(copy->transform()->localPosition().y, 3, 1e-3f);

  nlohmann::json bad = node;
  // The second key's time, 0, lies before the first one's, 1. The error has to point at the key
  // that breaks the order, index 1.
  bad["components"][0]["clips"][0]["curves"][0]["keys"] = {{1, 0}, {0, 3}};
  try {
    BuildTree(bad, "door.json");
    FAIL() << "expected a data error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "door.json");
    EXPECT_NE(e.place().find("/clips/0/curves/0/keys/1"), std::string::npos) << e.place();
    EXPECT_NE(e.problem().find("increase"), std::string::npos);
  }
}

TEST_F(AnimFixture, ClipFieldsNameClipAssetsByPath) {
  std::string dir = ::testing::TempDir() + "/vx_anim_assets";
  // The asset folder is shared by the whole process, so the old one is kept and put back at the
  // end; otherwise later tests would look for assets in a deleted folder.
  std::string old = Resources::AssetDir();
  std::filesystem::create_directories(dir + "/anims");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before anything loads it.
  std::ofstream(dir + "/anims/bob.anim.json")
      << R"({"name": "bob", "wrapMode": 2, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [0.5, 1], [1, 0]]}]})";
  std::ofstream(dir + "/anims/broken.anim.json") << R"({"name": "broken", "curves": 3})";
  Resources::SetAssetDir(dir);
  nlohmann::json node = {{"name", "buoy"}, {"components", {{{"type", "Animation"}, {"clip", "anims/bob"}}}}};
  GameObject* go = engine->scenes().active().AddRoot(BuildTree(node, "buoy.json"));
  engine->RunFrames(30);  // plays from its first frame: half a second in
  EXPECT_TRUE(go->GetComponent<Animation>()->IsPlaying("bob"));
  EXPECT_NEAR(go->transform()->localPosition().y, 1, 1e-3f);

  node["components"][0]["clip"] = "anims/broken";
  EXPECT_THROW(BuildTree(node, "buoy.json"), DataError);
  // The exception comes from building the buoy, but the log line has to name the clip's own file
  // and the place inside it.
  EXPECT_NE(LogBuffer::Get().Last().find("broken.anim.json: /curves: expected an array of curves"), std::string::npos)
      << LogBuffer::Get().Last();
  node["components"][0]["clip"] = "anims/missing";
  EXPECT_THROW(BuildTree(node, "buoy.json"), DataError);
  Resources::SetAssetDir(old);
  std::filesystem::remove_all(dir);
}

TEST_F(AnimFixture, ClipRoundTripsThroughData) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "frames";
  clip->wrapMode = WrapMode::PingPong;
  clip->SetCurve("a/b", "localScale.z", AnimationCurve::Stepped({{0, 1}, {0.25f, 2}}));
  clip->SetCurve("", "localRotation.w", AnimationCurve::EaseInOut(0, 1, 2, 0.5f));
  nlohmann::json j;
  clip->ToJson(j);
  LoadContext ctx("x");
  // Going through text, not just the JSON object, matters for the stepped curve: JSON has no
  // infinity, so infinite tangents must be written in a form that survives dump and parse.
  auto back = AnimationClip::FromJson(nlohmann::json::parse(j.dump()), ctx);
  ASSERT_EQ(back->curves().size(), 2u);
  EXPECT_EQ(back->wrapMode, WrapMode::PingPong);
  EXPECT_EQ(back->curves()[0].channel, AnimatedChannel::ScaleZ);
  // The times fall on both sides of the stepped key at 0.25 and within the two seconds of the
  // eased curve.
  for (float t : {0.1f, 0.3f, 1.0f, 1.7f})
    for (size_t i = 0; i < 2; ++i)
      EXPECT_FLOAT_EQ(back->curves()[i].curve.Evaluate(t), clip->curves()[i].curve.Evaluate(t));
}

}  // namespace
