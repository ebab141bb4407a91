// Attack detection, and the check and pin analysis of the side to move that
// lets the generators produce only legal moves without making them.
#pragma once

#include <cstdint>

#include "board/move_tables.h"
#include "board/position.h"

namespace board {

struct CheckRecord {
  Square square;  // the checking piece
  int16_t step;   // ray step from the king towards it; 0 for a knight or pawn
};

// Check information of the side to move: its checkers (checkCount counts
// every checker; only the first two are recorded) and its pinned pieces.
//
// When it is valid: ComputeCheckInfo writes it for the position as it
// stands, and it describes that position until the position changes. Every
// MakeMove and UnmakeMove, every edit and set-up (ClearBoard, piece
// placement, FEN and setboard) leaves it stale; nothing recomputes it on its
// own. Nothing checks it either: a reader that finds it stale reads the
// checkers and pins of another position, with no error.
//
// Who computes it: GenerateMoves, HasNoLegalMove and HasNoLegalMoveOutOfCheck
// call ComputeCheckInfo first, and so, through them, does the evaluation's
// first part (BeginEvaluation, BeginEvaluationBeforeEvasions and Evaluate in
// eval/evaluate.h); each leaves it current for the position it ran on.
//
// Who reads it as it stands, without computing it: GenerateCaptures and
// GenerateEvasions (the caller has computed it for this position: the
// quiescence search evaluates the position just before it generates), the
// generators' parts (generation_parts.h, captures.cpp: pins, the en-passant
// test), the evaluation's second part (FinishEvaluation: in check or not),
// the quiescence search (in check or not, between evaluating and
// generating) and the move picker (after GenerateMoves, whether a position
// in check has an evasion). Any of these run after a make or unmake, without
// one of the computing calls in between, read a stale answer.
extern uint8_t checkCount;
extern CheckRecord checkers[2];
extern int16_t pinDirection[SquareTableSize];
// The occupancy bits of the squares pinDirection gives a direction.
extern uint64_t pinnedPieces;

bool IsAttacked(Square s, uint8_t attacker);

// The squares of `targets` (occupancy bits, board/occupancy.h) that pieces
// of colour `attacker` attack when the squares of `occupied` hold the pieces
// that block lines: one pass over the attacker's pieces answers for every
// target at once. With `occupied` the board as it stands, a target's bit is
// set exactly when IsAttacked says so; with a king taken off, the squares
// behind it on a line count too.
uint64_t AttackedAmong(uint64_t targets, uint8_t attacker, uint64_t occupied);

// Computes the check information above for the current position.
void ComputeCheckInfo();

// The en-passant test of the generators: false
// when taking from `from` to the en-passant square `to` would expose the own
// king along its rank to an enemy rook or queen.
bool EnPassantKeepsRankSafe(Square from, Square to);

// True when an en-passant capture onto `to` has its victim: `to` is empty and
// a pawn of the side not to move stands behind it. Always so after a double
// push made on the board; a typed-in position may name a square without one,
// and taking a missing pawn would corrupt the piece lists.
inline bool EnPassantVictimInPlace(Square to) {
  const uint8_t o = static_cast<uint8_t>(1 - sideToMove);
  return cells[to] == Empty && cells[pawnPushTargets[o][to][0]] == static_cast<PieceCode>(Pawn | o);
}

// True when the side to move may castle to the given side now: the right is
// held, its king stands on the e-square and its own rook on that corner (an
// edited position may hold rights without them), the squares between are
// empty and the two squares the king crosses and reaches are not attacked
// (the b-square only needs to be empty). The caller has made sure the king
// is not in check. `attacked` holds the attacks as AttackedAmong gives them for at
// least CastlingPath(kingSide), with the king on its square or taken off
// (out of check no line runs through the king's square to those squares).
bool CastlingAllowed(bool kingSide, uint64_t attacked);

// The two squares the side to move's king crosses and reaches when it
// castles to that side, as occupancy bits.
uint64_t CastlingPath(bool kingSide);

}  // namespace board
