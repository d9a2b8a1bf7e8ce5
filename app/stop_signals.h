// Ctrl-C, SIGTERM and SIGHUP. The first signal asks the loop to stop at the end of the frame, which
// ends the game cleanly (every pending value committed). A frame that has not come back
// `graceSeconds` after it, or a second signal, ends the process at once, after a
// best-effort commit of the save store.
//
//   InstallStopSignals(2.0);
//   while (!StopRequested()) engine.RunFrame();
//   FinishStopSignals();   // the clean way out is under way: no more waiting
#pragma once

void InstallStopSignals(double graceSeconds);
bool StopRequested();
void FinishStopSignals();
