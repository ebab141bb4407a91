// STUB: replaced by the real key tables.
#include "eval/hash_keys.h"
namespace eval {
HashKey pawnHashTable[2][board::SquareTableSize];
HashKey knightHashTable[2][board::SquareTableSize];
HashKey bishopHashTable[2][board::SquareTableSize];
HashKey rookHashTable[2][board::SquareTableSize];
HashKey queenHashTable[2][board::SquareTableSize];
HashKey kingHashTable[2][board::SquareTableSize];
HashKey enPassantHashTable[9];
HashKey castlingHashTable[2][2];
HashKey movedHash;
void InitHashKeys() {}
void InitHashKeysFromSeed(long) {}
void VerifyHashKeys() {}
bool IsUniqueKey(const HashKey&) { return true; }
const HashKey* GetHashTable(board::PieceCode) { return pawnHashTable[0]; }
const HashKey& CastlingKey(uint8_t) { return movedHash; }
}  // namespace eval
