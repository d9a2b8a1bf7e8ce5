// `volarix save ...`: look at or erase the save store from the command line.
#pragma once

// argv holds what follows "save". Returns the process exit code.
int RunSaveCommand(int argc, char** argv);
