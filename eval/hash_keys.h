// The random keys behind every position's 64-bit signature: one per piece on
// its square, one per castling right held, one per en-passant file and one
// toggled by every move.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace eval {

using board::HashKey;

// Every key table in one object, each known by its own name through a
// reference to its member. Filled by InitHashKeys at start-up.
struct HashKeys {
  // Piece keys, [colour][square]; only the 64 playing squares are filled.
  HashKey pawnHashTable[2][board::SquareTableSize] = {};
  HashKey knightHashTable[2][board::SquareTableSize] = {};
  HashKey bishopHashTable[2][board::SquareTableSize] = {};
  HashKey rookHashTable[2][board::SquareTableSize] = {};
  HashKey queenHashTable[2][board::SquareTableSize] = {};
  HashKey kingHashTable[2][board::SquareTableSize] = {};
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

// Seeds the generator from the calendar time and fills every key table.
void InitHashKeys();

// The same with a chosen seed: for tests and the bench tool only.
void InitHashKeysFromSeed(long seed);

// Reports every key that is not unique among the 781 keys in use.
void VerifyHashKeys();
bool IsUniqueKey(const HashKey& key);

// The six piece key tables in kind order pawn, knight, bishop, rook, queen,
// king, so that a kind bit's position picks its table without a branch.
extern HashKey (*const kindHashTables[6])[board::SquareTableSize];

// Out-of-line error path of GetHashTable: prints the wrong-piece message and
// returns a row of zero keys.
const HashKey* WrongHashPiece(board::PieceCode code);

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
inline const HashKey* GetHashTable(board::PieceCode code) {
  const HashKey* row = hashTableIndex.byCode[code];
  if (__builtin_expect(row == nullptr, 0)) return WrongHashPiece(code);
  return row;
}

// The castling key of one castling-rights bit (1, 2, 4 or 8): White king
// side, White queen side, Black king side, Black queen side. Any other value
// yields a zero key, which leaves a signature unchanged.
const HashKey& CastlingKey(uint8_t rightBit);

}  // namespace eval
