// Legal move generation for the side to move, in a fully determined order:
// piece-list order, then a fixed direction order per piece; in check only the
// evasions (checker captures, blocks, king moves).
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/move_writer.h"
#include "board/position.h"

namespace board {

// Computes the check information, generates every legal move and hands out a
// list of exactly `count` moves (nothing, and `list` untouched, when there are
// none). Counts generationCalls and generatedMoveTotal. The caller releases a
// non-empty list with ReleaseMoveList.
void GenerateMoves(Move*& list, uint8_t& count);

// Every evasion when the side to move is in check (check information
// current), in generation order; shared by GenerateMoves and GenerateCaptures.
void GenerateEvasions(MoveWriter& out);

// True when the side to move has no legal move: mate when in check,
// stalemate otherwise. Computes the check information first (it stays
// current afterwards, as the capture generator expects) and runs the
// generator's parts until the first legal move. More checkers than a legal
// game allows answer false (the generators report that position as an
// error).
bool HasNoLegalMove();

// The same, except that in check (one or two checkers) it answers false
// after the check information, without looking for an evasion: for a caller
// that generates the evasions next and reads the answer from their count.
bool HasNoLegalMoveOutOfCheck();

}  // namespace board
