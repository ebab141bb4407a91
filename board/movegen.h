// Legal move generation for the side to move, in a fully determined order:
// piece-list order, then a fixed direction order per piece; in check only the
// evasions (checker captures, blocks, king moves).
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/position.h"

namespace board {

// The local buffer every generator fills before handing out a move list.
// Add never writes past the buffer: at capacity further moves are dropped.
struct MoveBuffer {
  uint8_t count = 0;
  Move moves[MoveCapacity];

  void Add(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
    // One whole-record store: field by field, each byte store could alias
    // the count and force it to be reloaded.
    if (count < MoveCapacity) moves[count++] = Move{from, to, captured, promotion, flags};
  }
};

// Computes the check information, generates every legal move and hands out a
// list of exactly `count` moves (nothing, and `list` untouched, when there are
// none). Counts generationCalls and generatedMoveTotal. The caller releases a
// non-empty list with ReleaseMoveList.
void GenerateMoves(Move*& list, uint8_t& count);

// Sub-generators shared with the capture generator; each appends to `out`.
void GenerateKingMoves(MoveBuffer& out, Square k);
void GeneratePawnMoves(MoveBuffer& out, Square s);
void GenerateCheckerCaptures(MoveBuffer& out, const CheckRecord& checker);
void GenerateBlocks(MoveBuffer& out, const CheckRecord& checker);

// Hands the buffer out as a move list (see GenerateMoves) and counts it.
void HandOutMoves(const MoveBuffer& buffer, Move*& list, uint8_t& count);

}  // namespace board
