// The one ordering relation of the search and the heap operations built on it.
#pragma once

#include <cstring>

#include "board/position.h"

namespace search {

// True when move a is to be searched before move b: recaptures on lastTo
// first (cheapest attacker first), then promotion piece, victim, attacker,
// history.
bool MoveBefore(const board::Move& a, const board::Move& b);

// Restores the heap property of list[start..end] (end inclusive) for the
// element at start, the first-coming moves at the top.
void SiftDownMove(board::Move* list, int start, int end);

// Builds the lazy-selection heap: sifts count/2 - 1 down to 1.
void BuildMoveHeap(board::Move* list, int count);

// Copies a move as its whole 8-byte word. The sift reads each move with one
// 64-bit load; a move written by a plain assignment (two overlapping 4-byte
// stores) and read back at once would make that load wait until the stores
// have reached the cache.
inline void CopyMove(board::Move& to, const board::Move& from) {
  static_assert(sizeof(board::Move) == 8, "a move is one 64-bit word");
  std::memcpy(static_cast<void*>(&to), &from, sizeof(board::Move));
}

// Sorts list[0..count-1] so that list[0] comes first (reproducible heap sort).
void SortRootMoves(board::Move* list, int count);

}  // namespace search
