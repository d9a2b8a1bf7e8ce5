// The flight's tuning numbers, in one block: what the player record's difficulty steps and the
// plane's flight model add up to. Changing one changes every seeded run.
#pragma once

namespace volarix::tuning {

// Every tenth 50-unit mark (PlayerData::Crossed50Meters) the regular speed rises by a step, as
// long as it is below the cap; so a plane starting at 24 reaches 36 after six steps.
inline constexpr float kRegularSpeedStep = 2;
inline constexpr float kRegularSpeedCap = 36;
// The sideways rate is the regular speed plus this (units per second at full tilt or key).
inline constexpr float kSidewaysOverRegularSpeed = 100;
// The plane's forward speed rises by this much per second of game time (up to its cap).
inline constexpr float kForwardSpeedGain = 0.1f;

}  // namespace volarix::tuning
