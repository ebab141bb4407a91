/*
 * Rebuilds the derived parts of the position from the board and the piece lists and compares them
 * with the stored ones, stopping at the first difference. The board scan comes first and gathers
 * occupancy and counts per colour; the lists, material, castling rights, en-passant square and
 * signature are then tested against it. Material is compared through an offset per colour, so the
 * baseline has to be noted again whenever piece values change outside a move. The check itself
 * changes nothing in the position.
 */
#include "board/consistency.h"

#include <cstdlib>

#include "base/io.h"
#include "board/increments.h"
#include "board/make_move.h"
#include "board/occupancy.h"

namespace board {

namespace {

// material minus the sum of the piece values over the list, per colour, as
// it stood when the piece values last changed or the board was cleared.
int32_t materialOffset[2] = {0, 0};

int32_t ListValue(int colour) {
  int32_t sum = 0;
  // The count may itself be corrupt, so at most sixteen entries are summed.
  const int count = pieceCount[colour] > 16 ? 16 : pieceCount[colour];
  for (int i = 0; i < count; ++i) sum += pieceValue[pieceList[colour][i].code];
  return sum;
}

bool Fail(const char** what, const char* text) {
  if (what != nullptr) *what = text;
  return false;
}

struct HomeSquares {
  uint8_t right;
  Square king;
  Square rook;
  uint8_t colour;
};
constexpr HomeSquares homeSquares[4] = {
    {WhiteKingSideRight, E1, H1, White},
    {WhiteQueenSideRight, E1, A1, White},
    {BlackKingSideRight, E8, H8, Black},
    {BlackQueenSideRight, E8, A8, Black},
};

}  // namespace

// If a pawn's value goes from 100 to 110 with eight pawns listed, material stays 800 while the
// list sums to 880, so the offset becomes -80. Capturing one pawn gives 690 and 770, again -80.
void NoteMaterialBaseline() {
  for (int c = 0; c < 2; ++c) materialOffset[c] = material[c] - ListValue(c);
}

bool PositionIsConsistent(const char** what) {
  int onBoard[2] = {0, 0};
  uint64_t occupied[2] = {0, 0};
  uint64_t kinds[8] = {};
  for (int s = 0; s < SquareTableSize; ++s) {
    if (!IsPlayingSquare(s)) continue;
    const PieceCode code = cells[s];
    if (code == Empty) continue;
    if ((code & KindBits) == 0 || (code & ~(KindBits | ColourBit)) != 0) return Fail(what, "a cell holds no piece code");
    const int c = code & ColourBit;
    ++onBoard[c];
    occupied[c] |= BitOf(static_cast<Square>(s));
    kinds[occupancyTables.kindSlot[code]] |= BitOf(static_cast<Square>(s));
    const uint8_t i = listIndex[s];
    // The index is compared with the count first, so an entry past the end of the list is not
    // taken for a match.
    if (i >= pieceCount[c] || pieceList[c][i].square != s || pieceList[c][i].code != code) {
      return Fail(what, "a piece on the board is not in its list at its index");
    }
  }
  for (int k = 0; k < NoKindSlot; ++k) {
    if (kinds[k] != kindOccupancy[k]) return Fail(what, "a kind's occupied-squares mask differs from the board");
  }
  for (int c = 0; c < 2; ++c) {
    if (pieceCount[c] > 16) return Fail(what, "more than sixteen pieces in a list");
    // Each piece on the board has already matched an entry of its own, so equal counts leave no
    // room for stale or duplicate entries.
    if (onBoard[c] != pieceCount[c]) return Fail(what, "the list count differs from the pieces on the board");
    if (occupied[c] != colourOccupancy[c]) return Fail(what, "the occupied-squares mask differs from the board");
    int kings = 0;
    for (int i = 0; i < pieceCount[c]; ++i) {
      const PieceEntry& e = pieceList[c][i];
      if (!IsPlayingSquare(e.square) || cells[e.square] != e.code) return Fail(what, "a list entry's square does not hold its piece");
      if ((e.code & ColourBit) != c) return Fail(what, "a list holds a piece of the other colour");
      if (e.code & King) {
        ++kings;
        if (kingSquare[c] != e.square) return Fail(what, "the king square is not the king's");
      }
    }
    // A colour without a king passes, so edited boards can be checked too.
    if (kings > 1) return Fail(what, "two kings of one colour");
    if (material[c] - ListValue(c) != materialOffset[c]) return Fail(what, "material differs from the pieces' values");
  }

  // At ply 0 there is no earlier move to look at, hence the test before indexing.
  if (ply > 0 && (pathMove[ply - 1].captured & King) != 0) return Fail(what, "a king was captured");

  const uint8_t rights = castlingRights[ply];
  for (const HomeSquares& h : homeSquares) {
    if ((rights & h.right) == 0) continue;
    if (cells[h.king] != (King | h.colour) || cells[h.rook] != (Rook | h.colour)) {
      return Fail(what, "a castling right is held without its king and rook at home");
    }
  }

  const Square ep = epSquare[ply];
  if (ep != NoEnPassant) {
    // The pawn that passed the square belongs to the side not to move.
    const uint8_t pusher = static_cast<uint8_t>(1 - sideToMove);
    // After e2-e4 the square is e3, on rank 3, and the white pawn stands one rank further on, at
    // ep + 16.
    const int rank = pusher == White ? 3 : 6;
    const Square pawnSquare = static_cast<Square>(pusher == White ? ep + 16 : ep - 16);
    if (!IsPlayingSquare(ep) || RankOf(ep) != rank || cells[ep] != Empty || cells[pawnSquare] != (Pawn | pusher)) {
      return Fail(what, "the en-passant square has no pawn that passed it");
    }
  }

  HashKey key;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < pieceCount[c]; ++i) {
      const PieceEntry& e = pieceList[c][i];
      XorKey(key, GetHashTable(e.code)[e.square]);
    }
  }
  for (const HomeSquares& h : homeSquares) {
    if (rights & h.right) XorKey(key, CastlingKey(h.right));
  }
  if (ep != NoEnPassant) XorKey(key, enPassantHashTable[FileOf(ep)]);
  // XOR order does not matter, so the side-to-move key can be added last; only a mismatch both
  // without and with it fails.
  if (!SameKey(key, hashSignature[ply])) {
    XorKey(key, movedHash);
    if (!SameKey(key, hashSignature[ply])) return Fail(what, "the signature differs from the keys of the position");
  }
  return true;
}

void CheckPosition(const char* where) {
  const char* what = "";
  if (PositionIsConsistent(&what)) return;
  io::StopCapture();
  io::Printf("ERROR: position inconsistent after %s: %s\n", where, what);
  // Aborting need not write out buffered output, so the message is flushed first.
  io::Flush();
  std::abort();
}

}  // namespace board
