#include "board/make_move.h"

#include "board/move_tables.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"
#include "shell/move_text.h"
#include "shell/settings.h"

namespace board {

namespace {

// Corner squares of the rooks and the castling-rights bit each one carries,
// in the order the rights are examined: h1, a1, h8, a8.
constexpr Square RightCorner[4] = {40, 33, 152, 145};
constexpr uint8_t RightBit[4] = {WhiteKingSideRight, WhiteQueenSideRight, BlackKingSideRight, BlackQueenSideRight};

// The castling-rights bit a corner square carries, 0 for any other square.
inline unsigned CornerRight(Square s) {
  switch (s) {
    case 40: return WhiteKingSideRight;
    case 33: return WhiteQueenSideRight;
    case 152: return BlackKingSideRight;
    case 145: return BlackQueenSideRight;
    default: return 0;
  }
}

// The key of one castling-rights bit (index 0..3 as above): White king side,
// White queen side, Black king side, Black queen side.
inline const HashKey& RightKey(int index) { return eval::castlingHashTable[index < 2 ? White : Black][index & 1]; }

// Positional totals are 16-bit and wrap, whatever the sum.
// Moves the piece of colour c on `from` to the empty square `to`: the board,
// its list entry's square and the list index of both squares.
inline void RelocatePiece(uint8_t c, Square from, Square to) {
  cells[to] = cells[from];
  cells[from] = Empty;
  const uint8_t i = listIndex[from];
  listIndex[to] = i;
  listIndex[from] = 0;
  pieceList[c][i].square = to;
}

inline void AddScore(uint8_t colour, int delta) {
  positionScore[colour] =
      static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(positionScore[colour]) + static_cast<uint16_t>(delta)));
}

// The rook's corner and destination of a castling move of `colour`.
inline void CastlingRookSquares(uint8_t colour, bool kingSide, Square& corner, Square& destination) {
  if (colour == White) {
    corner = kingSide ? 40 : 33;
    destination = kingSide ? 38 : 36;
  } else {
    corner = kingSide ? 152 : 145;
    destination = kingSide ? 150 : 148;
  }
}

// The positional bonus of castling: the full incentive king side, half of it
// (truncated towards zero) queen side.
inline int CastlingIncentive(bool kingSide) {
  return kingSide ? settings::castling_incentive : settings::castling_incentive / 2;
}

// Takes the piece on `square` out of colour's list by moving the list's last
// entry into its slot.
inline void RemoveFromList(uint8_t colour, Square square) {
  const uint8_t i = listIndex[square];
  const uint8_t last = static_cast<uint8_t>(--pieceCount[colour]);
  const PieceEntry moved = pieceList[colour][last];
  pieceList[colour][i] = moved;
  listIndex[moved.square] = i;
}

// Puts a piece back at the end of colour's list. A list never holds more
// than 16 pieces: a take-back only returns a piece that was removed.
inline void AppendToList(uint8_t colour, Square square, PieceCode code) {
  const uint8_t i = pieceCount[colour];
  if (i >= 16) return;
  listIndex[square] = i;
  pieceList[colour][i] = PieceEntry{square, code};
  pieceCount[colour] = static_cast<uint8_t>(i + 1);
}

}  // namespace

// Plays `m`, a legal move of the current position, onto the path and brings
// every incremental total up to date. The move's text is written only when
// the path does not already hold this very move at this ply. At the end of
// the path nothing changes (callers test PathFull first).
void MakeMove(const Move& m) {
  if (PathFull()) return;
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const uint16_t p = ply;
  const uint16_t n = static_cast<uint16_t>(p + 1);

  lastTo = m.to;
  if (p < pathTop && SameMove(pathMove[p], m)) {
    ply = n;
  } else {
    // The text describes the move in the position before it is made.
    shell::formatMoveText(m, pathText[p]);
    pathMove[p] = m;
    ply = n;
    pathTop = n;
  }

  uint8_t rights = castlingRights[p];
  HashKey signature = hashSignature[p];
  const PieceCode piece = cells[m.from];
  lastIrreversible[n] = ((piece & Pawn) != 0 || m.captured != Empty) ? n : lastIrreversible[p];

  const int16_t* pieceTable = eval::GetEvalTable(piece);
  const HashKey* pieceKeys = eval::GetHashTable(piece);
  AddScore(c, pieceTable[m.to] - pieceTable[m.from]);
  XorKey(signature, pieceKeys[m.from]);
  XorKey(signature, pieceKeys[m.to]);

  if (rights != 0) {
    // A rook leaving its corner, or any piece landing there, ends that
    // corner's right, whoever moves. Only the four corners carry a right, so
    // a move touching none of them is told apart by one comparison each.
    const unsigned touched = CornerRight(m.from) | CornerRight(m.to);
    if ((rights & touched) != 0) {
      for (int r = 0; r < 4; ++r) {
        if ((rights & RightBit[r]) && (m.from == RightCorner[r] || m.to == RightCorner[r])) {
          rights = static_cast<uint8_t>(rights & ~RightBit[r]);
          XorKey(signature, RightKey(r));
        }
      }
    }
  }

  if (piece & King) {
    kingSquare[c] = m.to;
    const int first = c == White ? 0 : 2;
    for (int r = first; r < first + 2; ++r) {
      if (rights & RightBit[r]) {
        rights = static_cast<uint8_t>(rights & ~RightBit[r]);
        XorKey(signature, RightKey(r));
      }
    }
  }

  if (m.flags & EnPassant) {
    const Square s = pawnPushTargets[o][m.to][0];
    const PieceCode victim = cells[s];
    material[o] -= eval::pieceValue[victim];
    cells[s] = Empty;
    RemoveFromList(o, s);
    XorKey(signature, eval::GetHashTable(victim)[s]);
    AddScore(o, -eval::GetEvalTable(victim)[s]);
  } else if (m.flags & Capture) {
    const PieceCode victim = cells[m.to];
    material[o] -= eval::pieceValue[victim];
    RemoveFromList(o, m.to);
    AddScore(o, -(eval::GetEvalTable(victim)[m.to] + captureBias));
    XorKey(signature, eval::GetHashTable(victim)[m.to]);
  }

  if (m.flags & (CastleKingSide | CastleQueenSide)) {
    const bool kingSide = (m.flags & CastleKingSide) != 0;
    Square corner, destination;
    CastlingRookSquares(c, kingSide, corner, destination);
    const PieceCode rook = cells[corner];
    RelocatePiece(c, corner, destination);
    const HashKey* rookKeys = eval::GetHashTable(rook);
    XorKey(signature, rookKeys[corner]);
    XorKey(signature, rookKeys[destination]);
    const int16_t* rookTable = eval::GetEvalTable(rook);
    AddScore(c, CastlingIncentive(kingSide) - rookTable[corner] + rookTable[destination]);
  }

  if (m.flags & Promotion) {
    const PieceCode q = m.promotion;
    cells[m.from] = q;
    material[c] += eval::pieceValue[q] - eval::pieceValue[piece];
    pieceList[c][listIndex[m.from]].code = q;
    AddScore(c, eval::GetEvalTable(q)[m.to] - pieceTable[m.to]);
    XorKey(signature, eval::GetHashTable(q)[m.to]);
    XorKey(signature, pieceKeys[m.to]);
  }

  RelocatePiece(c, m.from, m.to);

  if (m.flags & DoublePush) {
    XorKey(signature, eval::enPassantHashTable[FileOf(m.from)]);
    epSquare[n] = pawnPushTargets[c][m.from][0];
  } else {
    epSquare[n] = NoEnPassant;
  }
  if (epSquare[p] != NoEnPassant) XorKey(signature, eval::enPassantHashTable[FileOf(epSquare[p])]);

  XorKey(signature, eval::movedHash);
  hashSignature[n] = signature;
  eval::PrefetchSlot(signature);
  castlingRights[n] = rights;
  sideToMove = o;
}

// Takes back pathMove[ply - 1]. The signature, castling rights, en-passant
// square and last irreversible ply of the earlier position are still stored
// at its index, so stepping back is enough for them. The path entries stay,
// so that making the same move again reuses them. At ply 0 nothing happens.
void UnmakeMove() {
  if (ply == 0) return;
  const uint16_t p = static_cast<uint16_t>(ply - 1);
  const Move m = pathMove[p];
  ply = p;
  lastTo = p > 0 ? pathMove[p - 1].to : 0;
  sideToMove = static_cast<uint8_t>(1 - sideToMove);
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);

  RelocatePiece(c, m.to, m.from);
  if (cells[m.from] & King) kingSquare[c] = m.from;

  if (m.flags & Promotion) {
    const PieceCode q = cells[m.from];
    const PieceCode pawn = static_cast<PieceCode>(Pawn | c);
    cells[m.from] = pawn;
    material[c] += eval::pieceValue[pawn] - eval::pieceValue[q];
    pieceList[c][listIndex[m.from]].code = pawn;
    AddScore(c, -(eval::GetEvalTable(q)[m.to] - eval::GetEvalTable(pawn)[m.to]));
  }

  if (m.flags & (CastleKingSide | CastleQueenSide)) {
    const bool kingSide = (m.flags & CastleKingSide) != 0;
    Square corner, destination;
    CastlingRookSquares(c, kingSide, corner, destination);
    const PieceCode rook = cells[destination];
    RelocatePiece(c, destination, corner);
    const int16_t* rookTable = eval::GetEvalTable(rook);
    AddScore(c, -(CastlingIncentive(kingSide) - rookTable[corner] + rookTable[destination]));
  }

  if (m.flags & EnPassant) {
    const Square s = pawnPushTargets[o][m.to][0];
    cells[s] = m.captured;
    AppendToList(o, s, m.captured);
    material[o] += eval::pieceValue[m.captured];
    AddScore(o, eval::GetEvalTable(m.captured)[s]);
  } else if (m.flags & Capture) {
    cells[m.to] = m.captured;
    AppendToList(o, m.to, m.captured);
    material[o] += eval::pieceValue[m.captured];
    AddScore(o, captureBias + eval::GetEvalTable(m.captured)[m.to]);
  }

  const int16_t* pieceTable = eval::GetEvalTable(cells[m.from]);
  AddScore(c, -(pieceTable[m.to] - pieceTable[m.from]));
}

}  // namespace board
