#include "board/increments.h"

#include <initializer_list>

#include "base/io.h"

namespace board {

PieceTables pieceTables;
HashKeys hashKeys;

HashKey (*const kindHashTables[6])[SquareTableSize] = {
    pawnHashTable, knightHashTable, bishopHashTable, rookHashTable, queenHashTable, kingHashTable,
};

namespace {

// Handed out for codes without a kind bit; never written, so they stay zero.
const int16_t zeroTable[SquareTableSize] = {};
const HashKey zeroRow[SquareTableSize] = {};
const HashKey zeroKey = {};

constexpr EvalTableIndex BuildEvalTableIndex() {
  EvalTableIndex index{};
  for (int code = 0; code < 256; ++code) {
    const int kind = KindIndex(static_cast<PieceCode>(code));
    if (kind < 0) continue;
    index.byCode[code] = evalTables[kind][code & ColourBit];
  }
  return index;
}

// The row of kind index 0 (pawn) .. 5 (king) and a colour, from the tables
// themselves (their addresses are constants; kindHashTables is not).
constexpr const HashKey* KindRow(int kind, int colour) {
  switch (kind) {
    case 0: return pawnHashTable[colour];
    case 1: return knightHashTable[colour];
    case 2: return bishopHashTable[colour];
    case 3: return rookHashTable[colour];
    case 4: return queenHashTable[colour];
    default: return kingHashTable[colour];
  }
}

constexpr HashTableIndex BuildHashTableIndex() {
  HashTableIndex index{};
  for (int code = 0; code < 256; ++code) {
    const int kind = KindIndex(static_cast<PieceCode>(code));
    if (kind < 0) continue;
    index.byCode[code] = KindRow(kind, code & ColourBit);
  }
  return index;
}

}  // namespace

extern constexpr EvalTableIndex evalTableIndex = BuildEvalTableIndex();
extern constexpr HashTableIndex hashTableIndex = BuildHashTableIndex();

// Reports a code that has no kind bit and hands back a table of zeros, so
// that the caller's update of a positional total adds nothing.
const int16_t* WrongEvalPiece(PieceCode code) {
  io::Printf("ERROR: wrong piece %d in GetEvalTable\n", code);
  return zeroTable;
}

// Recomputes both positional totals from the piece lists, White first, with
// one empty line printed between the two sums. The sums wrap in 16 bits.
void SumEvalTables() {
  for (int colour : {White, Black}) {
    uint16_t sum = 0;
    int count = pieceCount[colour];
    if (count > 16) count = 16;
    for (int i = 0; i < count; ++i) {
      const PieceEntry& piece = pieceList[colour][i];
      if (piece.square >= SquareTableSize) continue;
      sum = static_cast<uint16_t>(sum + GetEvalTable(piece.code)[piece.square]);
    }
    positionScore[colour] = static_cast<int16_t>(sum);
    if (colour == White) io::Print("\n");
  }
}

// Reports a code that has no kind bit and hands back a row of zero keys, so
// that the caller's exclusive-or leaves the signature as it was.
const HashKey* WrongHashPiece(PieceCode code) {
  io::Printf("ERROR: wrong piece %d in GetHashTable\n", code);
  return zeroRow;
}

const HashKey& CastlingKey(uint8_t rightBit) {
  switch (rightBit) {
    case WhiteKingSideRight: return castlingHashTable[White][0];
    case WhiteQueenSideRight: return castlingHashTable[White][1];
    case BlackKingSideRight: return castlingHashTable[Black][0];
    case BlackQueenSideRight: return castlingHashTable[Black][1];
    default: return zeroKey;
  }
}

}  // namespace board
