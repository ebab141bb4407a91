#include "board/captures.h"

#include "board/bits.h"
#include "board/generation_parts.h"
#include "board/move_tables.h"
#include "board/occupancy.h"
#include "board/piece_tests.h"

namespace board {

namespace {

// The capture of a slider on s along one line step: the first piece on the
// line is taken when it is one of o's.
inline void CaptureAlong(MoveWriter& out, Square s, int step, uint8_t o) {
  const int d = DirectionOf(step);
  const uint64_t nearest = NearestOnRay(OccupiedSquares() & RayFrom(s, d), d);
  if ((nearest & colourOccupancy[o]) == 0) return;
  const Square t = occupancyTables.squareOf[LowestBit(nearest)];
  out.Add(s, t, cells[t], 0, Capture);
}

// The captures of an unpinned knight on s in the order of the knight steps;
// a step off the board lands on a border cell. Only a knight that has an
// enemy piece within a jump comes here.
inline void KnightCaptures(MoveWriter& out, Square s, const bool* enemy) {
#pragma GCC unroll 8
  for (int16_t step : knightSteps) {
    const Square t = static_cast<Square>(s + step);
    const PieceCode here = cells[t];
    if (enemy[here]) out.Add(s, t, here, 0, Capture);
  }
}

// The king's captures out of check. No enemy slider looks through the
// king's square then, so the attack tests give the same answers with the
// king left standing. The eight neighbours in the order of the step tables,
// orthogonal first; one off the board holds the border code, never an enemy.
// Only a king with an enemy piece beside it comes here.
inline void KingCaptures(MoveWriter& out, Square s, uint8_t o, const bool* enemy) {
  for (int16_t step : kingStepOrder) {
    const Square t = static_cast<Square>(s + step);
    const PieceCode here = cells[t];
    if (enemy[here] && !IsAttacked(t, o)) out.Add(s, t, here, 0, Capture);
  }
}

// Promotion pushes, then captures towards the h-file first (promotions by
// capture and en passant included) of the side to move's pawn on s.
__attribute__((always_inline)) inline void PawnCaptures(MoveWriter& out, const PawnContext& pc, Square s) {
  const bool promotes = RankOf(s) == pc.promotionRank;
  if (promotes && PinAllows(pinDirection[s], 16)) {
    const Square t1 = static_cast<Square>(s + pc.forward);
    if (cells[t1] == Empty) out.Promotions(s, t1, 0, pc.c);
  }
  AddPawnCaptures(out, pc, s, promotes);
}

// The captures and promotions of the side to move when it is not in check,
// in piece-list order. Most pieces have nothing to take: one pass without a
// branch per piece marks those whose kind could take on an enemy square (or
// the en-passant square) from where they stand, or that may promote, and
// only they are visited, in list order, by their kind's part.
void GenerateUncheckedCaptures(MoveWriter& out) {
  const uint8_t o = static_cast<uint8_t>(1 - sideToMove);
  const PawnContext pawns;
  const bool* const enemy = pawns.enemy;
  const uint64_t targets = colourOccupancy[o] | BitOf(pawns.ep);
  const PieceEntry* const entries = pieceList[sideToMove];
  const int pieces = pieceCount[sideToMove];
  uint32_t candidates = 0;
  for (int i = 0; i < pieces; ++i) {
    candidates |= static_cast<uint32_t>(MayTakeOn(entries[i].code, entries[i].square, targets)) << i;
  }
  ForEachListedPiece(candidates, [&](Square s) { PawnCaptures(out, pawns, s); },
                     [&](Square s) { KnightCaptures(out, s, enemy); },
                     [&](Square s, PieceCode code, int16_t pin) {
                       ForEachSliderDirection(code, pin, [&](int step) {
                         CaptureAlong(out, s, step, o);
                         return false;
                       });
                     },
                     [&](Square s) { KingCaptures(out, s, o, enemy); });
}

}  // namespace

// The moves of the quiescence search: captures and promotions out of check,
// every evasion in check. Reads the check information as it stands (see the
// header); same list rules as GenerateMoves.
void GenerateCaptures(Move*& list, uint8_t& count) {
  // Not re-entered, like GenerateMoves' buffer; each generator has its own.
  static Move scratch[MoveCapacity];
  GenerateList(list, count, scratch, [](MoveWriter& out) {
    if (checkCount == 0) {
      GenerateUncheckedCaptures(out);
    } else {
      GenerateEvasions(out);
    }
  });
}

}  // namespace board
