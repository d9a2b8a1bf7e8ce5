// The records every run of the game starts with.
#pragma once

namespace volarix {

// Creates the player record (which loads and commits the save store) and the launch
// counter's object. Calling it again, or creating either elsewhere too, counts no second
// launch: the record exists once per process and the counter counts once per process.
void CreatePlayerRecordAndLaunchCounter();

}  // namespace volarix
