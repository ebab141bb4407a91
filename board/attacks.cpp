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
  // Most positions have no enemy piece whose kind reaches the king from
  // where it stands: they are done here.
  uint32_t reach = PiecesReaching(o, k);
  if (reach == 0) return;

  struct Found {
    uint8_t order;
    CheckRecord record;
  } found[16];
  int foundCount = 0;
  int pinned = 0;
  const int base = LineRow(k);
  const uint8_t* kinds = lineTable.kinds[o] + base;
  const PieceEntry* list = pieceList[o];
  for (; reach != 0; reach &= reach - 1) {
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

// The side to move's pawn on `from` takes en passant onto `to`. When its king
// stands on the pawn's rank, both pawns leave that rank at once, which a
// pin test of either pawn alone does not see: the rank is looked along from
// the king with both squares taken as empty.
bool EnPassantKeepsRankSafe(Square from, Square to) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  if (k == 0 || RankOf(k) != RankOf(from)) return true;
  const Square taken = pawnPushTargets[o][to][0];
  const uint64_t occupied = OccupiedSquares() & ~(BitOf(from) | BitOf(taken));
  for (int step : {1, -1}) {
    const int d = DirectionOf(step);
    const uint64_t nearest = NearestOnRay(occupied & RayFrom(k, d), d);
    if (nearest != 0 && IsPieceOf(cells[occupancyTables.squareOf[LowestBit(nearest)]], StraightMovers, o)) {
      return false;
    }
  }
  return true;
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

// True when castling to the given side may be played now, with the attacks
// on the squares the king crosses and reaches known (see the header).
bool CastlingAllowed(bool kingSide, uint64_t attacked) {
  return CastlingPieces(kingSide) && (attacked & CastlingPath(kingSide)) == 0;
}

// The f- and g-squares, or the d- and c-squares, of the side to move's first
// rank.
uint64_t CastlingPath(bool kingSide) {
  const Square e = sideToMove == White ? 37 : 149;
  return kingSide ? BitOf(e + 1) | BitOf(e + 2) : BitOf(e - 1) | BitOf(e - 2);
}

}  // namespace board
