// A full check of the position against itself: board, piece lists, index
// table, king squares, occupied squares of each colour and kind, material,
// castling rights, en-passant square and signature. The checking builds (sanitizer, fuzz) run
// it after every make and unmake and stop at the first disagreement; the
// tests call it where they change the position.
#pragma once

#include "board/position.h"

namespace board {

// True when every part of the position agrees with the others. Otherwise
// false, with `what` (when given) naming the first disagreement found:
// - every piece on a playing square is in its colour's list at the index the
//   index table gives for its square, and every list entry stands there;
// - each kind's occupied-squares mask is the set of its pieces' squares;
// - each colour has at most sixteen pieces and at most one king, on its king
//   square, and its occupied-squares mask is the set of its pieces' squares;
// - material is the sum of the piece values over the list, less the offset
//   it had when the piece values last changed (see NoteMaterialBaseline);
// - the move that led here (if any) captured no king;
// - a castling right held has its king and rook on their home squares;
// - an en-passant square is empty, on the third or sixth rank, with the pawn
//   that passed it in front of it;
// - the signature is the keys of the pieces, the rights and the en-passant
//   file, with or without the side-to-move key (a set-up position may have
//   either side to move at ply 0).
bool PositionIsConsistent(const char** what = nullptr);

// Notes how far material stands from the sum of the piece values over the
// lists. The material totals are kept incrementally and are not recounted
// when the piece values change (the survey before each engine search), so
// from then on they differ by a fixed amount; the check allows exactly that
// amount. Called where the piece values are refilled and where the board is
// cleared.
void NoteMaterialBaseline();

// Runs PositionIsConsistent and, on a disagreement, prints
// "ERROR: position inconsistent after <where>: <what>" to the real output and
// aborts the process, so that a sanitizer run or a fuzzer stops there.
void CheckPosition(const char* where);

}  // namespace board

// The hook in make and unmake: the full check in the checking builds,
// nothing at all in the release build.
#ifdef VORDANE_CHECKS
#define VORDANE_CHECK_POSITION(where) ::board::CheckPosition(where)
#else
#define VORDANE_CHECK_POSITION(where) ((void)0)
#endif
