/*
 * Checks how input events turn into the state a game reads, one frame at a time. Events come from
 * a script, from a queue filled between frames or from SDL, and the module applies them when the
 * engine runs a frame. The tests therefore add events first, run a frame and only then read keys,
 * pointer, touches, axes and tilt through the static Input calls. The last parts cover saving a
 * session and replaying it with identical results, refusing faulty scripts, and translating SDL's
 * events.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"

namespace {

using namespace vx;

// Holds one engine with its input module. Make may be called again within a test to change the
// device profile, after which the old module and objects of the old engine must not be used.
struct InputFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  InputModule* in = nullptr;
  void Make(DeviceProfile profile) {
    // Destroys the old engine before the new one is built. Assigning the new one directly would
    // construct it while the old one was still alive.
    engine.reset();
    EngineConfig cfg;
    cfg.profile = profile;
    // The expected positions depend on this size: a finger at 0.25 of the width is at x 250, and a
    // mouse 100 from the top is at y 500.
    cfg.screenWidth = 1000;
    cfg.screenHeight = 600;
    engine = std::make_unique<Engine>(cfg);
    in = InstallInput(*engine);
  }
  void SetUp() override { Make(DeviceProfile::Desktop); }
  void TearDown() override { engine.reset(); }
};

TEST_F(InputFixture, KeysGoDownHoldAndGoUpOnTheirFrames) {
  in->script().PressKey(KeyCode::Escape, 2);
  struct Frame {
    bool down, held, up;
  };
  // One row per frame. A press of two frames is down on the first, held on both, and up on the
  // third, where it no longer counts as held.
  const Frame expected[] = {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
  for (const Frame& f : expected) {
    engine->RunFrame();
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.down);
    EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.held);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.up);
  }
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftAlt));
}

TEST_F(InputFixture, FirstTouchDrivesThePointerAndLaterTouchesDoNot) {
  // Three steps over a distance of 300 move the finger 100 per frame: y is 100, 200, 300 and then
  // 400, where it lifts on the fourth frame.
  in->script().Swipe(Vec2(100, 100), Vec2(100, 400), 3, /*touch=*/true);
  InputEvent second;
  second.type = InputEvent::Type::TouchBegin;
  second.button = 7;
  second.x = 900;
  second.y = 50;
  // The delay of 1 puts this touch in the second frame, when the first finger is already down and
  // owns the pointer.
  in->script().Add(second, 1);

  engine->RunFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(100, 100, 0));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  engine->RunFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(100, 200, 0));
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).position, Vec2(900, 50));
  // Frames three and four. The ended touch can still be read on the frame it lifts and leaves the
  // list on the next one.
  engine->RunFrames(2);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(100, 400, 0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  engine->RunFrame();
  EXPECT_EQ(Input::touchCount(), 1);  // the second finger stays down
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: an empty touch
}

TEST_F(InputFixture, NamedAxes) {
  in->script().HoldKey(KeyCode::RightArrow);
  engine->RunFrame();
  // The axis moves 3 units per second, so one frame of 1/60 s gives 0.05 and full deflection takes
  // 20 frames. The raw axis jumps to 1 at once.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3 / 60.0f, 1e-5f);  // eases in
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  engine->RunFrames(30);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
  // Turning round starts from the middle.
  in->script().ReleaseKey(KeyCode::RightArrow);
  in->script().HoldKey(KeyCode::A);
  engine->RunFrame();
  // The axis stood at 1. The opposite key first drops it to 0 and then takes one step, giving
  // -0.05 and not 0.95.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3 / 60.0f, 1e-5f);
  in->script().ReleaseKey(KeyCode::A);
  engine->RunFrames(30);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);

  // A stick past its dead zone wins over idle keys.
  in->script().SetStick(Vec2(-0.7f, 0.5f));
  // The stick's value comes through at once and unscaled, without the easing that keys get.
  engine->RunFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.7f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);

  // Sets a known starting place, so that the next move has an exact distance of 30 right and 20
  // down.
  in->script().MoveMouse(Vec2(500, 300));
  engine->RunFrame();
  in->script().MoveMouse(Vec2(530, 280));
  in->script().Scroll(2);
  engine->RunFrame();
  // Mouse axes give a tenth of the distance in pixels: 30 becomes 3 and -20 becomes -2. The wheel
  // is scaled alike, from 2 to 0.2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  // Movement and scrolling last for one frame only; with no new event they read 0 again.
  engine->RunFrame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
  // An axis name that is not known reads as 0.
  EXPECT_EQ(Input::GetAxis("Fire9"), 0);
}

TEST_F(InputFixture, PhoneTiltFromKeysEasesInAndOut) {
  Make(DeviceProfile::Phone);
  engine->RunFrame();
  // At rest the phone reports one g straight along negative z.
  EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));
  in->script().HoldKey(KeyCode::RightArrow);
  std::vector<float> xs;
  for (int i = 0; i < 60; ++i) {
    engine->RunFrame();
    xs.push_back(Input::acceleration().x);
  }
  const float max = in->maxEmulatedTilt;
  EXPECT_GT(xs[0], 0);
  EXPECT_LT(xs[0], 0.1f * max);  // no jump
  std::vector<float> steps;
  // The tilt may never step back on its way up. The differences between frames then show the shape
  // of the curve: small at first, larger by the fifth, small again near the end.
  for (size_t i = 1; i < xs.size(); ++i) {
    EXPECT_GE(xs[i], xs[i - 1]);
    steps.push_back(xs[i] - xs[i - 1]);
  }
  EXPECT_GT(steps[4], steps[0]);   // speeds up...
  EXPECT_LT(steps[40], steps[8]);  // ...and settles
  EXPECT_NEAR(xs.back(), max, 0.02f);
  Vec3 a = Input::acceleration();
  // As x grows, the other components have to shrink, so the vector keeps the length of plain
  // gravity.
  EXPECT_NEAR(glm::length(a), 1, 1e-5f);  // still one g in all

  in->script().ReleaseKey(KeyCode::RightArrow);
  engine->RunFrame();
  EXPECT_GT(Input::acceleration().x, 0.9f * max);  // eases back, no drop
  engine->RunFrames(90);
  EXPECT_NEAR(Input::acceleration().x, 0, 1e-3f);

  // The pointer's place across the screen steers once the player moves it.
  in->script().MoveMouse(Vec2(500, 300));
  in->script().MoveMouse(Vec2(1000, 300), 1);
  engine->RunFrames(90);
  EXPECT_NEAR(Input::acceleration().x, max, 0.01f);

  // A real sensor takes over.
  in->script().SetAcceleration(Vec3(-0.25f, 0.1f, -0.9f));
  // The reading is passed on unchanged, although its length is about 0.94 and not 1, and it wins
  // over the pointer still resting at the edge.
  engine->RunFrame();
  EXPECT_EQ(Input::acceleration(), Vec3(-0.25f, 0.1f, -0.9f));
  EXPECT_TRUE(in->hasAccelerometer());
}

TEST_F(InputFixture, DesktopHasNoEmulatedTilt) {
  // A held arrow key tilts the phone profile, but on the desktop gravity stays where it was.
  in->script().HoldKey(KeyCode::LeftArrow);
  engine->RunFrames(30);
  EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));
}

// Samples everything the game can read, once per frame.
class InputProbe : public Component {
 public:
  // One line of text per frame, so two sessions can be compared as whole lists.
  std::vector<std::string> lines;
  void Update() override {
    char buf[256];
    Vec3 m = Input::mousePosition(), a = Input::acceleration();
    // Nine significant digits are enough to tell any two floats apart, so equal lines mean equal
    // values and not just close ones.
    std::snprintf(buf, sizeof buf, "%d%d%d %d%d %.9g %.9g %.9g %.9g %.9g %d %.9g %.9g",
                  Input::GetKeyDown(KeyCode::Space), Input::GetKey(KeyCode::RightArrow),
                  Input::GetKeyUp(KeyCode::Escape), Input::GetMouseButtonDown(0), Input::GetMouseButton(0), m.x, m.y,
                  a.x, a.y, a.z, Input::touchCount(), Input::GetAxis("Horizontal"),
                  Input::GetAxis("Mouse ScrollWheel"));
    lines.push_back(buf);
  }
};

TEST_F(InputFixture, RecordedSessionReplaysIdentically) {
  Make(DeviceProfile::Phone);
  GameObject* go = GameObject::Create("probe");
  auto* probe = go->AddComponent<InputProbe>();
  // Recording starts before the first event is added, so the saved file holds the whole session.
  in->StartRecording();
  // A session: steering, a swipe with the finger, a shot, a scroll, a sensor reading, and
  // events arriving from a device back end between frames.
  in->script().PressKey(KeyCode::RightArrow, 20, 2);
  in->script().Swipe(Vec2(333.3f, 120.7f), Vec2(333.3f, 480.1f), 6, true, 5);
  in->script().PressKey(KeyCode::Space, 1, 12);
  in->script().Scroll(-1.5f, 14);
  // A value with many digits, which the saved text has to keep exactly for the replay to match.
  in->script().SetAcceleration(Vec3(0.123456789f, -0.2f, -0.97f), 30);
  for (int i = 0; i < 40; ++i) {
    // Press and release are queued together before the 26th frame, so both fall into one frame.
    // The probe's Escape column shows whether the release is kept on that frame.
    if (i == 25) {
      InputEvent e;
      e.type = InputEvent::Type::KeyDown;
      e.key = KeyCode::Escape;
      in->Queue(e);
      e.type = InputEvent::Type::KeyUp;
      in->Queue(e);
    }
    engine->RunFrame();
  }
  in->StopRecording();
  std::string path = ::testing::TempDir() + "/vx_input_replay.txt";
  std::string err;
  ASSERT_TRUE(in->SaveRecording(path, &err)) << err;
  // Copied now, because the next Make destroys the engine together with the probe.
  std::vector<std::string> live = probe->lines;

  Make(DeviceProfile::Desktop);  // the script's own profile line switches it back to phone
  GameObject* go2 = GameObject::Create("probe");
  auto* replay = go2->AddComponent<InputProbe>();
  ASSERT_TRUE(in->LoadScript(path, &err)) << err;
  EXPECT_EQ(in->profile(), DeviceProfile::Phone);
  // The same number of frames as were recorded, which also uses up the script, so playing() is
  // false afterwards.
  engine->RunFrames(40);
  EXPECT_EQ(replay->lines, live);
  EXPECT_FALSE(in->playing());
  std::remove(path.c_str());
}

TEST_F(InputFixture, BadScriptsAreRefusedWholeWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0 key_down Space\n1 key_down Banana\n", "line 2: unknown key 'Banana'"},
      {"x key_down Space\n", "line 1: expected a frame number, got 'x'"},
      {"3 pointer 1\n", "line 1: expected two numbers"},
      {"3 button_down 5\n", "line 1: expected a button 0, 1 or 2"},
      {"# ok\n\n4 wobble\n", "line 3: unknown event 'wobble'"},
      {"4 scroll 1 2 3\n", "line 1: unexpected '3'"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(in->LoadScriptText(c.text, &err));
    EXPECT_EQ(err, c.error);
    EXPECT_FALSE(in->playing()) << c.text;
  }
  std::string err;
  EXPECT_FALSE(in->LoadScript("/nonexistent/input.txt", &err));
  EXPECT_NE(err.find("cannot read"), std::string::npos);
}

TEST_F(InputFixture, SdlEventsBecomeInput) {
  // As the window's pump delivers them.
  auto Feed = [&](const SDL_Event& e) { in->OnPlatformEvent(vx::PlatformEvent{&e}); };
  // Only the key code is filled in and the scan code stays zero, so the translation has to go by
  // the key code.
  auto key = [&](Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    Feed(e);
  };
  key(SDL_KEYDOWN, SDLK_AC_BACK);  // a phone's back key is Escape
  key(SDL_KEYDOWN, SDLK_LALT);
  SDL_Event rep{};
  rep.type = SDL_KEYDOWN;
  rep.key.keysym.sym = SDLK_LCTRL;
  rep.key.repeat = 1;  // auto-repeat is not a press
  Feed(rep);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 200;
  motion.motion.y = 100;  // from the top
  Feed(motion);
  SDL_Event fake = motion;
  fake.motion.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: the finger counts, not this
  fake.motion.x = 1;
  Feed(fake);

  // SDL gives finger positions as fractions of the window with y downwards: 0.25 of 1000 is 250,
  // and 0.75 from the top of 600 leaves 150 from the bottom.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 123456789;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  Feed(finger);

  engine->RunFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftAlt));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(250, 150));  // y up, in pixels
  EXPECT_TRUE(Input::GetMouseButtonDown(0));               // the finger presses the pointer
  EXPECT_EQ(Input::mousePosition(), Vec3(250, 150, 0));

  // The same event with only its type changed, so the finger's id matches the touch that is down.
  finger.type = SDL_FINGERUP;
  Feed(finger);
  engine->RunFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Once the finger is up, the mouse moves the pointer again.
  Feed(motion);
  engine->RunFrame();
  EXPECT_EQ(Input::mousePosition(), Vec3(200, 500, 0));  // 600 high, 100 from the top
}

}  // namespace
