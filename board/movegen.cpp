#include "board/movegen.h"

#include <cstring>
#include <initializer_list>

#include "base/io.h"
#include "board/bits.h"
#include "board/generation_parts.h"
#include "board/move_tables.h"
#include "board/occupancy.h"
#include "board/piece_tests.h"

namespace board {

namespace {

// The rank from which a pawn of `colour` promotes with its next step.
inline int PromotionRank(uint8_t colour) { return colour == White ? 7 : 2; }

// Quiet moves and captures of a slider from s along one direction, square by
// square on the board itself until the first occupied cell: a step off the
// board lands on a border cell (every cell within two rows or seven columns
// of a playing square is part of the grid), which ends the walk like an own
// piece.
// A probe needs the first cell only: the ray has a move when that cell is
// empty or holds an enemy piece.
template <typename Out>
inline void WalkDirection(Out& out, Square s, int step, uint8_t o) {
  if constexpr (IsProbe<Out>) {
    if (EmptyOrPiecesOf(o)[cells[s + step]]) out.found = true;
    return;
  }
  int t = s + step;
  PieceCode here = cells[t];
  while (here == Empty) {
    out.Add(s, static_cast<Square>(t), 0, 0, 0);
    t += step;
    here = cells[t];
  }
  if (IsOccupiedBy(here, o)) out.Add(s, static_cast<Square>(t), here, 0, Capture);
}

// Quiet moves and captures of an unpinned knight on s, in the order of the
// knight steps; a step off the board lands on a border cell (the grid has
// two rows and seven columns of them around the playing squares). A probe
// tests all eight cells at once.
template <typename Out>
inline void KnightMoves(Out& out, Square s, uint8_t o) {
  if constexpr (IsProbe<Out>) {
    if (AnyStepLandsIn(s, knightSteps, EmptyOrPiecesOf(o))) out.found = true;
    return;
  }
#pragma GCC unroll 8
  for (int16_t step : knightSteps) {
    const Square t = static_cast<Square>(s + step);
    const PieceCode here = cells[t];
    if (here == Empty) {
      out.Add(s, t, 0, 0, 0);
    } else if (IsOccupiedBy(here, o)) {
      out.Add(s, t, here, 0, Capture);
    }
  }
}

// Pushes (promotions, single, double), then captures towards the h-file
// first, en passant included, of the side to move's pawn on s. The push from
// the last rank lands on a border cell, so it needs no rank test.
template <typename Out, typename Context>
__attribute__((always_inline)) inline void PawnMoves(Out& out, const Context& pc, Square s) {
  const int16_t pin = pinDirection[s];
  const int rank = RankOf(s);
  const bool promotes = rank == pc.promotionRank;
  if (PinAllows(pin, 16)) {
    const Square t1 = static_cast<Square>(s + pc.forward);
    if (cells[t1] == Empty) {
      if (promotes) {
        out.Promotions(s, t1, 0, pc.c);
      } else {
        out.Add(s, t1, 0, 0, 0);
      }
      if (FoundMove(out)) return;
      const Square t2 = static_cast<Square>(t1 + pc.forward);
      if (rank == pc.startRank && cells[t2] == Empty) out.Add(s, t2, 0, 0, DoublePush);
    }
  }
  AddPawnCaptures(out, pc, s, promotes);
}

// True when the cell code `code` holds a piece of colour O: its border bit
// is clear, its colour bit is O's and, for Black, whose colour bit is 0, it
// is not empty.
template <uint8_t O>
inline bool IsPieceOfColour(uint32_t code) {
  if constexpr (O == White) {
    return (code & (BorderCode | ColourBit)) == White;
  } else {
    return (code & (BorderCode | ColourBit)) == Black && code != Empty;
  }
}

// PawnMoves for a pawn of side C, the side to move, in the piece loop of the
// writer. The three cells ahead of the pawn (the capture square towards the
// a-file, the push square, the capture square towards the h-file) are read
// as one word, and an unpinned pawn that does not promote and has no
// en-passant capture is served from it alone: its pushes, then its captures
// towards the h-file first. Every other pawn takes the general way.
template <uint8_t C, typename Out>
__attribute__((always_inline)) inline void SidePawnMoves(Out& out, const SidePawnContext<C>& pc, Square s) {
  constexpr uint8_t o = SidePawnContext<C>::o;
  constexpr int16_t forward = SidePawnContext<C>::forward;
  constexpr int16_t towardsH = SidePawnContext<C>::captureSteps[0];
  constexpr int16_t towardsA = SidePawnContext<C>::captureSteps[1];
  static_assert(towardsA + 1 == forward && forward + 1 == towardsH, "the three cells ahead lie side by side");
  const int rank = RankOf(s);
  if ((BitOf(s) & pc.special) != 0) {
    PawnMoves(out, pc, s);
    return;
  }
  // Four cells from the one towards the a-file: from a pawn's square the
  // word stays inside the grid, which has two rows of border cells beyond
  // either side's last rank.
  uint32_t ahead;
  std::memcpy(&ahead, &cells[s + towardsA], sizeof ahead);
  const uint32_t aCell = ahead & 0xFF, hCell = (ahead >> 16) & 0xFF;
  if ((ahead & 0xFF00) == 0) {  // the push square is empty
    out.Add(s, static_cast<Square>(s + forward), 0, 0, 0);
    if (rank == pc.startRank && cells[s + 2 * forward] == Empty) {
      out.Add(s, static_cast<Square>(s + 2 * forward), 0, 0, DoublePush);
    }
  }
  if (IsPieceOfColour<o>(hCell)) {
    out.Add(s, static_cast<Square>(s + towardsH), static_cast<PieceCode>(hCell), 0, Capture);
  }
  if (IsPieceOfColour<o>(aCell)) {
    out.Add(s, static_cast<Square>(s + towardsA), static_cast<PieceCode>(aCell), 0, Capture);
  }
}

// Where side c's king on k may go before any attack test: its neighbours on
// the board not held by an own piece, less what the checking lines rule
// out, and the castlings whose squares between king and rook are empty.
// Castling needs a right of the side, which most positions of a search no
// longer hold; CastlingAllowed tests it again with the rest.
struct KingReach {
  uint64_t steps = 0;
  uint64_t targets = 0;  // the steps and the squares castling crosses
  bool kingSide = false;
  bool queenSide = false;
};

// e0 and e1 are the steps from the king towards its checkers (0 for none):
// along each checking line the square away from the checker is ruled out,
// and the square towards it unless the checker stands there to be taken.
__attribute__((always_inline)) inline KingReach ReachOfKing(Square k, uint8_t c, bool inCheck, int16_t e0,
                                                            int16_t e1) {
  KingReach reach;
  const uint8_t rights = c == White ? WhiteKingSideRight | WhiteQueenSideRight : BlackKingSideRight | BlackQueenSideRight;
  const bool mayCastle = !inCheck && (castlingRights[ply] & rights) != 0;
  reach.kingSide = mayCastle && cells[k + 1] == Empty && cells[k + 2] == Empty;
  reach.queenSide = mayCastle && cells[k - 1] == Empty && cells[k - 2] == Empty && cells[k - 3] == Empty;
  uint64_t steps = occupancyTables.captureReach[KingTaker][occupancyTables.indexOf[k]] & ~colourOccupancy[c];
  for (const int16_t e : {e0, e1}) {
    if (e == 0) continue;
    steps &= ~BitOf(static_cast<Square>(k - e));
    if (cells[k + e] == Empty) steps &= ~BitOf(static_cast<Square>(k + e));
  }
  reach.steps = steps;
  reach.targets = steps;
  if (reach.kingSide) reach.targets |= CastlingPath(true);
  if (reach.queenSide) reach.targets |= CastlingPath(false);
  return reach;
}

// The legal moves of a king on k, as occupancy bits of its safe steps and
// whether each castling may be played.
struct KingPlan {
  Square k = 0;
  uint64_t steps = 0;
  bool kingSide = false;
  bool queenSide = false;
};

// The squares of the reach are tested for attacks by side o together, in
// one pass over the enemy pieces, with the king taken off the board: a step
// away from a checking slider along its line is then attacked through the
// king's square (and is excluded by direction anyway). A single square is
// tested alone, with the king left standing (the exclusions by direction
// cover the lines through it): the pass over all enemy pieces pays from two
// squares on.
__attribute__((always_inline)) inline KingPlan PlanKing(Square k, const KingReach& reach, uint8_t o) {
  KingPlan plan;
  plan.k = k;
  const uint64_t targets = reach.targets;
  if (targets == 0) return plan;
  uint64_t safe;
  if ((targets & (targets - 1)) == 0) {
    safe = IsAttacked(occupancyTables.squareOf[LowestBit(targets)], o) ? 0 : targets;
  } else {
    safe = targets & ~AttackedAmong(targets, o, OccupiedSquares() & ~BitOf(k));
  }
  plan.steps = safe & reach.steps;
  const uint64_t attacked = targets & ~safe;
  plan.kingSide = reach.kingSide && CastlingAllowed(true, attacked);
  plan.queenSide = reach.queenSide && CastlingAllowed(false, attacked);
  return plan;
}

// The moves of a planned king: its steps, orthogonal directions first, then
// castling.
template <typename Out>
__attribute__((always_inline)) inline void PlannedKingMoves(Out& out, const KingPlan& plan) {
  const Square k = plan.k;
  if (plan.steps != 0) {
#pragma GCC unroll 8
    for (int16_t step : kingStepOrder) {
      const Square t = static_cast<Square>(k + step);
      if ((plan.steps & BitOf(t)) == 0) continue;
      const PieceCode here = cells[t];
      out.Add(k, t, here, 0, here == Empty ? 0 : Capture);
    }
  }
  if (plan.kingSide) out.Add(k, static_cast<Square>(k + 2), 0, 0, CastleKingSide);
  if (plan.queenSide) out.Add(k, static_cast<Square>(k - 2), 0, 0, CastleQueenSide);
}

// Legal king moves from k of the side to move, in or out of check. A probe
// stops at the first safe step.
template <typename Out>
__attribute__((always_inline)) inline void KingMoves(Out& out, Square k) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  if (!IsPlayingSquare(k)) return;
  const KingReach reach = ReachOfKing(k, c, checkCount != 0, checkers[0].step, checkers[1].step);
  if (reach.targets == 0) return;
  if constexpr (IsProbe<Out>) {
    // One safe step answers: the squares are tested one at a time, with the
    // king left standing, until one is safe; castling needs the attacks on
    // its two squares.
    uint64_t attacked = 0;
    for (uint64_t rest = reach.targets; rest != 0; rest &= rest - 1) {
      const uint64_t bit = rest & (0 - rest);
      if (IsAttacked(occupancyTables.squareOf[LowestBit(bit)], o)) {
        attacked |= bit;
      } else if ((reach.steps & bit) != 0) {
        out.found = true;
        return;
      }
    }
    out.found = (reach.kingSide && CastlingAllowed(true, attacked)) || (reach.queenSide && CastlingAllowed(false, attacked));
    return;
  }
  PlannedKingMoves(out, PlanKing(k, reach, o));
}

// The king moves of side C, to move and not in check, worked out before the
// piece loop visits the king, so that the loop keeps its registers for the
// other pieces. No step is excluded by direction.
template <uint8_t C>
__attribute__((always_inline)) inline KingPlan PlanKingOutOfCheck() {
  const Square k = kingSquare[C];
  if (!IsPlayingSquare(k)) {
    KingPlan none;
    none.k = k;
    return none;
  }
  return PlanKing(k, ReachOfKing(k, C, false, 0, 0), static_cast<uint8_t>(1 - C));
}

// Moves of the side to move's pieces that reach q in one move, pawns
// excepted: a knight of c with no pin, then the nearest piece along each
// diagonal and orthogonal direction when it is a slider of c whose pin lies
// along that line; `skip` is a step not to look along (0 looks along all).
// Each move takes `victim` with `flags`.
template <typename Out>
inline void ArrivalsOnSquare(Out& out, Square q, uint8_t c, int16_t skip, PieceCode victim, uint8_t flags) {
  const PieceCode ownKnight = static_cast<PieceCode>(Knight | c);
  // Seldom does a knight stand a jump away, or a slider of c on one of the
  // square's lines: the kind masks tell at once, before any square is
  // looked at.
  const int qb = occupancyTables.indexOf[q];
  const uint64_t own = colourOccupancy[c];
  if ((kindOccupancy[KindIndex(Knight)] & own & occupancyTables.captureReach[KnightTaker][qb]) != 0) {
    for (int16_t step : knightSteps) {
      const Square n = static_cast<Square>(q + step);
      if (cells[n] == ownKnight && pinDirection[n] == 0) out.Add(n, q, victim, 0, flags);
    }
    if (FoundMove(out)) return;
  }
  const uint64_t occupied = OccupiedSquares();
  const bool diagonal = (DiagonalSliders(c) & occupancyTables.captureReach[BishopTaker][qb]) != 0;
  const bool straight = (StraightSliders(c) & occupancyTables.captureReach[RookTaker][qb]) != 0;
#pragma GCC unroll 8
  for (int d = 0; d < 8; ++d) {
    if (!(d < 4 ? diagonal : straight)) continue;
    const int16_t step = directionSteps[d];
    if (step == skip) continue;
    const uint64_t nearest = NearestOnRay(occupied & RayFrom(q, d), d);
    if ((nearest & own) == 0) continue;
    const Square p = occupancyTables.squareOf[LowestBit(nearest)];
    const PieceCode movers = d < 4 ? DiagonalMovers : StraightMovers;
    if ((cells[p] & movers) != 0 && PinAllows(pinDirection[p], step)) {
      out.Add(p, q, victim, 0, flags);
      if (FoundMove(out)) return;
    }
  }
}

// Captures of the single checker by pieces other than the king: pawns, en
// passant (when the checker is the pawn that has just made a double push),
// knights, diagonal sliders, orthogonal sliders. The pieces of c stand on
// playing squares, so a pin is read only where one is found.
template <typename Out>
void CheckerCaptures(Out& out, const CheckRecord& checker) {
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
      out.Promotions(t, q, victim, c);
    } else {
      out.Add(t, q, victim, 0, Capture);
    }
  }
  if (FoundMove(out)) return;
  const Square ep = epSquare[ply];
  if (ep == (c == White ? q + 16 : q - 16) && EnPassantVictimInPlace(ep)) {
    for (int side : {1, -1}) {
      const Square t = static_cast<Square>(q + side);
      if (cells[t] == ownPawn && PinAllows(pinDirection[t], ep - t)) out.Add(t, ep, victim, 0, EnPassant | Capture);
    }
  }
  ArrivalsOnSquare(out, q, c, static_cast<int16_t>(-d), victim, Capture);
}

// Moves onto the squares between the king and a distant sliding checker, from
// the king outwards, by pieces other than the king.
template <typename Out>
void Blocks(Out& out, const CheckRecord& checker) {
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const Square k = kingSquare[c];
  const int16_t d = checker.step;
  if (d == 0) return;
  const PieceCode ownPawn = static_cast<PieceCode>(Pawn | c);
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
        out.Promotions(t, b, 0, c);
      } else {
        out.Add(t, b, 0, 0, isDouble ? DoublePush : 0);
      }
    }
    // Every direction is looked along: the checking line itself holds the
    // king on one side and the checker on the other.
    ArrivalsOnSquare(out, b, c, 0, 0, 0);
    if (FoundMove(out)) return;
  }
}

// The evasions of the side to move in check (one or two checkers), in the
// order both generators list them: captures of a single checker, then blocks
// from the king outwards (only against a distant slider), then king moves;
// under a double check only king moves.
template <typename Out>
void Evasions(Out& out) {
  const Square k = kingSquare[sideToMove];
  if (checkCount == 1) {
    const CheckRecord& checker = checkers[0];
    CheckerCaptures(out, checker);
    if (FoundMove(out)) return;
    if (checker.step != 0 && k + checker.step != checker.square) Blocks(out, checker);
    if (FoundMove(out)) return;
  }
  KingMoves(out, k);
}

// Every move of the pieces of side C, the side to move, when it is not in
// check, in piece-list order: the writer's piece loop, compiled once per
// side so that the side's steps and ranks are constants.
// The writer is worked on as a local copy, whose write position no store of
// a move can reach, so that it stays in a register.
template <uint8_t C>
void UncheckedSide(MoveWriter& writer) {
  constexpr uint8_t o = static_cast<uint8_t>(1 - C);
  MoveWriter out = writer;
  const SidePawnContext<C> pawns;
  const KingPlan king = PlanKingOutOfCheck<C>();
  ForEachOwnPiece([&](Square s) { SidePawnMoves(out, pawns, s); }, [&](Square s) { KnightMoves(out, s, o); },
                  [&](Square s, PieceCode code, int16_t pin) {
                    ForEachSliderDirection(code, pin, [&](int step) {
                      WalkDirection(out, s, step, o);
                      return false;
                    });
                  },
                  [&](Square s) {
                    // Only an edited position has a second king of one colour.
                    if (s == king.k) {
                      PlannedKingMoves(out, king);
                    } else {
                      KingMoves(out, s);
                    }
                  });
  writer.next = out.next;
}

// Every move of the pieces of the side to move when it is not in check, in
// piece-list order. A probe leaves at the first piece with a move and tries
// the king last: its squares need attack tests, the other pieces' moves are
// cheaper to find, and out of check any legal move answers.
template <typename Out>
void Unchecked(Out& out) {
  const uint8_t o = static_cast<uint8_t>(1 - sideToMove);
  const auto knight = [&](Square s) { KnightMoves(out, s, o); };
  const auto slider = [&](Square s, PieceCode code, int16_t pin) {
    ForEachSliderDirection(code, pin, [&](int step) {
      WalkDirection(out, s, step, o);
      return FoundMove(out);
    });
  };
  if constexpr (IsProbe<Out>) {
    // Most pawns can push: only a pawn that cannot needs the shared pawn
    // values for its captures.
    const int16_t forward = sideToMove == White ? 16 : -16;
    const auto pawn = [&](Square s) {
      if (PinAllows(pinDirection[s], 16) && cells[s + forward] == Empty) {
        out.found = true;
        return;
      }
      PawnMoves(out, PawnContext(), s);
    };
    const PieceEntry* const entries = pieceList[sideToMove];
    const int pieces = pieceCount[sideToMove];
    for (int i = 0; i < pieces; ++i) {
      HandToPart(entries[i], pawn, knight, slider, [](Square) {});
      if (out.found) return;
    }
    const auto none = [](auto...) {};
    for (int i = 0; i < pieces; ++i) HandToPart(entries[i], none, none, none, [&](Square s) { KingMoves(out, s); });
  } else if (sideToMove == White) {
    UncheckedSide<White>(out);
  } else {
    UncheckedSide<Black>(out);
  }
}

}  // namespace

// Every legal move of the side to move (see the header for the list rules).
// The check information is computed first; in check only the evasions are
// produced: checker captures, blocks from the king outwards, king moves.
void GenerateMoves(Move*& list, uint8_t& count) {
  // Generation is never re-entered (one thread, and no generator calls
  // another generator's entry point), so one buffer serves every call that
  // finds no released block to fill.
  static Move scratch[MoveCapacity];
  ComputeCheckInfo();
  GenerateList(list, count, scratch, [](MoveWriter& out) {
    if (checkCount == 0) {
      Unchecked(out);
    } else {
      GenerateEvasions(out);
    }
  });
}

// More than two checkers (an edited position) is reported and yields
// nothing.
void GenerateEvasions(MoveWriter& out) {
  if (checkCount > 2) {
    io::Printf("Error (times in check): %d\n", checkCount);
    return;
  }
  Evasions(out);
}

namespace {

// The generator's own parts in their stop-at-first-move mode. Out of line,
// so that the shortcut below needs no stack frame.
__attribute__((noinline)) bool ProbeFindsNoMove() {
  MoveProbe probe;
  if (checkCount == 0) {
    Unchecked(probe);
  } else if (checkCount <= 2) {
    Evasions(probe);
  } else {
    return false;
  }
  return !probe.found;
}

// Out of check, an unpinned pawn with an empty square ahead has a legal
// move: one shift of the pawns' mask answers for most positions.
inline bool SomePawnCanPush() {
  const uint8_t c = sideToMove;
  const uint64_t pawns = kindOccupancy[KindIndex(Pawn)] & colourOccupancy[c] & ~pinnedPieces;
  const uint64_t ahead = c == White ? pawns << 8 : pawns >> 8;
  return (ahead & ~OccupiedSquares()) != 0;
}

}  // namespace

bool HasNoLegalMove() {
  ComputeCheckInfo();
  if (checkCount == 0 && SomePawnCanPush()) return false;
  return ProbeFindsNoMove();
}

bool HasNoLegalMoveOutOfCheck() {
  ComputeCheckInfo();
  if (checkCount != 0 || SomePawnCanPush()) return false;
  return ProbeFindsNoMove();
}

}  // namespace board
