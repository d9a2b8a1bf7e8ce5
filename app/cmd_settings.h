// `volarix settings ...`: list, read, change or reset the player's settings from the command
// line (the same values the settings window changes, kept in the save store).
#pragma once

// argv holds what follows "settings". Returns the process exit code.
int RunSettingsCommand(int argc, char** argv);
