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

// Sub-generators shared with the capture generator; each appends to `out`.
void GenerateKingMoves(MoveWriter& out, Square k);
void GeneratePawnMoves(MoveWriter& out, Square s);
void GenerateCheckerCaptures(MoveWriter& out, const CheckRecord& checker);
void GenerateBlocks(MoveWriter& out, const CheckRecord& checker);

// Every evasion when the side to move is in check (check information
// current), in generation order; shared by GenerateMoves and GenerateCaptures.
void GenerateEvasions(MoveWriter& out);

}  // namespace board
