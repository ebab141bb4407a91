// The UCI protocol: the engine's second protocol beside xboard, on the same
// board, search, evaluation and table. A first command `uci`, or the `-uci`
// switch, chooses it for the rest of the process; from then on only UCI
// lines are printed (the engine's other text is held back at the print
// layer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// The position command that set the board: its base ("startpos", or "fen"
// and the FEN) and its moves. A search leaves the board as it found it, so
// while the record is valid the board is that position.
struct UciPlacedPosition {
  bool valid = false;
  std::string base;
  std::vector<std::string> moves;
};

// The options the interface can set, and the state of the UCI session, with
// the values of a fresh process.
struct UciState {
  int32_t hashMegabytes = 16;   // the Hash option
  int32_t moveOverheadMs = 50;  // the Move Overhead option
  // The engine units of a pawn in this game's settings (the survey may
  // double the setting later): the unit of the centipawn scores.
  int32_t pawnUnits = 80;
  // A search ran to its end without stop where the interface waits for the
  // move until it says stop (go infinite, go alone): the move it owes.
  bool bestMoveOwed = false;
  char owedMove[6] = {};
  bool stopHeard = false;  // the search was ended by stop
  bool goWaiting = false;  // a look through the waiting lines met a go first
  UciPlacedPosition placed;
  // The side the last search of this game was for (2: none yet).
  uint8_t lastSearchSide = 2;
};

extern UciState uciState;

// The option's range: at least a table of 2^15 slots, and the size at which
// the largest table the engine builds (2^27 slots of 17 bytes) fits.
constexpr int32_t MinHashMegabytes = 1;
constexpr int32_t MaxHashMegabytes = 2176;
constexpr int32_t MaxMoveOverheadMs = 5000;

// The table width (2^bits slots) of the largest table that fits in
// `megabytes`, within the table's range.
int HashMegabytesBits(int32_t megabytes);

// The UCI command loop: reads lines until quit or the end of input (then it
// returns, and a move still owed is not sent: the interface is gone). `firstLine`, when not null, is a line already read (the `uci`
// that chose the protocol) and is handled first.
void runUciLoop(const char* firstLine);

}  // namespace shell
