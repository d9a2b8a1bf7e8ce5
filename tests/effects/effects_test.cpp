// Texture and sprite effects, screen-fit and small behaviours, app and game info, in a
// headless world with no scene (the renderer's components work as plain data without a window).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/renderer_component.h"
#include "game/GameBoot.h"
#include "game/effects/ImageLooper.h"
#include "game/effects/LayoutGen.h"
#include "game/effects/RayEffect.h"
#include "game/effects/ScaledRect.h"
#include "game/effects/FaceCameraAlways.h"
#include "game/effects/MoveSunParticle.h"
#include "game/effects/PropellerRotator.h"
#include "game/effects/scaleToScreen.h"
#include "game/effects/SpriteSheetBuilder.h"
#include "game/effects/TextureScroller.h"
#include "game/host/AppInfo.h"
#include "game/host/FBWrapper.h"
#include "game/host/GameInfo.h"

namespace {

// Each test gets a fresh engine with the game world built on it. A test that needs another frame
// step calls Make again and then creates its objects anew, since pointers from the earlier world
// are not carried over.
struct Effects : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  void Make(float step = 1.0f / 60.0f) {
    // The old engine is destroyed before the new one is built. Assigning over it would construct
    // the second while the first was still alive.
    engine.reset();
    vx::EngineConfig cfg;
    cfg.fixedStep = step;
    engine = std::make_unique<vx::Engine>(cfg);
    volarix::BuildWorld(*engine);
    // Cleared after the world is built, so that message counts in a test leave out whatever
    // start-up logged.
    vx::LogBuffer::Get().Clear();
  }
  void SetUp() override { Make(); }
  void TearDown() override { engine.reset(); }
  // The material comes from the asset store and is shared, so a component that changes it for one
  // object has to give that object its own copy, which hasOwnMaterial() reveals.
  vx::MeshRenderer* Quad(const char* name = "Quad") {
    vx::GameObject* go = vx::GameObject::Create(name);
    auto* r = go->AddComponent<vx::MeshRenderer>();
    r->mesh = vx::AssetStore::Get().Load<vx::Mesh>("mesh/quad");
    r->SetSharedMaterial(vx::AssetStore::Get().Load<vx::Material>("mat/unlit"));
    return r;
  }
};

TEST_F(Effects, TextureScrollerMovesItsOwnMaterialHalfAUnitPerSecond) {
  vx::MeshRenderer* r = Quad();
  // Kept from before the scroller runs, so the last check looks at the shared material and not at
  // the copy.
  auto shared = r->sharedMaterial();
  r->gameObject()->AddComponent<volarix::TextureScroller>();
  // 120 frames of 1/60 s are 2 s, and 2 x 0.5 gives the offset of 1.0 expected below. The value is
  // not wrapped back to 0 at a whole turn.
  engine->RunFrames(120);
  EXPECT_TRUE(r->hasOwnMaterial());
  EXPECT_NEAR(r->material()->GetTextureOffset("_MainTex").x, 0.0f, 1e-6f);
  EXPECT_NEAR(r->material()->GetTextureOffset("_MainTex").y, 1.0f, 1e-4f);
  EXPECT_EQ(shared->mainTextureOffset, vx::Vec2(0, 0));  // other objects are not affected
}

TEST_F(Effects, ImageLooperShowsTheSetInOrderFiveTimesASecond) {
  vx::MeshRenderer* r = Quad();
  auto* looper = r->gameObject()->AddComponent<volarix::ImageLooper>();
  // The textures have equal sizes and are told apart by pointer, so three separate objects are
  // needed.
  std::vector<std::shared_ptr<vx::Texture>> set = {
      std::make_shared<vx::Texture>(1, 1), std::make_shared<vx::Texture>(1, 1), std::make_shared<vx::Texture>(1, 1)};
  looper->mImageSet = set;
  std::vector<int> shown;
  for (int frame = 0; frame < 60; ++frame) {
    engine->RunFrame();
    auto t = r->material()->mainTexture;
    // Stays -1 if the material shows a texture from outside the set, which would then appear in
    // the list and fail the comparison.
    int idx = -1;
    for (int i = 0; i < 3; ++i)
      if (t == set[i]) idx = i;
    // Only changes are recorded, so the list gives the order of the images and not how many frames
    // each one lasted.
    if (shown.empty() || shown.back() != idx) shown.push_back(idx);
  }
  // 0 at once, then every 0.2 s: 1, 2, 0, 1 within the first second.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));

  vx::MeshRenderer* empty = Quad("Empty");
  empty->gameObject()->AddComponent<volarix::ImageLooper>();
  // Half a second covers the swaps due at 0.2 and 0.4 s, so a looper with no images has had its
  // chance to touch the material.
  engine->RunFrames(30);
  EXPECT_FALSE(empty->hasOwnMaterial());  // nothing changed
}

TEST_F(Effects, RayEffectPulsesWithGameTimeAndTurnsAboutWorldZ) {
  // Time stands still at a time scale of 0: t = 0, scale 1.
  vx::GameObject* ray = vx::GameObject::Create("Ray");
  auto* fx = ray->AddComponent<volarix::RayEffect>();
  engine->SetTimeScale(0);
  engine->RunFrame();
  EXPECT_FLOAT_EQ(fx->currentScale(), 1.0f);
  EXPECT_EQ(ray->transform()->localScale(), vx::Vec3(1, 1, 1));
  // One step of pi/4 seconds: sin(pi/2) = 1, scale 51.
  Make(vx::math::kPi / 4);
  engine->SetMaximumDeltaTime(1.0f);  // one frame of pi/4 s, uncapped
  ray = vx::GameObject::Create("Ray");
  // The tilt tells world z from the object's own z. Without it both axes agree and a turn about
  // the wrong one would pass.
  ray->transform()->SetRotation(vx::math::Euler(30, 0, 0));
  fx = ray->AddComponent<volarix::RayEffect>();
  engine->RunFrame();
  EXPECT_NEAR(fx->currentScale(), 51.0f, 1e-3f);
  // Turned about world z by 90 x the smoothed frame time, on top of its own tilt.
  float deg = 90.0f * engine->smoothDeltaTime();
  // The turn stands on the left of the product, so it is applied in world space after the tilt.
  // The propeller test has it on the right, for a turn about the object's own axis.
  vx::Quat want = vx::math::AngleAxis(deg, vx::Vec3(0, 0, 1)) * vx::math::Euler(30, 0, 0);
  EXPECT_NEAR(vx::math::Angle(ray->transform()->rotation(), want), 0.0f, 1e-2f);
}

TEST_F(Effects, SpriteSheetWithMissingFramesBuildsSteppedOffsetKeys) {
  vx::MeshRenderer* r = Quad();
  auto* anim = r->gameObject()->AddComponent<vx::Animation>();
  auto* sheet = r->gameObject()->AddComponent<volarix::SpriteSheetBuilder>();
  // The sheet is a 3 x 3 grid, so two missing frames leave 9 - 2 = 7, and the last row holds a
  // single frame.
  sheet->missingFrames = 2;
  auto clip = sheet->Build();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Animation");
  EXPECT_EQ(anim->clip, clip);
  EXPECT_EQ(anim->GetClipCount(), 1);
  const vx::Material& shared = *r->sharedMaterial();
  EXPECT_NEAR(shared.mainTextureScale.x, 1.0f / 3, 1e-6f);
  EXPECT_NEAR(shared.mainTextureScale.y, 1.0f / 3, 1e-6f);
  // Frames start in the top row while the offset counts from the bottom: 1 - 1/3 = 2/3.
  EXPECT_NEAR(shared.mainTextureOffset.y, 2.0f / 3, 1e-6f);
  // Both start as null so that a missing curve stops the test at the assertion after the loop
  // instead of being dereferenced.
  const vx::AnimationCurve* x = nullptr;
  const vx::AnimationCurve* y = nullptr;
  for (auto& c : clip->curves()) {
    EXPECT_EQ(c.path, "");
    if (c.property == "_MainTex.offset.x") x = &c.curve;
    if (c.property == "_MainTex.offset.y") y = &c.curve;
  }
  ASSERT_TRUE(x && y);
  // Seven frames, then a closing key at 7/12 s holding the last frame, so that a looping clip
  // shows the seventh frame for its 1/12 s too.
  std::vector<float> xs = {0, 1.f / 3, 2.f / 3, 0, 1.f / 3, 2.f / 3, 0, 0};
  ASSERT_EQ(x->keys().size(), 8u);
  EXPECT_NEAR(clip->length(), 7 / 12.0f, 1e-6f);
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_NEAR(x->keys()[k].time, k / 12.0f, 1e-6f);
    EXPECT_NEAR(x->keys()[k].value, xs[k], 1e-6f);
    // The infinite tangent makes the curve jump at the key. With finite tangents the offset would
    // slide between cells and show parts of two frames.
    EXPECT_TRUE(std::isinf(x->keys()[k].inTangent));
    EXPECT_EQ(x->keys()[k].outTangent, 0.0f);
  }
  // The y offset changes only with the row, so one key for every three frames is enough: 2/3 at 0
  // s, 1/3 at 0.25 s and 0 at 0.5 s.
  ASSERT_EQ(y->keys().size(), 3u);
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_NEAR(y->keys()[row].time, row * 3 / 12.0f, 1e-6f);
    EXPECT_NEAR(y->keys()[row].value, 1.0f - (row + 1) / 3.0f, 1e-6f);
  }
  // Building twice replaces the clip instead of adding a second one.
  sheet->Build();
  EXPECT_EQ(anim->GetClipCount(), 1);
  // Played, the clip steps this object's own material through the cells.
  anim->Play("Animation");
  engine->RunFrames(5);  // about 0.083 s: the second cell (k = 1)
  EXPECT_NEAR(r->material()->GetFloat("_MainTex.offset.x"), 1.0f / 3, 1e-5f);
  EXPECT_NEAR(r->material()->GetFloat("_MainTex.offset.y"), 2.0f / 3, 1e-5f);
}

TEST_F(Effects, ScaledRectMapsTheDesignScreenToTheRealOne) {
  engine->SetScreenSize(1920, 1200);
  // Both axes scale by 1.5 here (1920/1280 and 1200/800), so 640 becomes 960 and 400 becomes 600.
  EXPECT_EQ(volarix::ScaledRect::scaledRect(640, 400, 1280, 800), (vx::Rect{960, 600, 1920, 1200}));
  engine->SetScreenSize(1280, 720);
  // The axes scale separately: the width factor is 1, but the height factor is 720/800 = 0.9, so
  // 80 becomes 72 and 40 becomes 36.
  EXPECT_EQ(volarix::ScaledRect::scaledRect(128, 80, 64, 40), (vx::Rect{128, 72, 64, 36}));
}

TEST_F(Effects, PropellerTurnsAFixedAnglePerFrameWhateverTheFrameTime) {
  // Two frame times are needed: a turn scaled by the frame time would be half as large at 1/60 as
  // at 1/30, and one pass would fail.
  for (float step : {1.0f / 30, 1.0f / 60}) {
    Make(step);
    vx::GameObject* p = vx::GameObject::Create("Prop");
    p->transform()->SetLocalRotation(vx::math::Euler(90, 0, 0));
    p->AddComponent<volarix::PropellerRotator>();
    engine->RunFrames(1);
    // About its own y axis: the local y (now world +z) stays put.
    vx::Quat want = vx::math::Euler(90, 0, 0) * vx::math::AngleAxis(60, vx::Vec3(0, 1, 0));
    EXPECT_NEAR(vx::math::Angle(p->transform()->rotation(), want), 0.0f, 1e-2f);
    engine->RunFrames(2);  // 180 degrees in three frames: 1800 a second at 30 fps, 3600 at 60
    want = vx::math::Euler(90, 0, 0) * vx::math::AngleAxis(180, vx::Vec3(0, 1, 0));
    EXPECT_NEAR(vx::math::Angle(p->transform()->rotation(), want), 0.0f, 1e-2f);
  }
}

TEST_F(Effects, SunStaysAtHeightZeroFarAheadAndFacersTurnUpsideDownToTheCamera) {
  vx::GameObject* plane = vx::GameObject::Create("Plane");
  plane->transform()->SetPosition(vx::Vec3(3, 40, 100));
  vx::GameObject* sun = vx::GameObject::Create("Sun");
  sun->AddComponent<volarix::MoveSunParticle>()->mTargetToFollow = plane;
  vx::GameObject* camGo = vx::GameObject::Create("Cam");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<vx::Camera>();
  camGo->transform()->SetPosition(vx::Vec3(0, 0, -10));
  vx::GameObject* facer = vx::GameObject::Create("Facer");
  facer->transform()->SetPosition(vx::Vec3(0, 0, 10));
  facer->AddComponent<volarix::FaceCameraAlways>();
  engine->RunFrame();
  // x is copied from the plane, its height of 40 is dropped, and z is 100 + 506.
  EXPECT_EQ(sun->transform()->position(), vx::Vec3(3, 0, 606));
  // The camera lies at smaller z, so facing it means looking along -z. With up reversed as well,
  // this is a half turn about x; a half turn about y would leave up at +1.
  EXPECT_NEAR(facer->transform()->forward().z, -1.0f, 1e-4f);
  EXPECT_NEAR(facer->transform()->up().y, -1.0f, 1e-4f);
}

TEST_F(Effects, LayoutGenHidesItsMarkersAndScaleToScreenLogsOnce) {
  vx::GameObject* root = vx::GameObject::Create("Layout");
  auto* gen = root->AddComponent<volarix::LayoutGen>();
  std::vector<vx::GameObject*> cubes;
  for (int i = 0; i < 4; ++i) cubes.push_back(vx::GameObject::Create("Cube"));
  gen->cube1 = cubes[0];
  gen->cube2 = cubes[1];
  gen->cube3 = cubes[2];  // cube4 left unset: skipped
  vx::GameObject* camGo = vx::GameObject::Create("Cam");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<vx::Camera>()->orthographicSize = 7.5f;
  camGo->AddComponent<volarix::scaleToScreen>();
  // Three frames, so that a message written every frame would be counted three times below.
  engine->RunFrames(3);
  EXPECT_FALSE(cubes[0]->activeSelf());
  EXPECT_FALSE(cubes[2]->activeSelf());
  EXPECT_TRUE(cubes[3]->activeSelf());
  EXPECT_EQ(vx::LogBuffer::Get().Count("orthographicSize: 7.5 Width: 1280 Height: 720"), 1u);
}

// Both info classes must behave alike, so the test body runs once for each type. Members of the
// fixture need this-> there because the base class depends on the template parameter.
template <class T>
struct InfoTest : Effects {};
using InfoTypes = ::testing::Types<volarix::GameInfo, volarix::AppInfo>;
TYPED_TEST_SUITE(InfoTest, InfoTypes);

TYPED_TEST(InfoTest, LinksAreExtendedOnceAndLaterCopiesDestroyThemselves) {
  vx::GameObject* first = vx::GameObject::Create("Info");
  auto* info = first->AddComponent<TypeParam>();
  this->engine->RunFrame();
  ASSERT_EQ(TypeParam::Instance.get(), info);
  EXPECT_EQ(info->PLAYSTORE_LINK, "market://details?id=[YOUR_BUNDLE_ID]");
  EXPECT_EQ(info->APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id[YOUR_APPSTORE_ID");
  EXPECT_EQ(info->TWITTER_LINK, "https://twitter.com/[YOUR_TWITTER_PAGE_NAME]");
  EXPECT_EQ(this->engine->targetFrameRate(), 60);
  // A later scene brings a second one with other settings: it goes, the first stays as it was.
  vx::GameObject* second = vx::GameObject::Create("Info");
  auto* dup = second->AddComponent<TypeParam>();
  // Differs from the first one's 60, so the frame rate check below shows whether the duplicate
  // applied its settings before it went.
  dup->targetFrameRate = 30;
  // The reference turns false once the object is destroyed, whereas the plain pointer would
  // dangle.
  vx::Ref<vx::GameObject> secondRef = second;
  this->engine->RunFrame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(TypeParam::Instance.get(), info);
  // Checked again because a second start-up pass over the same fields would put the prefix on
  // twice.
  EXPECT_EQ(info->PLAYSTORE_LINK, "market://details?id=[YOUR_BUNDLE_ID]");
  EXPECT_EQ(this->engine->targetFrameRate(), 60);
  // It survives loading another scene.
  this->engine->scenes().Register("Other", [](vx::Scene&) { return true; });
  ASSERT_TRUE(this->engine->scenes().LoadNow("Other"));
  EXPECT_EQ(TypeParam::Instance.get(), info);
}

TEST_F(Effects, FeedOperationsDoNothing) {
  vx::GameObject* go = vx::GameObject::Create("FB");
  auto* fb = go->AddComponent<volarix::FBWrapper>();
  // One frame first, so that anything the component does at start-up is already part of the
  // snapshot.
  engine->RunFrame();
  std::string before =
      fb->FeedLink + fb->FeedTitle + fb->FeedCaption + fb->FeedDescription + fb->FeedPicture + fb->FeedToId;
  size_t logged = vx::LogBuffer::Get().TotalWritten();
  fb->FBAnalyticLog("share", "score");
  fb->ActivateApp();
  fb->CallFeedShare();
  fb->CallShare_GameScore(1234);
  // Another frame gives work put off by the calls time to show in the fields or the log.
  engine->RunFrame();
  EXPECT_EQ(fb->FeedLink + fb->FeedTitle + fb->FeedCaption + fb->FeedDescription + fb->FeedPicture + fb->FeedToId,
            before);
  EXPECT_EQ(vx::LogBuffer::Get().TotalWritten(), logged);
  EXPECT_EQ(volarix::FBWrapper::Instance.get(), fb);
}

}  // namespace
