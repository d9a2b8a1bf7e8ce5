// Game controllers through SDL's controller database, driven by SDL's virtual joystick: the
// mapping we add decides which physical button is which; hot-plug opens and closes them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/bindings.h"
#include "engine/input/input_module.h"

namespace {

using namespace vx;

// Physical buttons of the pad we attach: 0..5; its mapping (below) makes button 3 the A button,
// 0 the B button, 1 Start and 2 D-pad up, so a plain index-to-button guess would fail.
constexpr int kButtons = 6, kAxes = 2;

struct ControllerFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  InputModule* in = nullptr;
  int device = -1;
  SDL_Joystick* pad = nullptr;  // our handle to the virtual device, to set its state

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    engine = std::make_unique<Engine>(EngineConfig{});
    in = InstallInput(*engine);
  }
  void TearDown() override {
    if (pad) SDL_JoystickClose(pad);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    Pump();
    engine.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  }
  // SDL's queue into the input module, as the window's pump does, then one frame.
  void Pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      PlatformEvent pe{&e};
      if (in) in->OnPlatformEvent(pe);
    }
    if (engine) engine->RunFrame();
  }
  void Attach() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kAxes;
    desc.nbuttons = kButtons;
    desc.vendor_id = 0x1209;  // a test id, not a real pad's
    desc.product_id = 0x7e57;
    desc.name = "Volarix Test Pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    const std::string mapping =
        std::string(guid) +
        ",Volarix Test Pad,a:b3,b:b0,start:b1,dpup:b2,dpdown:b4,dpleft:b5,leftx:a0,lefty:a1,platform:Linux,";
    std::string err;
    // SDL maps a virtual pad by itself; ours replaces that mapping. A database line names its
    // platform (SDL skips lines without one).
    ASSERT_GE(in->AddControllerMappings(mapping + "\n", &err), 0) << err;
    pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    Pump();
  }
  void Button(int b, bool down) {
    SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
    Pump();
  }
  void Axis(int a, float v) {
    SDL_JoystickSetVirtualAxis(pad, a, static_cast<Sint16>(v * 32767));
    Pump();
  }
};

TEST_F(ControllerFixture, TheDatabaseMappingDecidesWhatEachButtonDoes) {
  Attach();
  ASSERT_EQ(in->ControllerNames(), std::vector<std::string>{"Volarix Test Pad"});
  struct Case {
    int button;
    Action action;  // Count: the back key (Escape)
  };
  const Case cases[] = {{3, Action::Fire}, {1, Action::Pause}, {2, Action::Climb},
                        {4, Action::Dive}, {5, Action::Left},  {0, Action::Count}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Button(c.button, true);
    if (c.action == Action::Count) {
      EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    } else {
      EXPECT_TRUE(Input::GetActionDown(c.action));
      for (int a = 0; a < kActionCount; ++a) {
        if (a != static_cast<int>(c.action)) {
          EXPECT_FALSE(Input::GetAction(static_cast<Action>(a))) << a;
        }
      }
    }
    Button(c.button, false);
    EXPECT_FALSE(Input::anyKey());
  }
  // A rebound action: the button stands for its new key.
  KeyBindings b = KeyBindings::Defaults();
  std::string err;
  ASSERT_TRUE(b.Set(Action::Fire, {KeyCode::F}, &err)) << err;
  in->SetBindings(b);
  Button(3, true);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
  EXPECT_TRUE(Input::GetActionDown(Action::Fire));
  Button(3, false);
}

TEST_F(ControllerFixture, TheStickSteersAndChangesBand) {
  Attach();
  Axis(0, 0.8f);
  EXPECT_GT(Input::GetAxisRaw("Horizontal"), 0.7f);
  Axis(0, 0);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  // Up past the threshold climbs once, held; back to the middle lets go; down dives.
  Axis(1, -0.9f);  // SDL's y grows downwards
  EXPECT_TRUE(Input::GetActionDown(Action::Climb));
  Axis(1, -0.5f);  // still past the let-go threshold: held, no new press
  EXPECT_TRUE(Input::GetAction(Action::Climb));
  EXPECT_FALSE(Input::GetActionDown(Action::Climb));
  Axis(1, 0);
  EXPECT_FALSE(Input::GetAction(Action::Climb));
  Axis(1, 0.9f);
  EXPECT_TRUE(Input::GetActionDown(Action::Dive));
  Axis(1, 0);
}

TEST_F(ControllerFixture, HotPlugOpensAndClosesAndLetsGo) {
  EXPECT_TRUE(in->ControllerNames().empty());
  Attach();
  EXPECT_EQ(in->ControllerNames().size(), 1u);
  Button(3, true);
  EXPECT_TRUE(Input::GetAction(Action::Fire));
  Axis(1, -0.9f);
  EXPECT_TRUE(Input::GetAction(Action::Climb));
  SDL_JoystickClose(pad);
  pad = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  device = -1;
  Pump();
  EXPECT_TRUE(in->ControllerNames().empty());
  EXPECT_FALSE(Input::GetAction(Action::Climb)) << "a pulled controller's stick lets go";
  // Rumble with no controller left does nothing.
  in->Rumble(1.0f, 100);
}

}  // namespace
