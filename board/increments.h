// What the incremental totals add: the value of each piece code, the square
// table of each kind and colour and the random keys of the position's 64-bit
// signature. Filled by the evaluation (the tables and values at start-up and
// at every phase change, the keys at start-up) and read in place by the code
// that changes the position: make and unmake, placing a piece and the
// consistency check.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace board {

// ---------------------------------------------------------------------------
// Piece values and square tables
// ---------------------------------------------------------------------------

// The twelve square tables the positional totals sum, built by the
// evaluation for the game phase, and the value per piece code.
struct PieceTables {
  // [kind index 0 pawn .. 5 king][colour][square].
  int16_t evalTables[6][2][SquareTableSize] = {};
  // Value per piece code; both colours of a kind hold the same value.
  uint16_t pieceValue[256] = {};
};
extern PieceTables pieceTables;

inline constexpr auto& evalTables = pieceTables.evalTables;
inline constexpr auto& pieceValue = pieceTables.pieceValue;

// Out-of-line error path of GetEvalTable: prints the wrong-piece message and
// returns a table of zeros.
const int16_t* WrongEvalPiece(PieceCode code);

// The square table of every piece code: the table of the lowest set kind bit
// (pawn first) and the colour bit, nullptr for a code without a kind bit.
// Built by the compiler from evalTables' address, so it is valid before any
// start-up code runs.
struct EvalTableIndex {
  const int16_t* byCode[256];
};
extern const EvalTableIndex evalTableIndex;

// The square table of a code's kind and colour. A code without a kind bit
// prints "ERROR: wrong piece %d in GetEvalTable" and yields a table of zeros,
// so the caller's update of a positional total changes nothing. Called
// several times per move, hence inline and one load.
inline const int16_t* GetEvalTable(PieceCode code) {
  const int16_t* table = evalTableIndex.byCode[code];
  if (__builtin_expect(table == nullptr, 0)) return WrongEvalPiece(code);
  return table;
}

// Recomputes both positional totals from the piece lists (White, an empty
// line, Black).
void SumEvalTables();

// ---------------------------------------------------------------------------
// Signature keys
// ---------------------------------------------------------------------------

// Every key table in one object, each known by its own name through a
// reference to its member.
struct HashKeys {
  // Piece keys, [colour][square]; only the 64 playing squares are filled.
  HashKey pawnHashTable[2][SquareTableSize] = {};
  HashKey knightHashTable[2][SquareTableSize] = {};
  HashKey bishopHashTable[2][SquareTableSize] = {};
  HashKey rookHashTable[2][SquareTableSize] = {};
  HashKey queenHashTable[2][SquareTableSize] = {};
  HashKey kingHashTable[2][SquareTableSize] = {};
  HashKey enPassantHashTable[9] = {};   // by file 1..8
  HashKey castlingHashTable[2][2] = {}; // [colour][0 king side, 1 queen side]
  HashKey movedHash = {};
};
extern HashKeys hashKeys;

inline constexpr auto& pawnHashTable = hashKeys.pawnHashTable;
inline constexpr auto& knightHashTable = hashKeys.knightHashTable;
inline constexpr auto& bishopHashTable = hashKeys.bishopHashTable;
inline constexpr auto& rookHashTable = hashKeys.rookHashTable;
inline constexpr auto& queenHashTable = hashKeys.queenHashTable;
inline constexpr auto& kingHashTable = hashKeys.kingHashTable;
inline constexpr auto& enPassantHashTable = hashKeys.enPassantHashTable;
inline constexpr auto& castlingHashTable = hashKeys.castlingHashTable;
inline constexpr auto& movedHash = hashKeys.movedHash;

// The six piece key tables in kind order pawn, knight, bishop, rook, queen,
// king, so that a kind bit's position picks its table without a branch.
extern HashKey (*const kindHashTables[6])[SquareTableSize];

// Out-of-line error path of GetHashTable: prints the wrong-piece message and
// returns a row of zero keys.
const HashKey* WrongHashPiece(PieceCode code);

// The key row of every piece code: the row of the lowest set kind bit (pawn
// first) and the colour bit, nullptr for a code without a kind bit. Built by
// the compiler from the tables' addresses.
struct HashTableIndex {
  const HashKey* byCode[256];
};
extern const HashTableIndex hashTableIndex;

// The key row of a code's kind and colour. A code without a kind bit prints
// "ERROR: wrong piece %d in GetHashTable" and yields a row of zero keys, so a
// signature update with it changes nothing. Called several times per move,
// hence inline and one load.
inline const HashKey* GetHashTable(PieceCode code) {
  const HashKey* row = hashTableIndex.byCode[code];
  if (__builtin_expect(row == nullptr, 0)) return WrongHashPiece(code);
  return row;
}

// The castling key of one castling-rights bit (1, 2, 4 or 8): White king
// side, White queen side, Black king side, Black queen side. Any other value
// yields a zero key, which leaves a signature unchanged.
const HashKey& CastlingKey(uint8_t rightBit);

}  // namespace board
