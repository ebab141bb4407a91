#include "board/movegen.h"

#include <initializer_list>

#include "board/move_tables.h"
#include "board/piece_tests.h"
#include "shell/io.h"

namespace board {

namespace {

// The four promotions of one pawn move, queen, knight, rook, bishop.
inline void AddPromotions(MoveBuffer& out, Square from, Square to, PieceCode captured, uint8_t colour) {
  const uint8_t flags = captured != Empty ? Promotion | Capture : Promotion;
  out.Add(from, to, captured, static_cast<PieceCode>(Queen | colour), flags);
  out.Add(from, to, captured, static_cast<PieceCode>(Knight | colour), flags);
  out.Add(from, to, captured, static_cast<PieceCode>(Rook | colour), flags);
  out.Add(from, to, captured, static_cast<PieceCode>(Bishop | colour), flags);
}

// The rank from which a pawn of `colour` promotes with its next step.
inline int PromotionRank(uint8_t colour) { return colour == White ? 7 : 2; }

// Quiet moves and captures of a slider along one ray, square by square until
// the first occupied square.
inline void WalkRay(MoveWriter& out, Square s, const Square* ray, uint8_t c) {
  for (Square t = *ray; t != 0; t = *++ray) {
    const PieceCode here = cells[t];
    if (here == Empty) {
      out.Add(s, t, 0, 0, 0);
      continue;
    }
    if ((here & ColourBit) != c) out.Add(s, t, here, 0, Capture);
    return;
  }
}

// What every pawn of one generation shares: the colour, the en-passant
// square and the colour's rows of the pawn tables, read once per generation
// instead of once per pawn.
struct PawnContext {
  uint8_t c;
  int promotionRank;
  Square ep;
  const Square (*push)[2];
  const Square (*capture)[2];
  const int16_t* captureSteps;

  PawnContext()
      : c(sideToMove),
        promotionRank(PromotionRank(sideToMove)),
        ep(epSquare[ply]),
        push(pawnPushTargets[sideToMove]),
        capture(pawnCaptureTargets[sideToMove]),
        captureSteps(pawnCaptureSteps[sideToMove]) {}
};

// Pushes (promotions, single, double), then captures towards the h-file
// first, en passant included, of the side to move's pawn on s.
__attribute__((always_inline)) inline void PawnMoves(MoveWriter& out, const PawnContext& pc, Square s) {
  const uint8_t c = pc.c;
  const int16_t pin = pinDirection[s];
  const bool promotes = RankOf(s) == pc.promotionRank;
  if (PinAllows(pin, 16)) {
    const Square t1 = pc.push[s][0];
    if (cells[t1] == Empty) {
      if (promotes) {
        out.Promotions(s, t1, 0, c);
      } else {
        out.Add(s, t1, 0, 0, 0);
      }
      // Entry 1 is 0 off the start rank, and square 0 is a border cell.
      const Square t2 = pc.push[s][1];
      if (cells[t2] == Empty) out.Add(s, t2, 0, 0, DoublePush);
    }
  }
  AddPawnCaptures(out, s, c, pin, promotes, pc.captureSteps, pc.capture, pc.ep);
}

// Every move of the pieces of the side to move when it is not in check, in
// piece-list order.
void GenerateUnchecked(MoveBuffer& buffer) {
  const uint8_t c = sideToMove;
  const PawnContext pawns;
  MoveWriter out(buffer);
  const int pieces = pieceCount[c];
  for (int i = 0; i < pieces; ++i) {
    const Square s = pieceList[c][i].square;
    const PieceCode code = pieceList[c][i].code;
    const PieceCode kind = KindOf(code);
    const int16_t pin = pinDirection[s];
    if (kind == Pawn) {
      PawnMoves(out, pawns, s);
    } else if (kind == Knight) {
      if (pin != 0) continue;
      for (const Square* n = knightTargets[s]; *n != 0; ++n) {
        const PieceCode here = cells[*n];
        if (here == Empty) {
          out.Add(s, *n, 0, 0, 0);
        } else if ((here & ColourBit) != c) {
          out.Add(s, *n, here, 0, Capture);
        }
      }
    } else if (kind == King) {
      out.Finish(buffer);
      GenerateKingMoves(buffer, s);
      out.next = buffer.moves + buffer.count;
    } else {
      const auto walk = [&](const Square* ray) { WalkRay(out, s, ray, c); };
      if (code & DiagonalMovers) ForEachAllowedRay(diagonalRays[s], diagonalSteps, pin, walk);
      if (code & StraightMovers) ForEachAllowedRay(orthogonalRays[s], orthogonalSteps, pin, walk);
    }
  }
  out.Finish(buffer);
}

}  // namespace

// Hands the buffer out as a move list of exactly its count: nothing is
// allocated, and `list` keeps its value, when the count is 0. Counts the
// call and its moves for the search statistics.
void HandOutMoves(const MoveBuffer& buffer, Move*& list, uint8_t& count) {
  count = buffer.count;
  ++generationCalls;
  generatedMoveTotal += count;
  if (count > 0) list = AllocateMoveList(buffer.moves, count);
}

// Every legal move of the side to move (see the header for the list rules).
// The check information is computed first; in check only the evasions are
// produced: checker captures, blocks from the king outwards, king moves.
void GenerateMoves(Move*& list, uint8_t& count) {
  // Generation is never re-entered (one thread, and no generator calls
  // another generator's entry point), so one buffer serves every call and
  // is not cleared move by move on each entry.
  static MoveBuffer buffer;
  buffer.count = 0;
  ComputeCheckInfo();
  if (checkCount == 0) {
    GenerateUnchecked(buffer);
  } else {
    GenerateEvasions(buffer);
  }
  HandOutMoves(buffer, list, count);
}

// The evasions of the side to move in check, in the order both generators
// list them: captures of a single checker, then blocks from the king outwards
// (only against a distant slider), then king moves; under a double check only
// king moves. More than two checkers (an edited position) is reported and
// yields nothing.
void GenerateEvasions(MoveBuffer& buffer) {
  const Square k = kingSquare[sideToMove];
  switch (checkCount) {
    case 1:
      GenerateCheckerCaptures(buffer, checkers[0]);
      if (checkers[0].step != 0 && k + checkers[0].step != checkers[0].square) GenerateBlocks(buffer, checkers[0]);
      GenerateKingMoves(buffer, k);
      break;
    case 2:
      GenerateKingMoves(buffer, k);
      break;
    default:
      io::Printf("Error (times in check): %d\n", checkCount);
      break;
  }
}

// Legal king steps from k, orthogonal directions first, then castling. The
// king stays on its square during the attack tests: a step away from a
// checking slider along its line is attacked through the king's square and
// a step towards it onto an empty square lies on the line, so both are
// excluded by direction.
void GenerateKingMoves(MoveBuffer& out, Square k) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const int16_t e0 = checkers[0].step;
  const int16_t e1 = checkers[1].step;
  if (!IsPlayingSquare(k)) return;
  // The eight neighbours in the order of the step tables, orthogonal first.
  // Every neighbour of a playing square is a cell of the board, and one off
  // the board holds the border code, which is neither empty nor an enemy.
  constexpr int16_t kingSteps[8] = {16, -16, 1, -1, 17, 15, -15, -17};
  for (int i = 0; i < 8; ++i) {
    const int16_t step = kingSteps[i];
    const Square t = static_cast<Square>(k + step);
    const PieceCode here = cells[t];
    if (here == Empty) {
      if (step == e0 || step == e1 || -step == e0 || -step == e1) continue;
      if (!IsAttacked(t, o)) out.Add(k, t, 0, 0, 0);
    } else if (IsEnemyOf(here, c)) {
      if (-step == e0 || -step == e1) continue;
      if (!IsAttacked(t, o)) out.Add(k, t, here, 0, Capture);
    }
  }
  if (checkCount == 0) {
    if (CastlingAllowed(true)) out.Add(k, static_cast<Square>(k + 2), 0, 0, CastleKingSide);
    if (CastlingAllowed(false)) out.Add(k, static_cast<Square>(k - 2), 0, 0, CastleQueenSide);
  }
}

// Pushes (promotions, single, double), then captures towards the h-file
// first, en passant included, of the side to move's pawn on s.
void GeneratePawnMoves(MoveBuffer& out, Square s) {
  MoveWriter writer(out);
  PawnMoves(writer, PawnContext(), s);
  writer.Finish(out);
}

// Captures of the single checker by pieces other than the king: pawns, en
// passant (when the checker is the pawn that has just made a double push),
// knights, diagonal sliders, orthogonal sliders.
void GenerateCheckerCaptures(MoveBuffer& out, const CheckRecord& checker) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square q = checker.square;
  const int16_t d = checker.step;
  const PieceCode victim = cells[q];
  const PieceCode ownPawn = static_cast<PieceCode>(Pawn | c);
  const int promotionRank = PromotionRank(c);
  for (int k = 0; k < 2; ++k) {
    if (pawnCaptureSteps[o][k] == -d) continue;
    const Square t = pawnCaptureTargets[o][q][k];
    if (t == 0 || cells[t] != ownPawn || !PinAllows(pinDirection[t], pawnCaptureSteps[o][k])) continue;
    if (RankOf(t) == promotionRank) {
      AddPromotions(out, t, q, victim, c);
    } else {
      out.Add(t, q, victim, 0, Capture);
    }
  }
  const Square ep = epSquare[ply];
  if (ep == (c == White ? q + 16 : q - 16) && EnPassantVictimInPlace(ep)) {
    for (int side : {1, -1}) {
      const Square t = static_cast<Square>(q + side);
      if (cells[t] == ownPawn && PinAllows(pinDirection[t], ep - t)) out.Add(t, ep, victim, 0, EnPassant | Capture);
    }
  }
  const PieceCode ownKnight = static_cast<PieceCode>(Knight | c);
  for (const Square* n = knightTargets[q]; *n != 0; ++n) {
    if (cells[*n] == ownKnight && pinDirection[*n] == 0) out.Add(*n, q, victim, 0, Capture);
  }
  for (int k = 0; k < 4; ++k) {
    if (diagonalSteps[k] == -d) continue;
    const Square p = FirstOccupied(diagonalRays[q][k]);
    if (p != 0 && IsPieceOf(cells[p], DiagonalMovers, c) && PinAllows(pinDirection[p], diagonalSteps[k])) {
      out.Add(p, q, victim, 0, Capture);
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (orthogonalSteps[k] == -d) continue;
    const Square p = FirstOccupied(orthogonalRays[q][k]);
    if (p != 0 && IsPieceOf(cells[p], StraightMovers, c) && PinAllows(pinDirection[p], orthogonalSteps[k])) {
      out.Add(p, q, victim, 0, Capture);
    }
  }
}

// Moves onto the squares between the king and a distant sliding checker, from
// the king outwards, by pieces other than the king.
void GenerateBlocks(MoveBuffer& out, const CheckRecord& checker) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  const int16_t d = checker.step;
  if (d == 0) return;
  const PieceCode ownPawn = static_cast<PieceCode>(Pawn | c);
  const PieceCode ownKnight = static_cast<PieceCode>(Knight | c);
  const int doubleRank = c == White ? 3 : 6;
  const int promotionRank = PromotionRank(c);
  // At most six squares lie between; the bound keeps a corrupted record from
  // walking off the board.
  int guard = 0;
  for (int bi = k + d; bi != checker.square && guard < 7; bi += d, ++guard) {
    if (!IsPlayingSquare(bi)) return;
    const Square b = static_cast<Square>(bi);
    Square t = pawnPushTargets[o][b][0];
    bool isDouble = false;
    if (cells[t] == Empty && RankOf(t) == doubleRank) {
      t = pawnPushTargets[o][t][0];
      isDouble = true;
    }
    if (cells[t] == ownPawn && PinAllows(pinDirection[t], 16)) {
      if (RankOf(t) == promotionRank) {
        AddPromotions(out, t, b, 0, c);
      } else {
        out.Add(t, b, 0, 0, isDouble ? DoublePush : 0);
      }
    }
    for (const Square* n = knightTargets[b]; *n != 0; ++n) {
      if (cells[*n] == ownKnight && pinDirection[*n] == 0) out.Add(*n, b, 0, 0, 0);
    }
    for (int j = 0; j < 4; ++j) {
      const Square p = FirstOccupied(diagonalRays[b][j]);
      if (p != 0 && IsPieceOf(cells[p], DiagonalMovers, c) && PinAllows(pinDirection[p], diagonalSteps[j])) {
        out.Add(p, b, 0, 0, 0);
      }
    }
    for (int j = 0; j < 4; ++j) {
      const Square p = FirstOccupied(orthogonalRays[b][j]);
      if (p != 0 && IsPieceOf(cells[p], StraightMovers, c) && PinAllows(pinDirection[p], orthogonalSteps[j])) {
        out.Add(p, b, 0, 0, 0);
      }
    }
  }
}

}  // namespace board
