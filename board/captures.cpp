#include "board/captures.h"

#include "board/move_tables.h"
#include "board/piece_tests.h"
#include "shell/io.h"

namespace board {

namespace {

// The capture at the end of a slider's ray: empty squares are skipped, and
// the first occupied square is taken when it holds an enemy piece.
inline void CaptureAlongRay(MoveWriter& out, Square s, const Square* ray, uint8_t c) {
  for (Square t = *ray; t != 0; t = *++ray) {
    const PieceCode here = cells[t];
    if (here == Empty) continue;
    if ((here & ColourBit) != c) out.Add(s, t, here, 0, Capture);
    return;
  }
}

// Promotion pushes, then captures towards the h-file first (promotions by
// capture and en passant included) of the side to move's pawn on s; `ep` is
// the current en-passant square. Inline in the piece loop, where the colour
// and the en-passant square are read once per generation.
__attribute__((always_inline)) inline void PawnCaptures(MoveWriter& out, Square s, uint8_t c, Square ep) {
  const int16_t pin = pinDirection[s];
  const bool promotes = RankOf(s) == (c == White ? 7 : 2);
  if (promotes && PinAllows(pin, 16)) {
    const Square t1 = pawnPushTargets[c][s][0];
    if (cells[t1] == Empty) out.Promotions(s, t1, 0, c);
  }
  AddPawnCaptures(out, s, c, pin, promotes, pawnCaptureSteps[c], pawnCaptureTargets[c], ep);
}

// The captures and promotions of the side to move when it is not in check,
// in piece-list order.
void GenerateUncheckedCaptures(MoveBuffer& buffer) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square ep = epSquare[ply];
  MoveWriter out(buffer);
  const int pieces = pieceCount[c];
  for (int i = 0; i < pieces; ++i) {
    const Square s = pieceList[c][i].square;
    const PieceCode code = pieceList[c][i].code;
    const PieceCode kind = KindOf(code);
    const int16_t pin = pinDirection[s];
    if (kind == Pawn) {
      PawnCaptures(out, s, c, ep);
    } else if (kind == Knight) {
      if (pin != 0) continue;
      for (const Square* n = knightTargets[s]; *n != 0; ++n) {
        const PieceCode here = cells[*n];
        if (here != Empty && (here & ColourBit) != c) out.Add(s, *n, here, 0, Capture);
      }
    } else if (kind == King) {
      // Out of check no enemy slider looks through the king's square, so the
      // attack tests give the same answers with the king left standing.
      // The eight neighbours in the order of the step tables, orthogonal
      // first; a neighbour off the board holds the border code, which is
      // never an enemy.
      constexpr int16_t kingSteps[8] = {16, -16, 1, -1, 17, 15, -15, -17};
      for (int16_t step : kingSteps) {
        const Square t = static_cast<Square>(s + step);
        const PieceCode here = cells[t];
        if (IsEnemyOf(here, c) && !IsAttacked(t, o)) out.Add(s, t, here, 0, Capture);
      }
    } else {
      const auto walk = [&](const Square* ray) { CaptureAlongRay(out, s, ray, c); };
      if (code & DiagonalMovers) ForEachAllowedRay(diagonalRays[s], diagonalSteps, pin, walk);
      if (code & StraightMovers) ForEachAllowedRay(orthogonalRays[s], orthogonalSteps, pin, walk);
    }
  }
  out.Finish(buffer);
}

}  // namespace

// The moves of the quiescence search: captures and promotions out of check,
// every evasion in check. Reads the check information as it stands (see the
// header); same list rules as GenerateMoves.
void GenerateCaptures(Move*& list, uint8_t& count) {
  // Not re-entered, like GenerateMoves' buffer; each generator has its own.
  static MoveBuffer buffer;
  buffer.count = 0;
  if (checkCount == 0) {
    GenerateUncheckedCaptures(buffer);
  } else {
    GenerateEvasions(buffer);
  }
  HandOutMoves(buffer, list, count);
}

// Promotion pushes, then captures towards the h-file first (promotions by
// capture and en passant included) of the side to move's pawn on s.
void GeneratePawnCaptures(MoveBuffer& out, Square s) {
  MoveWriter writer(out);
  PawnCaptures(writer, s, sideToMove, epSquare[ply]);
  writer.Finish(out);
}

}  // namespace board
