// Making and unmaking moves on the game path, with every incremental update:
// board, lists, king squares, material, positional totals, castling rights,
// en-passant state, last irreversible ply and the signature.
#pragma once

#include <cstdint>

#include "board/consistency.h"
#include "board/increments.h"
#include "board/occupancy.h"
#include "board/position.h"

namespace board {

// The squares castling concerns (square = file + 16 * rank + 16): the
// kings' home squares, the corners whose rooks castle, and the squares the
// rooks land on.
constexpr Square E1 = 37, E8 = 149;
constexpr Square A1 = 33, H1 = 40, A8 = 145, H8 = 152;
constexpr Square D1 = 36, F1 = 38, D8 = 148, F8 = 150;

// Plays a legal move of the current position. The caller makes sure the path
// is not full (PathFull); at the end of the path MakeMove changes nothing.
void MakeMove(const Move& m);

// The same for the search: the path's move text is left unwritten (the
// entry then is not reused for its text), everything else is as MakeMove
// leaves it, the checking builds' position check included. Moves that are
// printed from the path, the game's moves, are made with MakeMove.
void MakeSearchMove(const Move& m);

// The guess of a child's signature, word 0 only (the one the table's index
// uses), made before the move is: the search asks for the child's table slot
// ahead of its probe. It follows MakeMoveAs's key steps for the common
// moves.
//
// The parts that do not depend on the move: the current signature with the
// side key toggled and the current en-passant key taken out.
inline uint32_t ChildSignatureBase() {
  const uint16_t p = ply;
  uint32_t word = hashSignature[p].word[0] ^ movedHash.word[0];
  const Square ep = epSquare[p];
  if (ep != NoEnPassant) word ^= enPassantHashTable[FileOf(ep)].word[0];
  return word;
}

// Word 0 of the signature MakeMove would compute for `m`, short of its rare
// parts: lost castling rights, promotions and the en-passant victim are left
// out, so for such moves the guess names another slot and a request for it
// only costs the fetch. The key rows are read from the index directly
// (GetHashTable would report a wrong piece); false when the origin holds no
// piece, and then there is nothing to guess.
inline bool GuessChildSignatureWord(uint32_t base, const Move& m, uint32_t& word) {
  const Square from = m.from, to = m.to;
  const HashKey* moverKeys = hashTableIndex.byCode[cells[from]];
  if (moverKeys == nullptr) return false;
  word = base ^ moverKeys[from].word[0] ^ moverKeys[to].word[0];
  const HashKey* victimKeys = hashTableIndex.byCode[cells[to]];
  if (victimKeys != nullptr) word ^= victimKeys[to].word[0];
  if (m.flags & DoublePush) word ^= enPassantHashTable[FileOf(from)].word[0];
  return true;
}

// Moves the piece of colour c on `from` to the empty square `to`: the board,
// its colour's and its kind's occupied squares, its list entry's square and
// the list index of both squares.
inline void RelocatePiece(uint8_t c, Square from, Square to) {
  const PieceCode code = cells[from];
  cells[to] = code;
  cells[from] = Empty;
  const uint64_t both = BitOf(from) | BitOf(to);
  colourOccupancy[c] ^= both;
  KindMaskOf(code) ^= both;
  const uint8_t i = listIndex[from];
  listIndex[to] = i;
  listIndex[from] = 0;
  pieceList[c][i].square = to;
}

// Takes back the path's move at ply p = ply - 1 when its make kept the totals
// (a common move of the search): the board, the masks and the lists are
// undone, and the totals, side to move and list counts are the copy.
inline void RestoreSavedMove(uint16_t p) {
  const Move& m = pathMove[p];
  const Square from = m.from, to = m.to;
  const uint8_t flags = m.flags;
  const PieceCode captured = m.captured;
  const uint8_t c = savedTotals[p].sideToMove;
  ply = p;
  RelocatePiece(c, to, from);
  if (flags & Capture) {
    // The victim goes back to the end of its list, whose count the move
    // lowered by one.
    const uint8_t o = static_cast<uint8_t>(1 - c);
    cells[to] = captured;
    colourOccupancy[o] ^= BitOf(to);
    KindMaskOf(captured) ^= BitOf(to);
    const uint8_t i = pieceCount[o];
    listIndex[to] = i;
    pieceList[o][i] = PieceEntry{to, captured};
  }
  liveTotals = savedTotals[p];
}

// The take-back of a move whose make kept no totals (the game's moves and
// the rare forms): each update is undone.
void UnmakeEachUpdate();

// Takes back pathMove[ply - 1]; pairs with MakeMove in last-in first-out
// order. The signature, castling rights, en-passant square and last
// irreversible ply of the earlier position are still stored at its index, so
// stepping back is enough for them; so are the totals when the move was a
// common move of the search (see PlyTotals). The path entries stay, so that
// making the same move again reuses them. At ply 0 nothing happens. Inline:
// the search takes back a move at every node, and the common take-back is
// a few dozen instructions.
inline void UnmakeMove() {
  if (ply == 0) return;
  const uint16_t p = static_cast<uint16_t>(ply - 1);
  if (__builtin_expect(savedTotals[p].restorable != 0, 1)) {
    RestoreSavedMove(p);
  } else {
    UnmakeEachUpdate();
  }
  VORDANE_CHECK_POSITION("UnmakeMove");
}

}  // namespace board
