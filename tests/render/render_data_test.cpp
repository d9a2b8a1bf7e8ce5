// The render components and assets as plain data (no window): materials shared or owned,
// data blocks and their errors, particle emission, camera projections, textures, meshes.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "engine/render/renderer_component.h"
#include "engine/render/ui_font.h"

namespace {

// Each test gets a fresh engine with the fixed seed 3, so whatever draws on random numbers repeats
// from run to run. The render module is installed once the engine exists, and the log is cleared
// last, so a test starts without messages from setup or from earlier tests.
struct RenderData : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  void SetUp() override {
    vx::EngineConfig cfg;
    cfg.seed = 3;
    engine = std::make_unique<vx::Engine>(cfg);
    vx::render::Install();
    vx::LogBuffer::Get().Clear();
  }
  // The engine goes here and not with the fixture object, so it is gone before the next SetUp
  // builds another. A test that has already reset it loses nothing: resetting an empty unique_ptr
  // does nothing.
  void TearDown() override { engine.reset(); }
  // Turns a JSON text into an object tree. A vx::DataError becomes a null result, with its message
  // copied out when the caller passes a string. Text that is not valid JSON throws the parser's
  // own exception, which is not caught here and fails the test.
  std::unique_ptr<vx::GameObject> Build(const std::string& json, std::string* error = nullptr) {
    try {
      return vx::BuildTree(nlohmann::json::parse(json), "test.json");
    } catch (const vx::DataError& e) {
      if (error) *error = e.what();
      return nullptr;
    }
  }
};

TEST_F(RenderData, OwnMaterialIsACopyMadeOnceAndTheSharedOneStaysShared) {
  auto tree = Build(R"({"name": "A", "children": [
     {"name": "One", "components": [{"type": "MeshRenderer", "mesh": "mesh/cube", "material": {"base": "mat/toon", "color": "#ff0000"}}]},
     {"name": "Two", "components": [{"type": "MeshRenderer", "mesh": "mesh/cube", "material": {"base": "mat/toon", "color": "#ff0000"}}]}]})");
  ASSERT_TRUE(tree);
  auto* one = tree->transform()->GetChild(0)->gameObject()->GetComponent<vx::MeshRenderer>();
  auto* two = tree->transform()->GetChild(1)->gameObject()->GetComponent<vx::MeshRenderer>();
  // Identical inline blocks are one material, as one file named twice would be.
  ASSERT_EQ(one->sharedMaterial(), two->sharedMaterial());
  // Taken before material() is first called, so it still points at the common material after the
  // first renderer has moved to its own copy.
  auto shared = one->sharedMaterial();
  EXPECT_EQ(shared->color, vx::Color(1, 0, 0));
  vx::Material* own = one->material();
  EXPECT_EQ(one->material(), own);  // made once
  // Both edits go to the private copy. The common material must keep offset (0, 0), and the second
  // renderer must still see red.
  own->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  own->SetColor("_Color", vx::Color(0, 0, 1));
  EXPECT_EQ(shared->mainTextureOffset, vx::Vec2(0, 0));
  EXPECT_EQ(two->sharedMaterial()->color, vx::Color(1, 0, 0));
  // Changing the shared material reaches every object still using it.
  two->sharedMaterial()->SetTextureScale("_MainTex", {2, 2});
  EXPECT_EQ(shared->mainTextureScale, vx::Vec2(2, 2));
  // The copy was made before the scale changed, so it keeps (1, 1): later edits to the shared
  // material do not flow into copies.
  EXPECT_EQ(own->mainTextureScale, vx::Vec2(1, 1));
  // Clip curves reach the own copy by property name.
  two->SetAnimatedFloat("_MainTex.offset.y", 0.75f);
  // Animating a property gives the renderer its own material first, so a clip on one object cannot
  // move the texture of the others that share it.
  EXPECT_TRUE(two->hasOwnMaterial());
  float v = 0;
  ASSERT_TRUE(two->GetAnimatedFloat("_MainTex.offset.y", v));
  EXPECT_EQ(v, 0.75f);
  // A path that is not a material property is answered with false, which lets a caller tell it
  // from a real value.
  EXPECT_FALSE(two->GetAnimatedFloat("localPosition.x", v));
}

// Each message is built as file, then JSON pointer to the bad value, then the problem. They are
// compared whole, so a change of wording in the loader must be made here too.
TEST_F(RenderData, BadRenderDataNamesTheFileThePlaceAndTheProblem) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"components": [{"type": "MeshRenderer", "mesh": "mesh/teapot"}]})",
       "test.json: /components/0/mesh: asset 'mesh/teapot' could not be loaded"},
      {R"({"components": [{"type": "MeshRenderer", "material": {"base": "mat/toon", "colour": "#fff"}}]})",
       "test.json: /components/0/material/colour: unknown material key 'colour'"},
      {R"({"components": [{"type": "MeshRenderer", "material": {"blend": "glow"}}]})",
       "test.json: /components/0/material/blend: blend is one of \"opaque\", \"cutout\", \"transparent\", \"additive\""},
      {R"({"components": [{"type": "MeshRenderer", "material": "mat/shiny"}]})",
       "test.json: /components/0/material: material 'mat/shiny' could not be loaded"},
      {R"({"components": [{"type": "Camera", "targetTexture": "rt/big/name"}]})",
       "test.json: /components/0/targetTexture: asset 'rt/big/name' could not be loaded"},
      // An empty path names the asset folder itself.
      {R"({"components": [{"type": "Camera", "targetTexture": ""}]})",
       "test.json: /components/0/targetTexture: asset '' could not be loaded"},
  };
  for (const Case& c : cases) {
    // Fresh for each case: one that wrongly loads leaves it empty and cannot pass on the previous
    // case's message.
    std::string err;
    EXPECT_FALSE(Build(c.json, &err));
    EXPECT_EQ(err, c.error);
  }
}

TEST_F(RenderData, BurstsRatesAndLoopsEmitTheRightCounts) {
  vx::GameObject* go = vx::GameObject::Create("Fx");
  // Kept inactive while its fields are set, so that activation starts playback with the complete
  // settings and not with the defaults.
  go->SetActive(false);
  auto* ps = go->AddComponent<vx::ParticleSystem>();
  ps->duration = 1;
  ps->looping = true;
  ps->rateOverTime = 10;
  ps->bursts = {{0, 5}, {0.5f, 3}};
  // Ten seconds outlasts the two and a half that the test runs, so no particle dies and the count
  // is simply the number emitted.
  ps->startLifetime = {10, 10};
  ps->maxParticles = 1000;
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  engine->RunFrames(60);  // one cycle: 10 from the rate, 5 + 3 from the bursts
  EXPECT_EQ(ps->particleCount(), 18);
  engine->RunFrames(60);  // a loop repeats its bursts
  EXPECT_EQ(ps->particleCount(), 36);
  // The cap is set to the number already alive. The next half second would add about 5 from the
  // rate and 5 from the burst at the cycle's start, and all of them must be refused.
  ps->maxParticles = 36;
  engine->RunFrames(30);
  EXPECT_EQ(ps->particleCount(), 36);  // capped
}

TEST_F(RenderData, OneShotSystemFinishesAndRemovesItsObject) {
  vx::GameObject* go = vx::GameObject::Create("Boom");
  go->SetActive(false);
  auto* ps = go->AddComponent<vx::ParticleSystem>();
  ps->looping = false;
  ps->duration = 0.2f;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 20}};
  ps->startLifetime = {0.5f, 0.5f};
  ps->stopAction = vx::ParticleStopAction::Destroy;
  // The reference turns false once the object is destroyed, so it can be tested after the system
  // has removed its own object; the raw pointers are not used from then on.
  vx::Ref<vx::GameObject> ref = go;
  go->SetActive(true);
  engine->RunFrame();
  EXPECT_EQ(ps->particleCount(), 20);
  // 21 frames make 0.35 s: past the 0.2 s duration, so emission has ended, but short of the 0.5 s
  // lifetime. The object must outlive its emission until the particles are gone.
  engine->RunFrames(20);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(ps->isEmitting());
  engine->RunFrames(30);  // past 0.5 s: the last particle died, the object goes
  EXPECT_FALSE(ref);
}

TEST_F(RenderData, ParticlesAreRepeatableAndLeaveTheGamesRandomNumbersAlone) {
  engine.reset();  // each run below builds its own engine, and only one may live at a time
  // One complete run: an engine with the given seed, eight particles from a sphere, three frames.
  // It returns the particles' x positions and hands back the next number from the shared
  // generator. The local engine is destroyed on return, which makes room for the next one.
  auto run = [](uint64_t seed, float* firstShared) {
    vx::EngineConfig cfg;
    cfg.seed = seed;
    vx::Engine e(cfg);
    vx::render::Install();
    vx::GameObject* go = vx::GameObject::Create("Fx");
    auto* ps = go->AddComponent<vx::ParticleSystem>();
    ps->shape = vx::ParticleShape::Sphere;
    ps->bursts = {{0, 8}};
    e.RunFrames(3);
    *firstShared = e.random().Range(0.0f, 1.0f);
    std::vector<float> xs;
    for (auto& p : ps->particles()) xs.push_back(p.position.x);
    return xs;
  };
  float shared1 = 0, shared2 = 0, plain = 0;
  auto a = run(9, &shared1);
  auto b = run(9, &shared2);
  EXPECT_EQ(a, b);
  EXPECT_EQ(shared1, shared2);
  {
    // The control run has the same seed but no effect, so it reads the generator's very first
    // number. Had the particles taken even one, the runs above would have read a later number and
    // differed.
    vx::EngineConfig cfg;
    cfg.seed = 9;
    vx::Engine e(cfg);
    plain = e.random().Range(0.0f, 1.0f);
  }
  EXPECT_EQ(shared1, plain);  // the effect drew nothing from the shared generator
}

TEST_F(RenderData, CameraProjectsWithXRightAndYUpAndInvertsItself) {
  vx::GameObject* go = vx::GameObject::Create("Cam");
  auto* cam = go->AddComponent<vx::Camera>();
  go->transform()->SetPosition(vx::Vec3(1, 2, 3));
  go->transform()->SetEulerAngles(vx::Vec3(10, 30, 0));
  vx::Vec3 fwd = go->transform()->forward(), right = go->transform()->right(), up = go->transform()->up();
  // A point ten units straight ahead lands in the middle of the 1280 × 720 target, and z carries
  // its distance along the view direction. The camera is moved and turned first, so a projection
  // that ignored the transform would miss.
  vx::Vec3 centre = cam->WorldToScreenPoint(vx::Vec3(1, 2, 3) + fwd * 10.0f);
  EXPECT_NEAR(centre.x, 640, 1e-2f);
  EXPECT_NEAR(centre.y, 360, 1e-2f);
  EXPECT_NEAR(centre.z, 10, 1e-3f);
  vx::Vec3 r = cam->WorldToScreenPoint(vx::Vec3(1, 2, 3) + fwd * 10.0f + right);
  vx::Vec3 u = cam->WorldToScreenPoint(vx::Vec3(1, 2, 3) + fwd * 10.0f + up);
  EXPECT_GT(r.x, 640);
  EXPECT_GT(u.y, 360);
  vx::Vec3 p(4, -1, 30);
  // The point lies off the view axis, and its z is passed back with x and y, since a screen
  // position alone fixes only a ray and not a point.
  vx::Vec3 s = cam->WorldToScreenPoint(p);
  vx::Vec3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-2f);
  vx::Ray ray = cam->ScreenPointToRay(vx::Vec2(s.x, s.y));
  vx::Vec3 toP = vx::math::Normalized(p - ray.origin);
  // A dot product of unit vectors above 0.99999 means the two directions are within about a
  // quarter of a degree.
  EXPECT_GT(glm::dot(toP, ray.direction), 0.99999f);
  // Viewports are fractions of the target.
  cam->rect = vx::Rect{0.5f, 0, 0.5f, 0.5f};
  // Half of 1280 is 640 and half of 720 is 360, so the viewport starts at x 640 and measures 640 ×
  // 360.
  EXPECT_EQ(cam->pixelRect(), (vx::Rect{640, 0, 640, 360}));
}

TEST_F(RenderData, PngKeepsPixelsAndTheBottomRowFirstLayout) {
  // The two marked pixels sit in opposite corners, so a flip along either axis between writing and
  // reading would move them. Upside down, the red of (0, 0) would come back at (0, 1).
  vx::Texture t(3, 2, vx::TextureFormat::RGB24, false);
  t.SetPixel(0, 0, vx::Color(1, 0, 0));  // bottom-left
  t.SetPixel(2, 1, vx::Color(0, 0, 1));  // top-right
  std::vector<uint8_t> png = t.EncodeToPNG();
  // A PNG starts with an eight-byte signature whose second byte is the letter P. The length is
  // asserted first so that the index below stays in range.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  vx::Texture back(0, 0, vx::TextureFormat::RGB24);
  ASSERT_TRUE(back.LoadImage(png));
  EXPECT_EQ(back.GetPixel(0, 0), vx::Color(1, 0, 0));
  EXPECT_EQ(back.GetPixel(2, 1), vx::Color(0, 0, 1));
  EXPECT_FALSE(back.LoadImage({1, 2, 3, 4}));
  EXPECT_EQ(back.width(), 3);  // kept on bad bytes
  // Headless: nothing to read from.
  EXPECT_FALSE(back.ReadPixels(vx::Rect{0, 0, 3, 2}, 0, 0));
}

// Text comes from the system's faces through fontconfig: DejaVu Sans for what it covers, a face
// found per character for the rest; lines are shaped (kerning, joining, direction) and glyphs
// rendered at the size asked.
TEST_F(RenderData, TextIsShapedFromTheSystemsFaces) {
  const vx::UIFont& regular = vx::UIFont::Get(false);
  const vx::UIFont& bold = vx::UIFont::Get(true);
  ASSERT_TRUE(regular.ok());
  ASSERT_TRUE(bold.ok());
  auto file = [](const vx::UIFont& f, char32_t cp) {
    int face = f.FaceFor(cp);
    return face < 0 ? std::string("(none)") : vx::UIFont::FaceFile(static_cast<uint32_t>(face));
  };
  EXPECT_NE(file(regular, 'A').find("DejaVuSans.ttf"), std::string::npos) << file(regular, 'A');
  EXPECT_NE(file(bold, 'A').find("DejaVuSans-Bold.ttf"), std::string::npos) << file(bold, 'A');
  EXPECT_EQ(file(regular, 0x65E5).find("DejaVu"), std::string::npos) << "an ideograph from another face";
  EXPECT_GT(regular.Measure("Fly again", 40), 100.0f);
  EXPECT_FLOAT_EQ(regular.Measure("Fly again", 80), 2 * regular.Measure("Fly again", 40));
  EXPECT_FLOAT_EQ(regular.LineHeight(30), 30.0f);
  // Kerning pulls A and V together; the glyphs of a line come left to right.
  EXPECT_LT(regular.Measure("AV", 40), regular.Measure("A", 40) + regular.Measure("V", 40));
  const vx::ShapedLine& latin = regular.Shape("Hangar");
  ASSERT_EQ(latin.glyphs.size(), 6u);
  EXPECT_FALSE(latin.rtl);
  for (size_t i = 1; i < latin.glyphs.size(); ++i) EXPECT_GT(latin.glyphs[i].x, latin.glyphs[i - 1].x);

  // Arabic: right to left, its letters joined (the same letter takes other forms by position),
  // and a number inside it keeps its digits left to right.
  const vx::ShapedLine& ar = regular.Shape("\u0628\u0628\u0628 12");
  EXPECT_TRUE(ar.rtl);
  ASSERT_GE(ar.glyphs.size(), 5u);
  std::vector<uint32_t> ids;
  for (const vx::ShapedGlyph& g : ar.glyphs) ids.push_back(g.glyph);
  const uint32_t one = regular.Shape("1").glyphs.at(0).glyph, two = regular.Shape("2").glyphs.at(0).glyph;
  EXPECT_EQ(ids[0], one) << "the number stands at the left end";
  EXPECT_EQ(ids[1], two);
  // Visual order: final form at the left, initial at the right; the three differ.
  const size_t n = ids.size();
  EXPECT_NE(ids[n - 1], ids[n - 2]);
  EXPECT_NE(ids[n - 3], ids[n - 2]);

  // A character no face has is reported, and the line still measures.
  vx::UIFont::ClearMissing();
  EXPECT_GT(regular.Measure("A\U0010FFFD", 20), 0.0f);
  EXPECT_EQ(vx::UIFont::MissingGlyphs(), std::vector<char32_t>{0x10FFFD});
  vx::UIFont::ClearMissing();
  // Malformed UTF-8 reads as the replacement character, one per bad byte, never past the end.
  size_t i = 0;
  const std::string bad = "\xC3(\xE2\x82";
  std::vector<char32_t> cps;
  while (i < bad.size()) cps.push_back(vx::UIFont::NextCodepoint(bad, i));
  EXPECT_EQ(cps, (std::vector<char32_t>{0xFFFD, '(', 0xFFFD, 0xFFFD}));

  // Glyph images at the size drawn: twice the size, about twice as tall.
  vx::GlyphImage small, large;
  const vx::ShapedGlyph h = regular.Shape("H").glyphs.at(0);
  ASSERT_TRUE(vx::UIFont::Render(h.face, h.glyph, 20, small));
  const int smallHeight = small.height;
  ASSERT_TRUE(vx::UIFont::Render(h.face, h.glyph, 40, large));
  EXPECT_NEAR(large.height, 2 * smallHeight, 2);
  EXPECT_GT(large.top, 0);
  int covered = 0;
  for (int y = 0; y < large.height; ++y)
    for (int x = 0; x < large.width; ++x) covered += large.pixels[y * large.pitch + x] > 128;
  EXPECT_GT(covered, large.width * large.height / 4);
}

TEST_F(RenderData, BuiltInMeshesAreClosedAndFaceOutwards) {
  // The signed volume of a closed mesh is positive when its triangles face out; an
  // inside-out part would show its back faces (and get culled away).
  for (const std::string& name : vx::meshes::BuiltInNames()) {
    // The volume sum means something only for closed meshes, so these three are left out. A new
    // open mesh among the built-in ones would have to be added here.
    if (name == "mesh/quad" || name == "mesh/ground" || name == "mesh/water") continue;
    auto m = vx::AssetStore::Get().Load<vx::Mesh>(name);
    ASSERT_TRUE(m) << name;
    ASSERT_GT(m->triangleCount(), 0) << name;
    double vol = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const vx::Vec3& a = m->vertices[m->indices[i]].position;
      const vx::Vec3& b = m->vertices[m->indices[i + 1]].position;
      const vx::Vec3& c = m->vertices[m->indices[i + 2]].position;
      // Each triangle and the origin span a tetrahedron with a signed volume. For a = (1,0,0), b =
      // (0,1,0), c = (0,0,1) the result is 1/6; with b and c swapped it is -1/6. Over a closed
      // mesh the parts outside it cancel, wherever the origin lies.
      vol += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    EXPECT_GT(vol, 0) << name;
  }
  EXPECT_EQ(vx::meshes::BuildBuiltIn("mesh/nothing"), nullptr);
}

TEST_F(RenderData, TheGameRegistersItsModelsAndMaterialsBesideTheEnginePrimitives) {
  std::vector<std::string> meshes = vx::meshes::BuiltInNames();
  auto has = [](const std::vector<std::string>& v, const char* n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  };
  for (const char* n : {"mesh/cube", "mesh/sphere", "mesh/torus", "mesh/plane_5_propeller", "mesh/dragon_body",
                        "mesh/pickup_magnet", "mesh/water"})
    EXPECT_TRUE(has(meshes, n)) << n;
  EXPECT_TRUE(std::is_sorted(meshes.begin(), meshes.end()));
  std::vector<std::string> mats = vx::materials::BuiltInNames();
  for (const char* n : {"mat/toon", "mat/spark", "mat/shield_bubble", "mat/magnet_field", "mat/water", "mat/cloud"})
    EXPECT_TRUE(has(mats, n)) << n;
  auto bubble = vx::materials::BuildBuiltIn("mat/shield_bubble");
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->blend, vx::BlendMode::Transparent);
  EXPECT_FALSE(bubble->outline);
  // Each build is a fresh material; a second registration of a path replaces the first.
  EXPECT_NE(vx::materials::BuildBuiltIn("mat/shield_bubble"), bubble);
  vx::materials::Register("mat/test_glow", [](vx::Material& m) { m.rim = 1; });
  vx::materials::Register("mat/test_glow", [](vx::Material& m) { m.rim = 2; });
  EXPECT_EQ(vx::materials::BuildBuiltIn("mat/test_glow")->rim, 2.0f);
  // Read again, because the list above was copied before the two registrations. The path must
  // appear once, not once per call.
  mats = vx::materials::BuiltInNames();
  EXPECT_EQ(std::count(mats.begin(), mats.end(), "mat/test_glow"), 1);
}

TEST_F(RenderData, EffectAndModelTemplatesLoadAndOneShotEffectsEnd) {
  std::vector<vx::GameObject*> fx = vx::Resources::LoadAll("fx");
  // The counts are exact, so adding or removing a template in either folder means changing them
  // here.
  EXPECT_EQ(fx.size(), 13u) << vx::Resources::LastError();
  EXPECT_EQ(vx::Resources::LoadAll("models").size(), 6u) << vx::Resources::LastError();
  // The crash explosion and the bullet impact remove themselves; pickup bursts stop emitting
  // (their owner destroys them); power effects keep going while shown.
  std::map<std::string, vx::Ref<vx::GameObject>> live;
  // Keyed by template name and held as references, so an effect that has destroyed itself reads as
  // false after the five seconds below.
  for (vx::GameObject* t : fx) live[t->name()] = vx::Instantiate(t);
  engine->RunFrames(5 * 60);
  EXPECT_FALSE(live["explosion"]);
  EXPECT_FALSE(live["bullet_impact"]);
  EXPECT_FALSE(live["water_splash"]);
  for (const char* name : {"coin_pickup", "shield_pickup", "nitro_pickup"}) {
    ASSERT_TRUE(live[name]) << name;
    for (auto* ps : live[name]->GetComponentsInChildren<vx::ParticleSystem>()) EXPECT_TRUE(ps->isFinished()) << name;
  }
  for (const char* name : {"shield_bubble", "magnet_field", "nitro_flame", "flybonus_trail"}) {
    ASSERT_TRUE(live[name]) << name;
    // Summed over all systems of the effect: one part may be empty at this moment as long as
    // another still has particles.
    int alive = 0;
    for (auto* ps : live[name]->GetComponentsInChildren<vx::ParticleSystem>()) alive += ps->particleCount();
    EXPECT_GT(alive, 0) << name;
  }
}

TEST_F(RenderData, ReusedPickupEffectStartsEmptyAndPlaysLikeANewOne) {
  vx::GameObject* tpl = vx::Resources::Load("fx/coin_pickup");
  ASSERT_NE(tpl, nullptr) << vx::Resources::LastError();
  const vx::Vec3 at(2, 3, 40);
  vx::GameObject* used = vx::Instantiate(tpl, at, vx::math::Identity());
  // Lets the first copy emit, so that it has particles and elapsed time that must be gone when it
  // is used again.
  engine->RunFrames(6);
  int before = 0;
  for (auto* ps : used->GetComponentsInChildren<vx::ParticleSystem>()) before += ps->particleCount();
  ASSERT_GT(before, 0);
  vx::Destroy(used);
  engine->RunFrame();
  // After a frame the destroyed copy is held as a spare for its template, ready for the next
  // Instantiate.
  ASSERT_EQ(engine->SpareCount(tpl), 1u);

  // The template as it is now, not as the kept copy had it.
  auto* sparks = tpl->transform()->GetChild(0)->gameObject()->GetComponent<vx::ParticleSystem>();
  ASSERT_TRUE(sparks && !sparks->bursts.empty());
  // Edited after the spare was put away, so a reused copy that kept its old settings would emit
  // the old count instead of 5.
  sparks->bursts[0].count = 5;
  // Same frame, name and place: the two seed alike, so their particles must match exactly.
  vx::GameObject* reused = vx::Instantiate(tpl, at, vx::math::Identity());
  ASSERT_EQ(engine->SpareCount(tpl), 0u);
  // The only spare has just been taken, so this one has to be built anew and serves as the model
  // for the comparison.
  vx::GameObject* fresh = vx::Instantiate(tpl, at, vx::math::Identity());
  auto r = reused->GetComponentsInChildren<vx::ParticleSystem>();
  auto f = fresh->GetComponentsInChildren<vx::ParticleSystem>();
  ASSERT_EQ(r.size(), f.size());
  for (size_t i = 0; i < r.size(); ++i) {
    // Checked before any frame runs: the reused systems must already be empty, playing and at time
    // zero.
    EXPECT_EQ(r[i]->particleCount(), 0);
    EXPECT_TRUE(r[i]->isPlaying());
    EXPECT_EQ(r[i]->time(), 0.0f);
    EXPECT_TRUE(r[i]->material && r[i]->material == f[i]->material) << "material copied from the template again";
  }
  engine->RunFrames(3);
  EXPECT_EQ(r[0]->particleCount(), 5);
  for (size_t i = 0; i < r.size(); ++i) {
    ASSERT_EQ(r[i]->particleCount(), f[i]->particleCount());
    for (int k = 0; k < r[i]->particleCount(); ++k) {
      // Compared exactly, without a tolerance: equal seeds and equal steps must give the same
      // floats.
      EXPECT_EQ(r[i]->particles()[k].position, f[i]->particles()[k].position);
      EXPECT_EQ(r[i]->particles()[k].size, f[i]->particles()[k].size);
    }
  }
}

}  // namespace
