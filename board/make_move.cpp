#include "board/make_move.h"

#include "base/settings_values.h"
#include "board/bits.h"
#include "board/consistency.h"
#include "board/increments.h"
#include "board/move_tables.h"
#include "board/move_text.h"
#include "board/occupancy.h"

namespace board {

namespace {

// The castling-rights bits in the order their keys are applied: h1, a1, h8,
// a8 (White king side, White queen side, Black king side, Black queen side).
constexpr uint8_t RightBit[4] = {WhiteKingSideRight, WhiteQueenSideRight, BlackKingSideRight, BlackQueenSideRight};

// The castling-rights bit each board cell carries: a corner's right, 0 for
// every other cell. Looked up rather than compared, since the corners are
// tested for both squares of nearly every move while any right is held.
struct CornerRightTable {
  uint8_t bit[BoardCells];
  constexpr CornerRightTable() : bit() {
    bit[H1] = WhiteKingSideRight;
    bit[A1] = WhiteQueenSideRight;
    bit[H8] = BlackKingSideRight;
    bit[A8] = BlackQueenSideRight;
  }
};
inline constexpr CornerRightTable cornerRights;

inline unsigned CornerRight(Square s) { return cornerRights.bit[s]; }

// The key of one castling-rights bit (index 0..3 as above): White king side,
// White queen side, Black king side, Black queen side.
inline const HashKey& RightKey(int index) { return castlingHashTable[index < 2 ? White : Black][index & 1]; }

// Positional totals are 16-bit and wrap, whatever the sum.
inline void AddScore(uint8_t colour, int delta) {
  positionScore[colour] =
      static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(positionScore[colour]) + static_cast<uint16_t>(delta)));
}

// The rook's corner and destination of a castling move of `colour`.
inline void CastlingRookSquares(uint8_t colour, bool kingSide, Square& corner, Square& destination) {
  if (colour == White) {
    corner = kingSide ? H1 : A1;
    destination = kingSide ? F1 : D1;
  } else {
    corner = kingSide ? H8 : A8;
    destination = kingSide ? F8 : D8;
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

// The move code comes in two forms. The general form takes any legal move
// and reads the tables through the accessors that report a wrong piece code.
// The common form takes only a move that is neither castling, promotion nor
// en passant and whose mover and victim have a kind bit, so that no table
// read can fail: it calls nothing, and the values it keeps need not survive
// a call. A call that might happen (an error report) would force them into
// the few registers kept across calls and the rest onto the stack.
//
// The table rows of a code: checked in the general form, read directly in
// the common one.
template <bool AnyMove>
inline const int16_t* EvalRow(PieceCode code) {
  if constexpr (AnyMove) return GetEvalTable(code);
  return evalTableIndex.byCode[code];
}

template <bool AnyMove>
inline const HashKey* KeyRow(PieceCode code) {
  if constexpr (AnyMove) return GetHashTable(code);
  return hashTableIndex.byCode[code];
}

// The steps of MakeMoveAs, each inlined into it. The running signature and
// the mover's positional change are passed by reference and stay in
// registers.

// Path entry and text: moves the ply on and writes the path's move at ply p.
// The move's text is written only when the path does not already hold this
// very move at this ply; it describes the move in the position before it is
// made.
template <bool AnyMove, bool WithText>
__attribute__((always_inline)) inline void EnterPath(const Move& m, PieceCode piece, uint16_t p, uint16_t n) {
  if (!WithText) {
    // No text: the entry no longer counts for reuse, so a move made here
    // with its text writes it.
    pathMove[p] = m;
    ply = n;
    if (pathTop > p) pathTop = p;
  } else if (p < pathTop && SameMove(pathMove[p], m)) {
    ply = n;
  } else {
    if constexpr (AnyMove) {
      formatBoardMoveText(m, piece, pathText[p]);
    } else {
      formatUncastledBoardMoveText(m, piece, pathText[p]);
    }
    pathMove[p] = m;
    ply = n;
    pathTop = n;
  }
}

// Castling rights: a rook leaving its corner, or any piece landing there,
// ends that corner's right, whoever moves; a king move ends both of its
// side's. Only the four corners carry a right, so a move touching none of
// them is told apart by one comparison each. Returns the rights after the
// move.
__attribute__((always_inline)) inline uint8_t DropLostRights(uint8_t rights, Square from, Square to, PieceCode piece,
                                                     uint8_t c, uint64_t& signature) {
  if (rights == 0) return rights;
  unsigned lost = CornerRight(from) | CornerRight(to);
  if (piece & King) {
    lost |= c == White ? (WhiteKingSideRight | WhiteQueenSideRight) : (BlackKingSideRight | BlackQueenSideRight);
  }
  lost &= rights;
  if (lost != 0) {
    rights = static_cast<uint8_t>(rights & ~lost);
    for (int r = 0; r < 4; ++r) {
      if (lost & RightBit[r]) signature ^= KeyWord(RightKey(r));
    }
  }
  return rights;
}

// Capture: takes the victim of colour o off the board (behind the mover's
// target square for en passant), off its list and out of o's totals and the
// signature.
template <bool AnyMove>
__attribute__((always_inline)) inline void TakeVictim(uint8_t flags, Square to, uint8_t o, uint64_t& signature) {
  if (AnyMove && __builtin_expect((flags & EnPassant) != 0, 0)) {
    const Square s = pawnPushTargets[o][to][0];
    const PieceCode victim = cells[s];
    material[o] -= pieceValue[victim];
    cells[s] = Empty;
    colourOccupancy[o] ^= BitOf(s);
    KindMaskOf(victim) ^= BitOf(s);
    RemoveFromList(o, s);
    signature ^= KeyWord(GetHashTable(victim)[s]);
    AddScore(o, -GetEvalTable(victim)[s]);
  } else {
    const PieceCode victim = cells[to];
    material[o] -= pieceValue[victim];
    // The mover lands here below; only the victim's colour loses the square.
    colourOccupancy[o] ^= BitOf(to);
    KindMaskOf(victim) ^= BitOf(to);
    RemoveFromList(o, to);
    AddScore(o, -(EvalRow<AnyMove>(victim)[to] + captureBias));
    signature ^= KeyWord(KeyRow<AnyMove>(victim)[to]);
  }
}

// Castling rook: moves the rook of colour c from its corner beside the king
// and counts the castling incentive.
__attribute__((always_inline)) inline void MoveCastlingRook(uint8_t c, uint8_t flags, uint64_t& signature,
                                                   int& moverDelta) {
  const bool kingSide = (flags & CastleKingSide) != 0;
  Square corner, destination;
  CastlingRookSquares(c, kingSide, corner, destination);
  const PieceCode rook = cells[corner];
  RelocatePiece(c, corner, destination);
  const HashKey* rookKeys = GetHashTable(rook);
  signature ^= KeyWord(rookKeys[corner]) ^ KeyWord(rookKeys[destination]);
  const int16_t* rookTable = GetEvalTable(rook);
  moverDelta += CastlingIncentive(kingSide) - rookTable[corner] + rookTable[destination];
}

// Promotion: the pawn on `from` becomes q before it moves; its material,
// list entry, positional change and key at `to` become q's.
__attribute__((always_inline)) inline void PromotePawn(PieceCode q, Square from, Square to, PieceCode piece, uint8_t c,
                                              const int16_t* pieceTable, const HashKey* pieceKeys,
                                              uint64_t& signature, int& moverDelta) {
  cells[from] = q;
  KindMaskOf(piece) ^= BitOf(from);
  KindMaskOf(q) ^= BitOf(from);
  material[c] += pieceValue[q] - pieceValue[piece];
  pieceList[c][listIndex[from]].code = q;
  moverDelta += GetEvalTable(q)[to] - pieceTable[to];
  signature ^= KeyWord(GetHashTable(q)[to]) ^ KeyWord(pieceKeys[to]);
}

// En passant and signature: the new en-passant square after a double push,
// the keys of the old and new en-passant files and of the move, and the
// signature stored for the new position.
__attribute__((always_inline)) inline void StoreEnPassantAndSignature(uint8_t flags, Square from, uint8_t c,
                                                             Square oldEp, uint16_t n, uint64_t signature) {
  Square newEp = NoEnPassant;
  if (flags & DoublePush) {
    signature ^= KeyWord(enPassantHashTable[FileOf(from)]);
    newEp = pawnPushTargets[c][from][0];
  }
  epSquare[n] = newEp;
  if (oldEp != NoEnPassant) signature ^= KeyWord(enPassantHashTable[FileOf(oldEp)]);

  signature ^= KeyWord(movedHash);
  StoreKeyWord(hashSignature[n], signature);
}

}  // namespace

// Plays `m` onto the path and brings every incremental total up to date; see
// MakeMove.
//
// The fields of the move and the globals it needs are read into locals
// first: every store to the board is a byte store, which the compiler must
// assume could change any of them. Castling and promotion sit behind one
// test of the flags. The mover's positional changes are summed and added
// once; the 16-bit total wraps, so the result is the same.
template <bool AnyMove, bool WithText = true>
inline void MakeMoveAs(const Move& m) {
  const uint16_t p = ply;
  const Square from = m.from, to = m.to;
  const uint8_t flags = m.flags;
  const PieceCode captured = m.captured;
  const uint8_t c = sideToMove;
  const uint8_t o = static_cast<uint8_t>(1 - c);
  const uint16_t n = static_cast<uint16_t>(p + 1);

  // The search's common moves keep the totals for their take-back; every
  // other move marks its copy as not to be restored.
  if constexpr (!AnyMove && !WithText) {
    savedTotals[p] = liveTotals;
  } else {
    savedTotals[p].restorable = 0;
  }
  lastTo = to;
  const PieceCode piece = cells[from];
  EnterPath<AnyMove, WithText>(m, piece, p, n);

  uint8_t rights = castlingRights[p];
  const Square oldEp = epSquare[p];
  uint64_t signature = KeyWord(hashSignature[p]);
  lastIrreversible[n] = ((piece & Pawn) != 0 || captured != Empty) ? n : lastIrreversible[p];

  const int16_t* pieceTable = EvalRow<AnyMove>(piece);
  const HashKey* pieceKeys = KeyRow<AnyMove>(piece);
  int moverDelta = pieceTable[to] - pieceTable[from];
  signature ^= KeyWord(pieceKeys[from]) ^ KeyWord(pieceKeys[to]);

  rights = DropLostRights(rights, from, to, piece, c, signature);
  if (piece & King) kingSquare[c] = to;

  if (flags & (EnPassant | Capture)) TakeVictim<AnyMove>(flags, to, o, signature);

  if (AnyMove && __builtin_expect((flags & (CastleKingSide | CastleQueenSide | Promotion)) != 0, 0)) {
    if (flags & (CastleKingSide | CastleQueenSide)) MoveCastlingRook(c, flags, signature, moverDelta);
    if (flags & Promotion) PromotePawn(m.promotion, from, to, piece, c, pieceTable, pieceKeys, signature, moverDelta);
  }

  RelocatePiece(c, from, to);
  AddScore(c, moverDelta);

  StoreEnPassantAndSignature(flags, from, c, oldEp, n, signature);
  castlingRights[n] = rights;
  sideToMove = o;
}

// Takes back `m`, the path's move at ply - 1; see UnmakeMove.
template <bool AnyMove>
inline void UnmakeMoveAs(const Move m) {
  const uint16_t top = ply;
  const uint16_t p = static_cast<uint16_t>(top - 1);
  const Square from = m.from, to = m.to;
  const uint8_t flags = m.flags;
  const PieceCode captured = m.captured;
  ply = p;
  lastTo = p > 0 ? pathMove[p - 1].to : 0;
  const uint8_t c = static_cast<uint8_t>(1 - sideToMove);
  const uint8_t o = static_cast<uint8_t>(1 - c);
  sideToMove = c;

  RelocatePiece(c, to, from);
  PieceCode piece = cells[from];
  if (piece & King) kingSquare[c] = from;
  int moverDelta = 0;

  if (AnyMove && (flags & (Promotion | CastleKingSide | CastleQueenSide))) {
    if (flags & Promotion) {
      const PieceCode q = piece;
      const PieceCode pawn = static_cast<PieceCode>(Pawn | c);
      cells[from] = pawn;
      KindMaskOf(q) ^= BitOf(from);
      KindMaskOf(pawn) ^= BitOf(from);
      piece = pawn;
      material[c] += pieceValue[pawn] - pieceValue[q];
      pieceList[c][listIndex[from]].code = pawn;
      moverDelta -= GetEvalTable(q)[to] - GetEvalTable(pawn)[to];
    }
    if (flags & (CastleKingSide | CastleQueenSide)) {
      const bool kingSide = (flags & CastleKingSide) != 0;
      Square corner, destination;
      CastlingRookSquares(c, kingSide, corner, destination);
      const PieceCode rook = cells[destination];
      RelocatePiece(c, destination, corner);
      const int16_t* rookTable = GetEvalTable(rook);
      moverDelta -= CastlingIncentive(kingSide) - rookTable[corner] + rookTable[destination];
    }
  }

  if (flags & (EnPassant | Capture)) {
    if (AnyMove && (flags & EnPassant)) {
      const Square s = pawnPushTargets[o][to][0];
      cells[s] = captured;
      colourOccupancy[o] ^= BitOf(s);
      KindMaskOf(captured) ^= BitOf(s);
      AppendToList(o, s, captured);
      material[o] += pieceValue[captured];
      AddScore(o, GetEvalTable(captured)[s]);
    } else {
      cells[to] = captured;
      colourOccupancy[o] ^= BitOf(to);
      KindMaskOf(captured) ^= BitOf(to);
      AppendToList(o, to, captured);
      material[o] += pieceValue[captured];
      AddScore(o, captureBias + EvalRow<AnyMove>(captured)[to]);
    }
  }

  const int16_t* pieceTable = EvalRow<AnyMove>(piece);
  moverDelta -= pieceTable[to] - pieceTable[from];
  AddScore(c, moverDelta);
}

namespace {

// True when a move may take the common form: neither castling, promotion nor
// en passant, and a kind bit in both codes whose rows are read (the mover,
// and the victim of a capture). Both row indexes hold a row for exactly the
// codes with a kind bit.
inline bool IsCommonMove(uint8_t flags, PieceCode mover, PieceCode victim) {
  const bool rare = (flags & (CastleKingSide | CastleQueenSide | Promotion | EnPassant)) != 0;
  return !rare && (mover & KindBits) != 0 && ((flags & Capture) == 0 || (victim & KindBits) != 0);
}

// The general form out of line, so that the common form is all the search's
// MakeMove and UnmakeMove hold.
__attribute__((noinline)) void MakeAnyMove(const Move& m) { MakeMoveAs<true>(m); }
__attribute__((noinline)) void UnmakeAnyMove(const Move& m) { UnmakeMoveAs<true>(m); }

}  // namespace

void MakeMove(const Move& m) {
  if (ply >= PathCapacity) return;
  if (__builtin_expect(IsCommonMove(m.flags, cells[m.from], cells[m.to]), 1)) {
    MakeMoveAs<false>(m);
  } else {
    MakeAnyMove(m);
  }
  VORDANE_CHECK_POSITION("MakeMove");
}

// The search's moves are never printed from the path, and writing the text
// would cost a fifth of the move; the rare forms write it as MakeMove does.
void MakeSearchMove(const Move& m) {
  if (ply >= PathCapacity) return;
  if (__builtin_expect(IsCommonMove(m.flags, cells[m.from], cells[m.to]), 1)) {
    MakeMoveAs<false, false>(m);
  } else {
    MakeAnyMove(m);
  }
  VORDANE_CHECK_POSITION("MakeSearchMove");
}

__attribute__((noinline)) void UnmakeEachUpdate() {
  const Move m = pathMove[ply - 1];
  // The mover stands on the target square until the move is taken back.
  if (__builtin_expect(IsCommonMove(m.flags, cells[m.to], m.captured), 1)) {
    UnmakeMoveAs<false>(m);
  } else {
    UnmakeAnyMove(m);
  }
}

}  // namespace board
