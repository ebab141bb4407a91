// Legal move generation for the side to move, in a fully determined order:
// piece-list order, then a fixed direction order per piece; in check only the
// evasions (checker captures, blocks, king moves).
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/piece_tests.h"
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

// Appends moves through a local write position, so that the position stays
// in a register across the stores of a generation (a store of a move record
// could otherwise alias the buffer's count and force it to be reloaded).
// Like MoveBuffer::Add it drops moves once the buffer is full.
struct MoveWriter {
  Move* next;
  Move* const end;

  explicit MoveWriter(MoveBuffer& out) : next(out.moves + out.count), end(out.moves + MoveCapacity) {}
  void Add(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
    if (next < end) *next++ = Move{from, to, captured, promotion, flags};
  }
  void Promotions(Square from, Square to, PieceCode captured, uint8_t colour) {
    const uint8_t flags = captured != Empty ? Promotion | Capture : Promotion;
    Add(from, to, captured, static_cast<PieceCode>(Queen | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Knight | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Rook | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Bishop | colour), flags);
  }
  void Finish(MoveBuffer& out) { out.count = static_cast<uint8_t>(next - out.moves); }
};

// The captures of the side to move's pawn on s (colour c, pinned along pin),
// towards the h-file first: en passant onto `ep` when the taken pawn is in
// place and the king's rank stays closed, else a capture of an enemy piece,
// as four promotions from the promotion rank. `steps` and `targets` are the
// colour's pawnCaptureSteps and pawnCaptureTargets. Shared by both generators
// and inlined into their piece loops.
__attribute__((always_inline)) inline void AddPawnCaptures(MoveWriter& out, Square s, uint8_t c, int16_t pin,
                                                           bool promotes, const int16_t* steps,
                                                           const Square (*targets)[2], Square ep) {
  for (int k = 0; k < 2; ++k) {
    if (!PinAllows(pin, steps[k])) continue;
    const Square t = targets[s][k];
    if (t == 0) continue;
    if (t == ep) {
      if (EnPassantVictimInPlace(t) && EnPassantKeepsRankSafe(s, t)) {
        out.Add(s, t, static_cast<PieceCode>(Pawn | (1 - c)), 0, EnPassant | Capture);
      }
    } else {
      const PieceCode here = cells[t];
      if (IsEnemyOf(here, c)) {
        if (promotes) {
          out.Promotions(s, t, here, c);
        } else {
          out.Add(s, t, here, 0, Capture);
        }
      }
    }
  }
}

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

// Every evasion when the side to move is in check (check information
// current), in generation order; shared by GenerateMoves and GenerateCaptures.
void GenerateEvasions(MoveBuffer& out);

// Hands the buffer out as a move list (see GenerateMoves) and counts it.
void HandOutMoves(const MoveBuffer& buffer, Move*& list, uint8_t& count);

}  // namespace board
