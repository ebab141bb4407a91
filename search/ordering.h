// The one ordering relation of the search, the lazy selection and the root
// sort built on it, and the staged move source of the search nodes.
#pragma once

#include <cstdint>

#include "board/bits.h"
#include "board/position.h"

namespace search {

// The ordering as one number: a move comes before another exactly when its
// key is larger. From the top: the recapture bit (a move to `recapture`, the
// square the opponent's last move landed on); promotion and victim codes
// (left at 0 for a recapture, so that two recaptures are told apart by the
// attacker only); the moving piece's code inverted, so the cheaper piece
// ranks higher; the history counter. Raw piece codes are compared: all moves
// of one list belong to one side, so the colour bit never decides. The key
// is taken from the move's word (board/bits.h) with one load: the bits that
// hold the victim (32-39) and the promotion piece (40-47), masked out of the
// word, already stand where the key wants them.
inline uint64_t OrderKey(uint64_t word, board::Square recapture, const uint16_t* history) {
  const uint32_t low = static_cast<uint32_t>(word);
  const uint32_t from = low & 0xFFFFu;
  const uint32_t to = low >> 16;
  // Recaptures are common in the quiescence lists, so the choice is a select
  // of two values at hand (a conditional move), not a branch that would
  // often be mispredicted: the recapture bit alone, or the victim and
  // promotion bits left where the word holds them.
  const uint64_t high = to == recapture ? uint64_t{1} << 48 : word & 0xFFFF00000000u;
  const uint32_t mover = (static_cast<uint32_t>(board::cells[from]) << 16) ^ 0xFF0000u;
  return high | mover | history[from * board::SquareTableSize + to];
}

inline uint64_t OrderKey(const board::Move& m, board::Square recapture, const uint16_t* history) {
  return OrderKey(board::MoveWord(m), recapture, history);
}

// The lazy selection of the node and quiescence searches: the order of a
// heap of the moves with the first-coming move on top, built by sifting
// count/2 - 1 down to 1 and then taken from the top one by one, but run on
// an array of order keys, each computed once, with the move's list index in
// its low byte. A key changes only with the side's history counters; when a
// child's search has added to them, the keys still in the heap are computed
// again before the next sift.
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

  // Hands out nothing until Begin.
  MoveSelector() = default;
  MoveSelector(const board::Move* list, int count, RunnerUp runnerUp = RunnerUp::Wanted) {
    Begin(list, count, runnerUp);
  }

  // Computes the keys of list[0..count-1] and finds the first move to hand
  // out; the list itself is never moved and must stay until the last move.
  void Begin(const board::Move* list, int count, RunnerUp runnerUp = RunnerUp::Wanted);

  // The next move in order; false once every move has been handed out.
  bool Next(board::Move& move) {
    if (left_ == 0) return false;
    const int last = --left_;
    move = Take(last);
    // The heap's last entry moves to the top for the next sift.
    if (last > 0 && stage_ == Stage::Heap) keys_[0] = keys_[last];
    return true;
  }

  // How many moves are still to come.
  int Left() const { return left_; }

  // A move likely to come soon (k = 1 or 2, at most Left()), for early
  // requests: heap position k, or, while the heap is not built yet, the
  // move with the second-best key (the first move itself when the runner-up
  // was not wanted). Only a guess: the order is decided by Next alone.
  const board::Move& Candidate(int k) const { return stage_ == Stage::Heap ? At(k) : list_[runnerUp_]; }

 private:
  static constexpr uint64_t IndexMask = 0xFF;
  static_assert(board::MoveCapacity <= 256, "a list index fits in a key's low byte");

  enum class Stage : uint8_t { Keys, FirstTaken, Heap };

  // The move at heap position k.
  const board::Move& At(int k) const { return list_[keys_[k] & IndexMask]; }

  // Sifts the top of the heap keys[0..last] into place (nothing when last
  // is 0) and returns the move at the top.
  const board::Move& Take(int last);

  template <bool FindRunnerUp>
  void FindFirst(const board::Move* list, int count);
  void BuildAfterFirst();
  void ComputeKeys(int last);

  const board::Move* list_ = nullptr;
  int count_ = 0;
  int left_ = 0;
  Stage stage_ = Stage::Keys;
  uint8_t first_ = 0;
  uint8_t runnerUp_ = 0;
  uint8_t side_ = 0;
  uint32_t historyVersion_ = 0;
  uint64_t keys_[board::MoveCapacity];
};

// The moves of a node of the search in the order they are searched, each
// handed out once: the refutation move (the first move of the line the
// node's slot holds from the last search of this position), then the table
// move, then the generated moves best first without those two. The moves
// are generated only when asked for after the first two, so a cut-off by
// either saves the generation. The picker releases the list.
class MovePicker {
 public:
  enum class Stage : uint8_t {
    Start,        // nothing handed out yet
    Refutation,   // the last move was the refutation move
    TableMove,    // ... the table move
    Generated,    // ... a generated move
    Exhausted,    // every move has been handed out
    NoMove,       // the generator found no move: mate or stalemate
    NoLegalMove,  // in check, with moves generated of which none is legal
  };

  // A null pointer leaves that stage out; a table move equal to the
  // refutation is left out too. childBase (the node's ChildSignatureBase)
  // serves the early requests for the slots of the moves to come.
  MovePicker(const board::Move* refutation, const board::Move* tableMove, uint32_t childBase);

  ~MovePicker() {
    if (count_ != 0) board::ReleaseMoveList(list_);
  }
  MovePicker(const MovePicker&) = delete;
  MovePicker& operator=(const MovePicker&) = delete;

  // The next move; false at the end, and stage() then tells which end.
  bool Next(board::Move& move);

  // Where the last move came from, or how the moves ended.
  Stage stage() const { return stage_; }

 private:
  bool HandedOutBefore(const board::Move& move) const {
    return (haveRefutation_ && board::SameMove(move, refutation_)) ||
           (haveTableMove_ && board::SameMove(move, tableMove_));
  }
  bool StartGenerated();

  board::Move refutation_{};
  board::Move tableMove_{};
  bool haveRefutation_;
  bool haveTableMove_ = false;
  Stage stage_ = Stage::Start;
  uint8_t count_ = 0;
  board::Move* list_ = nullptr;
  uint32_t childBase_;
  MoveSelector selector_;
};

// Sorts list[0..count-1] so that list[0] comes first (reproducible heap sort).
void SortRootMoves(board::Move* list, int count);

}  // namespace search
