// The random keys behind every position's 64-bit signature: one per piece on
// its square, one per castling right held, one per en-passant file and one
// toggled by every move.
#pragma once

#include <cstdint>

#include "board/increments.h"
#include "board/position.h"

namespace eval {

using board::HashKey;

// The key tables are the board's (board/increments.h): filled here, read by
// every signature update.
using board::HashKeys;
using board::hashKeys;
using board::pawnHashTable;
using board::knightHashTable;
using board::bishopHashTable;
using board::rookHashTable;
using board::queenHashTable;
using board::kingHashTable;
using board::enPassantHashTable;
using board::castlingHashTable;
using board::movedHash;
using board::kindHashTables;
using board::HashTableIndex;
using board::hashTableIndex;
using board::GetHashTable;
using board::WrongHashPiece;
using board::CastlingKey;

// Seeds the generator from the calendar time and fills every key table.
void InitHashKeys();

// The same with a chosen seed: for tests and the bench tool only.
void InitHashKeysFromSeed(long seed);

// Reports every key that is not unique among the 781 keys in use.
void VerifyHashKeys();
bool IsUniqueKey(const HashKey& key);

}  // namespace eval
