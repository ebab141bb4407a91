#include "board/attacks.h"

#include <initializer_list>

#include "board/bits.h"
#include "board/line_table.h"
#include "board/move_tables.h"
#include "board/occupancy.h"
#include "board/piece_tests.h"
#include "board/reach_scan.h"

namespace board {

uint8_t checkCount;
CheckRecord checkers[2];
int16_t pinDirection[SquareTableSize];

namespace {

// The squares ComputeCheckInfo last gave a pin direction, one line each at
// most; the next call clears exactly these.
Square pinnedSquares[8];
int pinnedCount = 0;

// True when no piece stands between the playing squares `from` and `to`,
// which lie on one line along `step`.
inline bool OpenBetween(Square from, Square to, int step) {
  return (OccupiedSquares() & SquaresBetween(from, to, step)) == 0;
}

}  // namespace

// True when a piece of colour `attacker` attacks s on the current board. The
// board is read as it stands, so a king of the other colour still shields the
// squares behind it; the king-move code deals with that by direction.
// Only the pieces whose kind reaches s from where they stand are looked at,
// and of those only a slider needs the squares in between.
bool IsAttacked(Square s, uint8_t attacker) {
  if (!IsPlayingSquare(s)) return false;  // a missing king's square 0
  const int base = LineRow(s);
  const uint8_t* kinds = lineTable.kinds[attacker] + base;
  const int8_t* steps = lineTable.step + base;
  const PieceEntry* list = pieceList[attacker];
  for (uint32_t reach = PiecesReaching(attacker, s); reach != 0; reach &= reach - 1) {
    const PieceEntry& piece = list[LowestBit32(reach)];
    const PieceCode kind = piece.code & kinds[piece.square];
    if ((kind & (Pawn | Knight | King)) != 0 || OpenBetween(s, piece.square, steps[piece.square])) return true;
  }
  return false;
}

// One pass over the attacker's pieces: a piece whose kind could not reach
// any target from where it stands is passed over with one table look-up
// (most are); a pawn, knight or king adds the targets of its steps, a slider
// each of its rays towards the targets up to and including the first
// occupied square.
uint64_t AttackedAmong(uint64_t targets, uint8_t attacker, uint64_t occupied) {
  uint64_t attacked = 0;
  const PieceEntry* const list = pieceList[attacker];
  const int count = pieceCount[attacker] < 16 ? pieceCount[attacker] : 16;
  for (int i = 0; i < count; ++i) {
    const Square s = list[i].square;
    const uint8_t taker = occupancyTables.captureClass[list[i].code];
    const int bit = occupancyTables.indexOf[s];
    // A pawn on the rank it promotes from reaches every square in this
    // table (its pushes are captures there); its steps below decide.
    const uint64_t reach = occupancyTables.captureReach[taker][bit] & targets;
    if (reach == 0) continue;
    switch (taker) {
      case BlackPawnTaker:
        attacked |= (BitOf(static_cast<Square>(s + pawnCaptureSteps[Black][0])) |
                     BitOf(static_cast<Square>(s + pawnCaptureSteps[Black][1]))) &
                    targets;
        break;
      case WhitePawnTaker:
        attacked |= (BitOf(static_cast<Square>(s + pawnCaptureSteps[White][0])) |
                     BitOf(static_cast<Square>(s + pawnCaptureSteps[White][1]))) &
                    targets;
        break;
      case KnightTaker:
      case KingTaker:
        attacked |= reach;
        break;
      default: {
        const int first = taker == RookTaker ? 4 : 0;
        const int last = taker == BishopTaker ? 4 : 8;
        for (int d = first; d < last; ++d) {
          uint64_t ray = occupancyTables.ray[bit][d];
          if ((ray & targets) == 0) continue;
          const uint64_t blockers = ray & occupied;
          if (blockers != 0) ray ^= occupancyTables.ray[LowestBit(NearestOnRay(blockers, d))][d];
          attacked |= ray & targets;
        }
        break;
      }
    }
  }
  return attacked;
}

// Fills checkCount, checkers and pinDirection for the side to move. Instead
// of walking the eight rays out from the king, it starts from the enemy
// pieces whose kind reaches the king's square from where they stand (most
// positions have none); only for a slider among them are the squares
// in between looked at. No piece there: it gives check. Exactly one, of the own
// colour: that piece is pinned (a second slider behind the first on the same
// line sees two pieces, so every line pins at most once). The checkers are
// reported in the order of the king-outward scan (diagonal direction d
// before orthogonal direction d, then the knights in knightSteps order, then
// the pawns), which the difference table's order entries give. Both checker
// steps start at 0 because the king tests compare with both whatever the
// count.
void ComputeCheckInfo() {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  // Only the pins this function recorded last time can be non-zero, so
  // clearing those leaves every entry 0 before the new pins are found
  // (cheaper than clearing the entry of every own piece, which the
  // generators expect at 0 unless pinned).
  for (int i = 0; i < pinnedCount; ++i) pinDirection[pinnedSquares[i]] = 0;
  pinnedCount = 0;
  checkCount = 0;
  checkers[0] = CheckRecord{0, 0};
  checkers[1] = CheckRecord{0, 0};
  if (!IsPlayingSquare(k)) return;  // no king: nothing to check or pin

  struct Found {
    uint8_t order;
    CheckRecord record;
  } found[16];
  int foundCount = 0;
  int pinned = 0;
  const int base = LineRow(k);
  const uint8_t* kinds = lineTable.kinds[o] + base;
  const PieceEntry* list = pieceList[o];
  for (uint32_t reach = PiecesReaching(o, k); reach != 0; reach &= reach - 1) {
    const PieceEntry& piece = list[LowestBit32(reach)];
    const Square s = piece.square;
    const PieceCode kind = piece.code & kinds[s];
    uint8_t order;
    int16_t step = 0;
    if (kind == Knight) {
      order = lineTable.order[base + s];
    } else if (kind == Pawn) {
      order = lineTable.pawnOrder[o][base + s];
    } else if (kind == King) {
      continue;  // kings side by side: no check in this analysis
    } else {
      step = lineTable.step[base + s];
      const uint64_t between = OccupiedSquares() & SquaresBetween(k, s, step);
      if ((between & (between - 1)) != 0) continue;  // two pieces between: neither check nor pin
      if (between != 0) {
        const Square blocker = occupancyTables.squareOf[LowestBit(between)];
        if ((cells[blocker] & ColourBit) == c && pinned < 8) {
          pinDirection[blocker] = step;
          pinnedSquares[pinned++] = blocker;
        }
        continue;
      }
      order = lineTable.order[base + s];
    }
    if (foundCount < 16) found[foundCount++] = Found{order, CheckRecord{s, step}};
  }
  pinnedCount = pinned;
  checkCount = static_cast<uint8_t>(foundCount);
  if (foundCount == 0) return;
  // The first two in scan order; more than two only in an edited position.
  int first = 0;
  for (int i = 1; i < foundCount; ++i) {
    if (found[i].order < found[first].order) first = i;
  }
  checkers[0] = found[first].record;
  if (foundCount == 1) return;
  int second = first == 0 ? 1 : 0;
  for (int i = 0; i < foundCount; ++i) {
    if (i != first && found[i].order < found[second].order) second = i;
  }
  checkers[1] = found[second].record;
}

// Walks at most `limit` entries of a ray list (never past its room) and
// reports the first occupied square. A border code would count as not found,
// but the ray tables hold playing squares only.
bool FirstPieceOnRay(const Square* ray, int limit, Square& square, PieceCode& code) {
  if (limit > RayRoom) limit = RayRoom;
  for (int i = 0; i < limit && ray[i] != 0; ++i) {
    PieceCode here = cells[ray[i]];
    if (here == Empty) continue;
    if (here & BorderCode) return false;
    square = ray[i];
    code = here;
    return true;
  }
  return false;
}

// The side to move's pawn on `from` takes en passant onto `to`. When its king
// stands on the pawn's rank, both pawns leave that rank at once, which a
// pin test of either pawn alone does not see: the two squares are emptied for
// the look along the rank and put back before returning.
bool EnPassantKeepsRankSafe(Square from, Square to) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  if (k == 0 || RankOf(k) != RankOf(from)) return true;
  const Square taken = pawnPushTargets[o][to][0];
  const PieceCode mover = cells[from];
  const PieceCode victim = cells[taken];
  cells[from] = Empty;
  cells[taken] = Empty;
  bool safe = true;
  for (int d = 2; d < 4; ++d) {  // orthogonal steps 1 and -1
    Square q;
    PieceCode code;
    if (FirstPieceOnRay(orthogonalRays[k][d], 14, q, code) && IsPieceOf(code, StraightMovers, o)) safe = false;
  }
  cells[from] = mover;
  cells[taken] = victim;
  return safe;
}

// True when the side to move's pawn on s has a legal move; the check
// information must be current.
bool PawnHasMove(Square s) {
  const uint8_t c = sideToMove;
  const int16_t pin = pinDirection[s];
  if (PinAllows(pin, 16) && cells[pawnPushTargets[c][s][0]] == Empty) return true;
  for (int k = 0; k < 2; ++k) {
    if (!PinAllows(pin, pawnCaptureSteps[c][k])) continue;
    Square t = pawnCaptureTargets[c][s][k];
    if (t == 0) continue;
    if (t == epSquare[ply]) {
      if (EnPassantVictimInPlace(t) && EnPassantKeepsRankSafe(s, t)) return true;
    } else if (IsEnemyOf(cells[t], c)) {
      return true;
    }
  }
  return false;
}

// True when a piece other than the king can legally take the single checker.
//
// The own pieces whose kind reaches the checker's square are taken from the
// piece mask, like the attackers in IsAttacked; a capture must also keep to
// the piece's pin line. Nothing of the own side can stand between the king
// and the checker (the line is open, or the two are neighbours), so no
// direction needs leaving out.
bool CanCaptureChecker(const CheckRecord& checker) {
  const uint8_t c = sideToMove;
  const Square q = checker.square;
  if (!IsPlayingSquare(q)) return false;
  const PieceCode ownPawn = static_cast<PieceCode>(Pawn | c);
  const int base = LineRow(q);
  const uint8_t* kinds = lineTable.kinds[c] + base;
  const int8_t* steps = lineTable.step + base;
  const PieceEntry* list = pieceList[c];
  for (uint32_t reach = PiecesReaching(c, q); reach != 0; reach &= reach - 1) {
    const PieceEntry& piece = list[LowestBit32(reach)];
    const Square from = piece.square;
    const PieceCode kind = piece.code & kinds[from];
    const int16_t pin = pinDirection[from];
    if (kind == King) continue;  // the king's captures are KingHasMove's
    if (kind == Knight) {
      if (pin == 0) return true;
      continue;
    }
    // A pawn's capture square is the first square of a diagonal.
    const int step = steps[from];
    if (PinAllows(pin, step) && (kind == Pawn || OpenBetween(q, from, step))) return true;
  }
  const Square ep = epSquare[ply];
  if (ep == (c == White ? q + 16 : q - 16) && EnPassantVictimInPlace(ep)) {
    for (int side : {1, -1}) {
      Square t = static_cast<Square>(q + side);
      if (cells[t] == ownPawn && PinAllows(pinDirection[t], ep - t)) return true;
    }
  }
  return false;
}

// True when a piece other than the king can legally step onto a square
// between the king and a distant sliding checker.
bool CanBlockCheck(const CheckRecord& checker) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  const int16_t d = checker.step;
  if (d == 0 || k + d == checker.square) return false;
  const PieceCode ownPawn = static_cast<PieceCode>(Pawn | c);
  const PieceCode ownKnight = static_cast<PieceCode>(Knight | c);
  const int doubleRank = c == White ? 3 : 6;
  const int startRank = c == White ? 2 : 7;
  // The squares between lie on the checking ray; the bound keeps a corrupted
  // record from walking off the board.
  int guard = 0;
  for (int b = k + d; b != checker.square && guard < 7; b += d, ++guard) {
    if (!IsPlayingSquare(b)) return false;
    Square t = pawnPushTargets[o][b][0];
    if (cells[t] == ownPawn) {
      if (PinAllows(pinDirection[t], 16)) return true;
    } else if (cells[t] == Empty && RankOf(t) == doubleRank) {
      Square from = pawnPushTargets[o][t][0];
      if (cells[from] == ownPawn && RankOf(from) == startRank && PinAllows(pinDirection[from], 16)) return true;
    }
    for (const Square* n = knightTargets[b]; *n != 0; ++n) {
      if (cells[*n] == ownKnight && pinDirection[*n] == 0) return true;
    }
    for (int d4 = 0; d4 < 4; ++d4) {
      Square p = FirstOccupied(diagonalRays[b][d4]);
      if (p != 0 && IsPieceOf(cells[p], DiagonalMovers, c) && PinAllows(pinDirection[p], diagonalSteps[d4])) {
        return true;
      }
    }
    for (int d4 = 0; d4 < 4; ++d4) {
      Square p = FirstOccupied(orthogonalRays[b][d4]);
      if (p != 0 && IsPieceOf(cells[p], StraightMovers, c) && PinAllows(pinDirection[p], orthogonalSteps[d4])) {
        return true;
      }
    }
  }
  return false;
}

namespace {

// All that castling to that side needs but the attack tests: the right, the
// king on its e-square, the own rook on the corner and the empty squares
// between.
bool CastlingPieces(bool kingSide) {
  const uint8_t c = sideToMove;
  const Square e = c == White ? 37 : 149;
  const uint8_t right = kingSide ? (c == White ? WhiteKingSideRight : BlackKingSideRight)
                                 : (c == White ? WhiteQueenSideRight : BlackQueenSideRight);
  if ((castlingRights[ply] & right) == 0 || kingSquare[c] != e) return false;
  const PieceCode ownRook = static_cast<PieceCode>(Rook | c);
  if (kingSide) return cells[e + 3] == ownRook && cells[e + 1] == Empty && cells[e + 2] == Empty;
  return cells[e - 4] == ownRook && cells[e - 1] == Empty && cells[e - 2] == Empty && cells[e - 3] == Empty;
}

}  // namespace

// True when castling to the given side may be played now: the right is held,
// the king stands on its e-square and the side's own rook on the corner (an
// edited position may hold rights without them), the squares between are
// empty and the squares the king crosses and reaches are not attacked. The
// caller has made sure the king is not in check.
bool CastlingAllowed(bool kingSide) {
  if (!CastlingPieces(kingSide)) return false;
  const uint64_t path = CastlingPath(kingSide);
  return AttackedAmong(path, static_cast<uint8_t>(1 - sideToMove), OccupiedSquares()) == 0;
}

bool CastlingAllowed(bool kingSide, uint64_t attacked) {
  return CastlingPieces(kingSide) && (attacked & CastlingPath(kingSide)) == 0;
}

// The f- and g-squares, or the d- and c-squares, of the side to move's first
// rank.
uint64_t CastlingPath(bool kingSide) {
  const Square e = sideToMove == White ? 37 : 149;
  return kingSide ? BitOf(e + 1) | BitOf(e + 2) : BitOf(e - 1) | BitOf(e - 2);
}

// True when the side to move's king on k has a legal step or castling move.
// The king stays on its square while its targets are tested: a step away
// from a checking slider along its line, or onto the line towards it, is
// excluded by direction instead.
bool KingHasMove(Square k) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const int16_t e0 = checkers[0].step;
  const int16_t e1 = checkers[1].step;
  for (int line = 0; line < 2; ++line) {
    for (int d = 0; d < 4; ++d) {
      const Square t = line == 0 ? orthogonalRays[k][d][0] : diagonalRays[k][d][0];
      if (t == 0) continue;
      const int16_t step = line == 0 ? orthogonalSteps[d] : diagonalSteps[d];
      const PieceCode code = cells[t];
      if (code == Empty) {
        if (step == e0 || step == e1 || -step == e0 || -step == e1) continue;
      } else if (IsEnemyOf(code, c)) {
        if (-step == e0 || -step == e1) continue;
      } else {
        continue;
      }
      if (!IsAttacked(t, o)) return true;
    }
  }
  if (checkCount == 0) {
    if (CastlingAllowed(true) || CastlingAllowed(false)) return true;
  }
  return false;
}

// True when the side to move has no legal move: mate when in check,
// stalemate otherwise. More checkers than a legal game allows answer false
// (the generators report that position as an error).
bool HasNoLegalMove() {
  ComputeCheckInfo();
  const uint8_t c = sideToMove;
  if (checkCount == 0) {
    for (int i = 0; i < pieceCount[c]; ++i) {
      const Square s = pieceList[c][i].square;
      const PieceCode code = pieceList[c][i].code;
      const PieceCode kind = KindOf(code);
      const int16_t pin = pinDirection[s];
      if (kind == Pawn) {
        // The single push, which most pawns have, without the call.
        if (PinAllows(pin, 16) && cells[pawnPushTargets[c][s][0]] == Empty) return false;
        if (PawnHasMove(s)) return false;
      } else if (kind == Knight) {
        if (pin != 0) continue;
        for (const Square* n = knightTargets[s]; *n != 0; ++n) {
          PieceCode here = cells[*n];
          if (here == Empty || IsEnemyOf(here, c)) return false;
        }
      } else if (kind == King) {
        continue;  // tested last, below
      } else {
        if (code & DiagonalMovers) {
          for (int d = 0; d < 4; ++d) {
            if (!PinAllows(pin, diagonalSteps[d])) continue;
            Square t = diagonalRays[s][d][0];
            if (t != 0 && (cells[t] == Empty || IsEnemyOf(cells[t], c))) return false;
          }
        }
        if (code & StraightMovers) {
          for (int d = 0; d < 4; ++d) {
            if (!PinAllows(pin, orthogonalSteps[d])) continue;
            Square t = orthogonalRays[s][d][0];
            if (t != 0 && (cells[t] == Empty || IsEnemyOf(cells[t], c))) return false;
          }
        }
      }
    }
    // Out of check the answer does not depend on which piece is tried
    // first, and the king's squares need attack tests: the other pieces'
    // first squares are cheaper, so the king comes after them all.
    for (int i = 0; i < pieceCount[c]; ++i) {
      if (KindOf(pieceList[c][i].code) == King && KingHasMove(pieceList[c][i].square)) return false;
    }
    return true;
  }
  if (checkCount == 1) {
    const CheckRecord& checker = checkers[0];
    if (CanCaptureChecker(checker)) return false;
    if (checker.step != 0 && kingSquare[c] + checker.step != checker.square && CanBlockCheck(checker)) return false;
    return !KingHasMove(kingSquare[c]);
  }
  if (checkCount == 2) return !KingHasMove(kingSquare[c]);
  return false;
}

}  // namespace board
