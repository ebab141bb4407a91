// Requests for the table slots of positions the search is about to visit.
// Only the search asks: it knows which positions it will probe. The request
// made as a child's move is made comes a few dozen instructions before the
// child's probe, far less than a memory access takes, so the slots of the
// moves likely to come next are also asked for early, while the previous
// child is still being searched, which hides the wait. The board guesses the
// child's signature (board/make_move.h); the table knows where it lives.
#pragma once

#include <cstdint>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/trans_table.h"

namespace search {

using board::ChildSignatureBase;

// Requests the table slots of the position after `m` (base from
// ChildSignatureBase). Only the lines the probe reads first: several
// children are asked for at once, and every extra line holds a fetch buffer
// the current node's own loads may need. A fetch changes nothing a program
// can observe.
inline void PrefetchChildSlot(uint32_t base, const board::Move& m) {
  uint32_t word;
  if (board::GuessChildSignatureWord(base, m, word)) eval::PrefetchForSignature(word);
}

// Makes a move of the search and at once asks for the child's slot: its
// signature is complete only now, and the child's probe reads that slot
// before anything else. A full path changes nothing; the request then names
// the current position's slot, which costs only the fetch.
inline void MakeChildMove(const board::Move& m) {
  board::MakeSearchMove(m);
  eval::PrefetchForSignature(board::hashSignature[board::ply].word[0]);
}

}  // namespace search
