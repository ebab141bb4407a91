// Setting up a position from a FEN record (the protocol's setboard).
#pragma once

#include "shell/startup.h"  // setboardEnabled, set from the command line

namespace shell {

// Sets up the position `fen` describes (placement, side to move, castling
// rights, en-passant square, the two move counters; the fields after the
// placement may be left out) as edit does. A record that cannot be read, or
// a position no game can be in, is refused with "tellusererror Illegal
// position" and leaves the position as it was. Returns whether it was set.
bool setBoardFromFen(const char* fen);

// The placement of setBoardFromFen without its answers and its game set-up:
// the position `fen` describes, with the same refusal rules (a record that
// cannot be read, not exactly one king a side, the side not to move in
// check). On refusal the position stays as it was and false is returned;
// nothing is printed.
bool PlaceFenPosition(const char* fen);

}  // namespace shell
