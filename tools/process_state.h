// Puts the process-wide engine state back to the values a fresh process
// starts with, so that tests and fuzz inputs each begin from the same state.
#pragma once

namespace devtools {

// Shell flags and per-game values (the refusal of a set-up position included),
// what the command line asks for, the UCI options and the print layer's
// protocol (xboard's, all text shown), the settings' built-in values, the
// evaluation's phase, survey and bonus flags, the fixed square-table data,
// the search driver's limits and flags, the search counters and history, and
// the capture bias. The board and the tables built by initialisation (the
// transposition table among them) are left as they are.
void ResetProcessState();

}  // namespace devtools
