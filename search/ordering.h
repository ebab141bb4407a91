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

// The lazy selection of the node and quiescence searches: the same heap,
// the same sifts and so the same order as BuildMoveHeap and SiftDownMove
// over the list, but run on an array of order keys, each computed once, with
// the move's list index in its low byte. A key changes only with the side's
// history counters; when a child's search has added to them, the keys still
// in the heap are computed again before the next sift.
class MoveSelector {
 public:
  // Builds the heap over list[0..count-1]; the list itself is never moved.
  MoveSelector(const board::Move* list, int count);

  // Sifts the top of the heap keys[0..last] into place (nothing when last
  // is 0) and returns the move that is taken next.
  const board::Move& Take(int last);

  // The move at heap position k, one of the next candidates.
  const board::Move& At(int k) const { return list_[keys_[k] & IndexMask]; }

  // After the move taken is handled, the heap's last entry moves to the top.
  void Drop(int last) {
    if (last > 0) keys_[0] = keys_[last];
  }

 private:
  static constexpr uint64_t IndexMask = 0xFF;
  static_assert(board::MoveCapacity <= 256, "a list index fits in a key's low byte");

  void ComputeKeys(int last);

  const board::Move* list_;
  uint8_t side_;
  uint32_t historyVersion_;
  uint64_t keys_[board::MoveCapacity];
};

// Sorts list[0..count-1] so that list[0] comes first (reproducible heap sort).
void SortRootMoves(board::Move* list, int count);

}  // namespace search
