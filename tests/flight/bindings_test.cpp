// Rebound keys in a scripted run: the new key does the action, the old one nothing, and a key
// already doing another action is refused.
#include "engine/input/bindings.h"
#include "tests/flight/flight_fixture.h"

namespace vxtest {
namespace {

// Fired bullets are children of the plane's m_Player object, so a scan of its direct children
// finds them. Each name comparison adds 0 or 1.
int Bullets(ToonPlane* plane) {
  int n = 0;
  vx::Transform* t = plane->m_Player->transform();
  for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->name() == "Bullet(Clone)";
  return n;
}

TEST_F(FlightFixture, ReboundKeysFlyThePlaneAndTheOldOnesDoNothing) {
  struct Case {
    vx::Action action;
    vx::KeyCode oldKey, newKey;
  };
  const Case cases[] = {
      {vx::Action::Climb, vx::KeyCode::UpArrow, vx::KeyCode::I},
      {vx::Action::Right, vx::KeyCode::RightArrow, vx::KeyCode::L},
      {vx::Action::Left, vx::KeyCode::LeftArrow, vx::KeyCode::J},
      {vx::Action::Fire, vx::KeyCode::Space, vx::KeyCode::F},
  };
  // Every case boots its own scene, so the band, position and bullets left by one action cannot
  // affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(vx::ActionName(c.action));
    Boot();
    StartRun();
    Fly(30);
    vx::KeyBindings b = vx::KeyBindings::Defaults();
    std::string err;
    // Set replaces the action's whole key list, so giving only the new key is what takes the old
    // one away.
    ASSERT_TRUE(b.Set(c.action, {c.newKey}, &err)) << err;
    input->SetBindings(b);
    // What the plane does in 20 frames of a key held: band, sideways drift, bullets.
    auto effect = [&](vx::KeyCode k) {
      const vx::Vec3 before = PlanePos();
      const ToonPlane::FlyArea areaBefore = plane->mFlyArea;
      const int bulletsBefore = Bullets(plane);
      input->script().PressKey(k, 20);
      // Two frames longer than the hold, so the key is up again before the next one is measured.
      Fly(22);
      struct {
        bool climbed;
        float dx;
        int bullets;
      } r{plane->mFlyArea != areaBefore, PlanePos().x - before.x, Bullets(plane) - bulletsBefore};
      return r;
    };
    // The old key goes first: as it should do nothing, the new key still starts from an
    // undisturbed plane.
    auto old = effect(c.oldKey);
    auto now = effect(c.newKey);
    switch (c.action) {
      case vx::Action::Climb:
        EXPECT_FALSE(old.climbed);
        EXPECT_TRUE(now.climbed);
        // After 22 frames the climb is still under way; Flying_High comes only when the upper
        // bound is reached.
        EXPECT_EQ(plane->mFlyArea, ToonPlane::Fly_Up_To_UpperLimit);
        break;
      case vx::Action::Right:
      case vx::Action::Left: {
        const float sign = c.action == vx::Action::Right ? 1.0f : -1.0f;
        EXPECT_NEAR(old.dx, 0.0f, 0.05f);
        EXPECT_GT(std::fabs(now.dx), 0.5f);
        EXPECT_GT(now.dx * sign, 0.0f) << "steered the wrong way";
        break;
      }
      case vx::Action::Fire:
        EXPECT_EQ(old.bullets, 0);
        // A hold of 20 frames gives exactly one bullet, although it lasts about as long as the
        // gun's pause between shots.
        EXPECT_EQ(now.bullets, 1);
        break;
      default: break;
    }
    // Called by hand because the next case boots again. The test framework calls it once more at
    // the end, when the engine is already gone.
    TearDown();
  }
}

TEST(KeyBindings, ConflictsAndReservedKeysAreRefusedWithAMessage) {
  struct Case {
    vx::Action action;
    std::vector<vx::KeyCode> keys;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {vx::Action::Fire, {vx::KeyCode::UpArrow}, "UpArrow already does climb"},
      {vx::Action::Climb, {vx::KeyCode::I, vx::KeyCode::A}, "A already does left"},
      {vx::Action::Fire, {vx::KeyCode::Escape}, "Escape is the back key"},
      {vx::Action::Pause, {vx::KeyCode::F11}, "F11 toggles fullscreen"},
      {vx::Action::Dive, {vx::KeyCode::K, vx::KeyCode::K}, "K is given twice"},
      {vx::Action::Dive, {}, "one or two keys"},
      {vx::Action::Dive, {vx::KeyCode::K, vx::KeyCode::L, vx::KeyCode::M}, "one or two keys"},
  };
  for (const Case& c : cases) {
    vx::KeyBindings b = vx::KeyBindings::Defaults();
    std::string err;
    EXPECT_FALSE(b.Set(c.action, c.keys, &err)) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(b, vx::KeyBindings::Defaults()) << "a refused binding changed something";
  }
  // Moving a key: free it first, then give it.
  vx::KeyBindings b = vx::KeyBindings::Defaults();
  std::string err;
  // Climb has W as a second key by default. Naming only UpArrow releases it; without this step the
  // next call would be refused as a conflict.
  ASSERT_TRUE(b.Set(vx::Action::Climb, {vx::KeyCode::UpArrow}, &err)) << err;
  ASSERT_TRUE(b.Set(vx::Action::Fire, {vx::KeyCode::W}, &err)) << err;
  EXPECT_EQ(b.ActionOf(vx::KeyCode::W), vx::Action::Fire);
  EXPECT_EQ(b.Text(vx::Action::Fire), "W");
  EXPECT_FALSE(b.SetFromText(vx::Action::Fire, "Spacebar", &err));
  EXPECT_NE(err.find("'Spacebar' is not a key name"), std::string::npos) << err;
}

}  // namespace
}  // namespace vxtest
