// The random keys behind every position's 64-bit signature: one per piece on
// its square, one per castling right held, one per en-passant file and one
// toggled by every move.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace eval {

using board::HashKey;

// Piece keys, [colour][square]; only the 64 playing squares are filled.
extern HashKey pawnHashTable[2][board::SquareTableSize];
extern HashKey knightHashTable[2][board::SquareTableSize];
extern HashKey bishopHashTable[2][board::SquareTableSize];
extern HashKey rookHashTable[2][board::SquareTableSize];
extern HashKey queenHashTable[2][board::SquareTableSize];
extern HashKey kingHashTable[2][board::SquareTableSize];
extern HashKey enPassantHashTable[9];   // by file 1..8
extern HashKey castlingHashTable[2][2]; // [colour][0 king side, 1 queen side]
extern HashKey movedHash;

// Seeds the generator from the calendar time and fills every key table.
void InitHashKeys();

// The same with a chosen seed: for tests and the bench tool only.
void InitHashKeysFromSeed(long seed);

// Reports every key that is not unique among the 781 keys in use.
void VerifyHashKeys();
bool IsUniqueKey(const HashKey& key);

// The key row of a code's kind and colour. A code without a kind bit prints
// "ERROR: wrong piece %d in GetHashTable" and yields a row of zero keys, so a
// signature update with it changes nothing.
const HashKey* GetHashTable(board::PieceCode code);

// The castling key of one castling-rights bit (1, 2, 4 or 8).
const HashKey& CastlingKey(uint8_t rightBit);

}  // namespace eval
