#include "board/attacks.h"

#include <initializer_list>

#include "board/bits.h"
#include "board/line_table.h"
#include "board/move_tables.h"
#include "board/occupancy.h"
#include "board/piece_tests.h"

namespace board {

uint8_t checkCount;
CheckRecord checkers[2];
int16_t pinDirection[SquareTableSize];
uint64_t pinnedPieces;

namespace {

// The squares ComputeCheckInfo last gave a pin direction, one line each at
// most; the next call clears exactly these.
Square pinnedSquares[8];
int pinnedCount = 0;

// The squares strictly between the squares of bits a and b, where b lies from
// a along direction d.
inline uint64_t BitsBetween(int a, int b, int d) {
  return occupancyTables.ray[a][d] ^ occupancyTables.ray[b][d] ^ (uint64_t{1} << b);
}

// For two squares on one line, by their bit numbers, the direction number
// from the first towards the second; 0 for squares on no common line, which
// the callers never ask about. One load from the bit numbers the callers
// hold, where the difference table needs the squares first and its step
// turned into a direction after.
struct LineDirections {
  uint8_t towards[64][64];
};
constexpr LineDirections BuildLineDirections() {
  LineDirections table{};
  for (int a = 0; a < 64; ++a) {
    for (int d = 0; d < 8; ++d) {
      for (uint64_t ray = occupancyTables.ray[a][d]; ray != 0; ray &= ray - 1) {
        table.towards[a][LowestBit(ray)] = static_cast<uint8_t>(d);
      }
    }
  }
  return table;
}
constexpr LineDirections lineDirections = BuildLineDirections();

// The pieces of colour `attacker` that take onto the square of bit b in one
// step (pawn, knight or king), and its sliders that stand on a line through
// b, whatever stands between.
inline uint64_t SteppersOnto(int b, uint8_t attacker) {
  const uint64_t* kinds = kindOccupancy;
  return ((kinds[KindIndex(Pawn)] & occupancyTables.pawnTakers[attacker][b]) |
          (kinds[KindIndex(Knight)] & occupancyTables.captureReach[KnightTaker][b]) |
          (kinds[KindIndex(King)] & occupancyTables.captureReach[KingTaker][b])) &
         colourOccupancy[attacker];
}
inline uint64_t SlidersAligned(int b, uint8_t attacker) {
  return (DiagonalSliders(attacker) & occupancyTables.captureReach[BishopTaker][b]) |
         (StraightSliders(attacker) & occupancyTables.captureReach[RookTaker][b]);
}

}  // namespace

// True when a piece of colour `attacker` attacks s on the current board. The
// board is read as it stands, so a king of the other colour still shields the
// squares behind it; the king-move code deals with that by direction.
// The kind masks give the pieces that take onto s in one step at once, and
// the sliders on its lines; only a slider needs the squares in between.
bool IsAttacked(Square s, uint8_t attacker) {
  if (!IsPlayingSquare(s)) return false;  // a missing king's square 0
  const int b = occupancyTables.indexOf[s];
  if (SteppersOnto(b, attacker) != 0) return true;
  uint64_t sliders = SlidersAligned(b, attacker);
  if (sliders == 0) return false;
  const uint64_t occupied = OccupiedSquares();
  for (; sliders != 0; sliders &= sliders - 1) {
    const int p = LowestBit(sliders);
    if ((occupied & BitsBetween(b, p, lineDirections.towards[b][p])) == 0) return true;
  }
  return false;
}

namespace {

// The squares of `targets` that the sliders among `sliders` attack along the
// directions first..last - 1, each ray up to and including its first
// occupied square.
inline uint64_t SliderAttacksAmong(uint64_t sliders, int first, int last, uint64_t targets, uint64_t occupied) {
  const int reachClass = first == 0 ? BishopTaker : RookTaker;
  uint64_t attacked = 0;
  for (; sliders != 0; sliders &= sliders - 1) {
    const int bit = LowestBit(sliders);
    if ((occupancyTables.captureReach[reachClass][bit] & targets) == 0) continue;
    for (int d = first; d < last; ++d) {
      uint64_t ray = occupancyTables.ray[bit][d];
      if ((ray & targets) == 0) continue;
      const uint64_t blockers = ray & occupied;
      if (blockers != 0) ray ^= occupancyTables.ray[LowestBit(NearestOnRay(blockers, d))][d];
      attacked |= ray & targets;
    }
  }
  return attacked;
}

constexpr uint64_t FileA = 0x0101010101010101ull;
constexpr uint64_t FileH = FileA << 7;

}  // namespace

// The pawns' captures as two shifts of their mask, the knights' and the
// king's squares from the step tables, and each slider's rays towards the
// targets up to and including the first occupied square.
uint64_t AttackedAmong(uint64_t targets, uint8_t attacker, uint64_t occupied) {
  const uint64_t own = colourOccupancy[attacker];
  const uint64_t pawns = kindOccupancy[KindIndex(Pawn)] & own;
  uint64_t attacked = attacker == White ? ((pawns << 7) & ~FileH) | ((pawns << 9) & ~FileA)
                                        : ((pawns >> 9) & ~FileH) | ((pawns >> 7) & ~FileA);
  for (uint64_t n = kindOccupancy[KindIndex(Knight)] & own; n != 0; n &= n - 1) {
    attacked |= occupancyTables.captureReach[KnightTaker][LowestBit(n)];
  }
  for (uint64_t k = kindOccupancy[KindIndex(King)] & own; k != 0; k &= k - 1) {
    attacked |= occupancyTables.captureReach[KingTaker][LowestBit(k)];
  }
  attacked &= targets;
  attacked |= SliderAttacksAmong(DiagonalSliders(attacker), 0, 4, targets, occupied);
  attacked |= SliderAttacksAmong(StraightSliders(attacker), 4, 8, targets, occupied);
  return attacked;
}

namespace {

// The rest of ComputeCheckInfo for a king with enemy pieces on its lines or
// a step away: which of them check, and which own pieces they pin. Out of
// line, so that the common case keeps no stack frame.
__attribute__((noinline)) void ResolveChecksAndPins(uint64_t steppers, uint64_t sliders) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  const int kb = occupancyTables.indexOf[k];
  struct Found {
    uint8_t order;
    CheckRecord record;
  } found[16];
  int foundCount = 0;
  int pinned = 0;
  const int base = LineRow(k);
  const uint64_t occupied = OccupiedSquares();
  for (; sliders != 0; sliders &= sliders - 1) {
    const int bit = LowestBit(sliders);
    const int d = lineDirections.towards[kb][bit];
    const uint64_t between = occupied & BitsBetween(kb, bit, d);
    if ((between & (between - 1)) != 0) continue;  // two pieces between: neither check nor pin
    const int16_t step = directionSteps[d];
    const Square s = occupancyTables.squareOf[bit];
    if (between != 0) {
      if ((between & colourOccupancy[c]) != 0 && pinned < 8) {
        const Square blocker = occupancyTables.squareOf[LowestBit(between)];
        pinDirection[blocker] = step;
        pinnedSquares[pinned++] = blocker;
        pinnedPieces |= between;
      }
      continue;
    }
    if (foundCount < 16) found[foundCount++] = Found{lineTable.order[base + s], CheckRecord{s, step}};
  }
  for (uint64_t rest = steppers; rest != 0; rest &= rest - 1) {
    const Square s = occupancyTables.squareOf[LowestBit(rest)];
    // A pawn's square is also the first of a diagonal: its own order entry.
    const uint8_t order = (cells[s] & Pawn) != 0 ? lineTable.pawnOrder[o][base + s] : lineTable.order[base + s];
    if (foundCount < 16) found[foundCount++] = Found{order, CheckRecord{s, 0}};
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

}  // namespace

// Fills checkCount, checkers and pinDirection for the side to move. Instead
// of walking the eight rays out from the king, it starts from the enemy
// pieces the kind masks put on the king's lines or a step away (most
// positions have none); only for a slider among them are the squares in
// between looked at. No piece there: it gives check. Exactly one, of the own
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
  pinnedPieces = 0;
  checkCount = 0;
  checkers[0] = CheckRecord{0, 0};
  checkers[1] = CheckRecord{0, 0};
  if (!IsPlayingSquare(k)) return;  // no king: nothing to check or pin
  const int kb = occupancyTables.indexOf[k];
  const uint64_t enemy = colourOccupancy[o];
  // Kings side by side give no check in this analysis.
  const uint64_t steppers = ((kindOccupancy[KindIndex(Pawn)] & occupancyTables.pawnTakers[o][kb]) |
                             (kindOccupancy[KindIndex(Knight)] & occupancyTables.captureReach[KnightTaker][kb])) &
                            enemy;
  const uint64_t sliders = SlidersAligned(kb, o);
  // Most positions have no enemy piece there: they are done here.
  if ((steppers | sliders) != 0) ResolveChecksAndPins(steppers, sliders);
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
