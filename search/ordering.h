// The one ordering relation of the search and the heap operations built on it.
#pragma once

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
//
// Many nodes end after their first move, so the heap is built only when a
// second move is asked for. The first move is found by one pass over the
// keys: the heap would hand out the best key, and among equal best keys the
// one met first in preorder (a node before its subtrees, a left subtree
// before the right), because a sift moves an entry up only past a strictly
// later one and prefers the left child on a tie.
class MoveSelector {
 public:
  // Whether Candidate will be asked before the heap is built: the node
  // search asks, the quiescence search (which requests every child's slot
  // at once) does not, and then the runner-up is not looked for.
  enum class RunnerUp : uint8_t { Wanted, NotWanted };

  // Computes the keys of list[0..count-1] and finds the first move to take;
  // the list itself is never moved.
  MoveSelector(const board::Move* list, int count, RunnerUp runnerUp = RunnerUp::Wanted);

  // Sifts the top of the heap keys[0..last] into place (nothing when last
  // is 0) and returns the move that is taken next. The first call has last
  // = count - 1, and each further call one less.
  const board::Move& Take(int last);

  // A move likely to be taken next, for early requests: heap position 1 or
  // 2, or, while the heap is not built yet, the move with the second-best
  // key (the first move itself when the runner-up was not wanted). Only a
  // guess: the order is decided by Take alone.
  const board::Move& Candidate(int k) const { return stage_ == Stage::Heap ? At(k) : list_[runnerUp_]; }

  // After the move taken is handled, the heap's last entry moves to the top.
  void Drop(int last) {
    if (last > 0 && stage_ == Stage::Heap) keys_[0] = keys_[last];
  }

 private:
  static constexpr uint64_t IndexMask = 0xFF;
  static_assert(board::MoveCapacity <= 256, "a list index fits in a key's low byte");

  enum class Stage : uint8_t { Keys, FirstTaken, Heap };

  // The move at heap position k.
  const board::Move& At(int k) const { return list_[keys_[k] & IndexMask]; }

  template <bool FindRunnerUp>
  void FindFirst(const board::Move* list, int count);
  void BuildAfterFirst();
  void ComputeKeys(int last);

  const board::Move* list_;
  int count_;
  Stage stage_;
  uint8_t first_;
  uint8_t runnerUp_;
  uint8_t side_;
  uint32_t historyVersion_;
  uint64_t keys_[board::MoveCapacity];
};

// Sorts list[0..count-1] so that list[0] comes first (reproducible heap sort).
void SortRootMoves(board::Move* list, int count);

}  // namespace search
