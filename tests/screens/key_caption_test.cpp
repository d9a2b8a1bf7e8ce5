// Captions that name the player's keys: the default keys give the tutorial's own words, a
// rebound action its new key.
#include <gtest/gtest.h>

#include "game/screens/KeyCaption.h"

namespace {

using volarix::KeyCaption;

// One table holds default and rebound keys, so the same format string is checked with both:
// {climb} gives "Up" by default and "I" once rebound.
TEST(KeyCaption, NamesTheFirstBoundKeyOfEachAction) {
  vx::KeyBindings rebound = vx::KeyBindings::Defaults();
  std::string err;
  ASSERT_TRUE(rebound.Set(vx::Action::Climb, {vx::KeyCode::I, vx::KeyCode::W}, &err)) << err;
  // Right keeps its default, so one caption mixes a rebound key with a default one: "Left Shift /
  // Right".
  ASSERT_TRUE(rebound.Set(vx::Action::Left, {vx::KeyCode::LeftShift}, &err)) << err;
  struct Case {
    const char* format;
    // A reference, so rebound has to outlive the table.
    const vx::KeyBindings& keys;
    const char* text;
  } cases[] = {
      {"Swipe up (or press {climb}) to climb over the wall", vx::KeyBindings::Defaults(),
       "Swipe up (or press Up) to climb over the wall"},
      {"Swipe down (or press {dive}) to dive under the wall", vx::KeyBindings::Defaults(),
       "Swipe down (or press Down) to dive under the wall"},
      {"Tilt (or press {left} / {right}) to steer through the gap", vx::KeyBindings::Defaults(),
       "Tilt (or press Left / Right) to steer through the gap"},
      {"Swipe up (or press {climb}) to climb over the wall", rebound, "Swipe up (or press I) to climb over the wall"},
      {"Tilt (or press {left} / {right}) to steer through the gap", rebound,
       "Tilt (or press Left Shift / Right) to steer through the gap"},
      {"{fire} fires, {bogus} and {unclosed", vx::KeyBindings::Defaults(), "Space fires, {bogus} and {unclosed"},
  };
  // In the last row only {fire} is replaced; the unknown {bogus} and the unclosed brace must come
  // through unchanged.
  for (const Case& c : cases) EXPECT_EQ(KeyCaption::Fill(c.format, c.keys), c.text);
}

// The desktop profile has no swipes or tilting: a caption with desktop words uses them there,
// and the phone keeps its own; a caption without desktop words says the same on both.
TEST(KeyCaption, TheDesktopProfileGetsItsOwnWords) {
  KeyCaption both, phoneOnly;
  both.format = "Swipe up (or press {climb}) to climb over the wall";
  both.desktopFormat = "Press {climb} to climb over the wall";
  phoneOnly.format = "Collect the gold coins";
  EXPECT_EQ(both.FormatFor(true), both.format);
  EXPECT_EQ(both.FormatFor(false), both.desktopFormat);
  EXPECT_EQ(phoneOnly.FormatFor(true), phoneOnly.format);
  EXPECT_EQ(phoneOnly.FormatFor(false), phoneOnly.format);
}

}  // namespace
