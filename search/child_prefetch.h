// Requests for the table slots of positions the search is about to visit.
// Only the search asks: it knows which positions it will probe. The request
// made as a child's move is made comes a few dozen instructions before the
// child's probe, far less than a memory access takes, so the slots of the
// moves likely to come next are also asked for early, while the previous
// child is still being searched, which hides the wait.
#pragma once

#include <cstdint>

#include "board/make_move.h"
#include "board/position.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"

namespace search {

// The parts of a child's signature that do not depend on the move: the
// current signature with the side key toggled and the current en-passant key
// taken out. Word 0 only, the one the table index uses.
inline uint32_t ChildSignatureBase() {
  const uint16_t p = board::ply;
  uint32_t word = board::hashSignature[p].word[0] ^ eval::movedHash.word[0];
  const board::Square ep = board::epSquare[p];
  if (ep != board::NoEnPassant) word ^= eval::enPassantHashTable[board::FileOf(ep)].word[0];
  return word;
}

// Word 0 of the signature MakeMove would compute for `m`, short of its rare
// parts: lost castling rights, promotions and the en-passant victim are left
// out, so for such moves the guess names another slot and a request for it
// only costs the fetch. The key rows are read from the index directly
// (GetHashTable would report a wrong piece); false when the origin holds no
// piece, and then there is nothing to ask for.
inline bool GuessChildSignatureWord(uint32_t base, const board::Move& m, uint32_t& word) {
  const board::Square from = m.from, to = m.to;
  const board::HashKey* moverKeys = eval::hashTableIndex.byCode[board::cells[from]];
  if (moverKeys == nullptr) return false;
  word = base ^ moverKeys[from].word[0] ^ moverKeys[to].word[0];
  const board::HashKey* victimKeys = eval::hashTableIndex.byCode[board::cells[to]];
  if (victimKeys != nullptr) word ^= victimKeys[to].word[0];
  if (m.flags & board::DoublePush) word ^= eval::enPassantHashTable[board::FileOf(from)].word[0];
  return true;
}

// Requests the table slots of the position after `m` (base from
// ChildSignatureBase). Only the lines the probe reads first: several
// children are asked for at once, and every extra line holds a fetch buffer
// the current node's own loads may need. A fetch changes nothing a program
// can observe.
inline void PrefetchChildSlot(uint32_t base, const board::Move& m) {
  uint32_t word;
  if (GuessChildSignatureWord(base, m, word)) eval::PrefetchSlotOf(word);
}

// Makes a move of the search and at once asks for the child's slot: its
// signature is complete only now, and the child's probe reads that slot
// before anything else. A full path changes nothing; the request then names
// the current position's slot, which costs only the fetch.
inline void MakeChildMove(const board::Move& m) {
  board::MakeSearchMove(m);
  eval::PrefetchSlotOf(board::hashSignature[board::ply].word[0]);
}

}  // namespace search
