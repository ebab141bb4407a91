// Developer helpers shared by the tools and the tests: preparing the engine's
// tables quietly with fixed keys, setting up a position from a FEN string
// through the engine's own ClearBoard and PutPiece, and coordinate move text.
#pragma once

#include <string>

#include "board/position.h"
#include "shell/bench.h"

namespace devtools {

// The bench's fixed key seed, with which the tests and the benchmarks run
// too, so that their node counts can be compared.
inline constexpr long FixedKeySeed = shell::FixedKeySeed;

// Runs the table-building steps of a new game without the settings file and
// without output: keys from `seed`, cleared board, move tables, piece letters,
// piece values, counters, and (when `withTable`) an empty transposition table
// of 2^tableBits slots. Leaves the start position set up.
void PrepareEngine(long seed = FixedKeySeed, bool withTable = false, int tableBits = 16);

// Sets up a FEN position (board, side to move, castling rights, en-passant
// square; the clocks are checked but not kept). Castling rights are granted as
// the FEN gives them. Returns false and explains in `error` when the FEN is
// malformed; the board is then left cleared.
bool SetupFen(const std::string& fen, std::string* error = nullptr);

// "e2e4", "e7e8q", castling as the king's move.
std::string CoordinateText(const board::Move& move);

// The legal move of the current position with this coordinate text; a move
// with from-square 0 when there is none.
board::Move FindLegalMove(const std::string& coordinates);

}  // namespace devtools
