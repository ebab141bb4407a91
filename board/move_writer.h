// Writing the moves of one generation: a move record stored as one word,
// the writer that appends them to a generation's room, and the hand-out of
// the room as a move list (filled in place when a released block waits).
#pragma once

#include <cstdint>

#include "board/bits.h"
#include "board/move_lists.h"
#include "board/position.h"

namespace board {

// A move record as one 64-bit word in the record's memory layout (see
// MoveWord; the padding byte after the flags is written as 0), so that a
// generator stores a move with a single write instead of one per field.
inline uint64_t PackMove(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
  return uint64_t{from} | uint64_t{to} << 16 | uint64_t{captured} << 32 | uint64_t{promotion} << 40 |
         uint64_t{flags} << 48;
}

// Appends moves to a generation's room of MoveCapacity records through a
// write position held in a register; it never writes past the room: once
// the room is full, further moves are dropped.
struct MoveWriter {
  Move* next;
  Move* const end;

  explicit MoveWriter(Move* room) : next(room), end(room + MoveCapacity) {}
  void Add(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
    if (next < end) {
      StoreMoveWord(*next, PackMove(from, to, captured, promotion, flags));
      ++next;
    }
  }
  void Promotions(Square from, Square to, PieceCode captured, uint8_t colour) {
    const uint8_t flags = captured != Empty ? Promotion | Capture : Promotion;
    Add(from, to, captured, static_cast<PieceCode>(Queen | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Knight | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Rook | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Bishop | colour), flags);
  }
};

// Runs fill(writer) on a generation's room and hands the moves out as a move
// list (see GenerateMoves), counting the call and its moves. The room is a
// released block waiting for reuse when there is one, so that the list needs
// no copy; otherwise `scratch`, copied into a new block. Not re-entered: fill
// never starts another generation.
template <typename Fill>
inline void GenerateList(Move*& list, uint8_t& count, Move (&scratch)[MoveCapacity], Fill&& fill) {
  Move* const block = TakeWaitingMoveBlock();
  Move* const room = block != nullptr ? block : scratch;
  MoveWriter out(room);
  fill(out);
  const uint8_t n = static_cast<uint8_t>(out.next - room);
  count = n;
  ++generationCalls;
  generatedMoveTotal += n;
  if (n == 0) {
    if (block != nullptr) ReturnMoveBlock(block);
    return;
  }
  list = block != nullptr ? HandOutMoveBlock(block, n) : AllocateMoveList(scratch, n);
}

}  // namespace board
