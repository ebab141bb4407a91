// The ordering's pairwise rule and a plain heap of moves built on it, as the
// tests' reference for the search's keyed selection and root sort: what the
// selection hands out must be the order this heap gives.
#pragma once

#include "board/position.h"
#include "search/ordering.h"
#include "search/records.h"

namespace testing_support {

// True when move a is to be searched before move b in the current position:
// recaptures on lastTo first (cheapest attacker first), then promotion
// piece, victim, attacker, history of the side to move.
inline bool MoveBefore(const board::Move& a, const board::Move& b) {
  const uint16_t* history = &search::HistoryTable[board::sideToMove][0][0];
  return search::OrderKey(a, board::lastTo, history) > search::OrderKey(b, board::lastTo, history);
}

// Moves list[start] down the heap list[start..end] (end inclusive) until
// neither child comes before it: on a tie between the children the left one
// is taken, and a child moves up only when it strictly comes first.
inline void SiftDownMove(board::Move* list, int start, int end) {
  const board::Move x = list[start];
  int pos = start;
  for (int c = 2 * pos + 1; c <= end; c = 2 * pos + 1) {
    if (c < end && MoveBefore(list[c + 1], list[c])) ++c;
    if (!MoveBefore(list[c], x)) break;
    list[pos] = list[c];
    pos = c;
  }
  list[pos] = x;
}

// Sifts every inner index but the top; the first take sifts index 0 and so
// completes the heap.
inline void BuildMoveHeap(board::Move* list, int count) {
  for (int k = count / 2 - 1; k >= 1; --k) SiftDownMove(list, k, count - 1);
}

}  // namespace testing_support
