// Captions on the HUD for the sounds that tell something, only with the setting on.
#include "engine/settings/settings.h"
#include "game/screens/Captions.h"
#include "tests/flight/flight_fixture.h"

namespace vxtest {
namespace {

TEST_F(FlightFixture, CaptionsSayWhenAPowerRunsOutAndWhenThePlaneCrashes) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "captions on" : "captions off");
    vx::Settings::Current().captions = on;
    Boot();
    StartRun();
    vx::GameObject* go = vx::GameObject::Create("CaptionLabel");
    auto* label = go->AddComponent<vx::UILabel>();
    auto* captions = vx::GameObject::Create("Captions")->AddComponent<volarix::Captions>();
    captions->label = label;
    Fly(2);
    EXPECT_FALSE(go->activeSelf());
    // A shield with 12 left: nothing yet; at 10 the caption, once.
    pd->playerPower = PlayerData::Power_Shield;
    pd->powerRemainingTimer = 12;
    Fly(1);
    EXPECT_FALSE(go->activeSelf());
    pd->powerRemainingTimer = 9.5f;
    Fly(1);
    EXPECT_EQ(go->activeSelf(), on);
    if (on) {
      EXPECT_EQ(label->text(), "[Shield running out]");
    }
    engine->RunFor(3.0f);
    EXPECT_FALSE(go->activeSelf()) << "a caption stays a few seconds";
    pd->playerPower = PlayerData::Power_None;
    pd->powerRemainingTimer = 0;
    Fly(1);
    Touch("Collider2");
    Fly(2);
    EXPECT_EQ(go->activeSelf(), on);
    if (on) {
      EXPECT_EQ(label->text(), "[Crash]");
    }
    TearDown();
  }
  vx::Settings::Current().captions = false;
}

}  // namespace
}  // namespace vxtest
