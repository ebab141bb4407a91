#include "eval/hash_keys.h"

#include <cstdlib>
#include <ctime>

#include "base/io.h"

namespace eval {

using board::Black;
using board::SquareTableSize;
using board::White;

namespace {

const char* const kindTableNames[6] = {
    "pawnHashTable", "knightHashTable", "bishopHashTable",
    "rookHashTable", "queenHashTable",  "kingHashTable",
};

// One key word: a drand48 draw scaled to 32 bits and truncated. A zero word
// would make a key that cannot be told from "no key", so it is drawn again.
uint32_t DrawWord() {
  uint32_t word = 0;
  while (word == 0) word = static_cast<uint32_t>(drand48() * 4294967295.0);
  return word;
}

void DrawKey(HashKey& key) {
  key.word[0] = DrawWord();
  key.word[1] = DrawWord();
}

// Fills every key table from the generator's current state, in the fixed
// order that makes the keys a function of the seed alone. The en-passant key
// of a file is drawn again at every rank and the moved and castling keys at
// every file; the last draws are the ones kept.
void FillKeys() {
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      board::Square s = board::MakeSquare(file, rank);
      for (auto table : kindHashTables) {
        DrawKey(table[White][s]);
        DrawKey(table[Black][s]);
      }
      DrawKey(enPassantHashTable[file]);
    }
    DrawKey(movedHash);
    DrawKey(castlingHashTable[White][0]);
    DrawKey(castlingHashTable[White][1]);
    DrawKey(castlingHashTable[Black][0]);
    DrawKey(castlingHashTable[Black][1]);
  }
}

// Counts the keys in use (piece keys of the playing squares, en-passant,
// moved and castling keys) that equal `key` in both words.
int CountEqualKeys(const HashKey& key) {
  int count = 0;
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      board::Square s = board::MakeSquare(file, rank);
      for (auto table : kindHashTables) {
        count += board::SameKey(table[White][s], key);
        count += board::SameKey(table[Black][s], key);
      }
    }
    count += board::SameKey(enPassantHashTable[file], key);
  }
  count += board::SameKey(movedHash, key);
  for (int c = 0; c < 2; ++c) {
    for (int side = 0; side < 2; ++side) count += board::SameKey(castlingHashTable[c][side], key);
  }
  return count;
}

}  // namespace

// Seeds the generator with the calendar time in seconds, exactly as
// srand48(time(NULL)) does, and fills every key table.
// A fuzz build takes a fixed seed instead, so that an input behaves the same
// in every run and a finding reproduces from the input alone.
void InitHashKeys() {
#ifdef VORDANE_FUZZ_LIMITS
  InitHashKeysFromSeed(20261225);
#else
  InitHashKeysFromSeed(static_cast<long>(time(nullptr)));
#endif
}

// Seeds the generator with `seed` and fills every key table; the same seed
// always gives the same keys.
void InitHashKeysFromSeed(long seed) {
  srand48(seed);
  FillKeys();
}

// A key is unique when it is not all zero and exactly one key in use (the key
// itself) equals it.
bool IsUniqueKey(const HashKey& key) {
  if (key.word[0] == 0 && key.word[1] == 0) return false;
  return CountEqualKeys(key) == 1;
}

// Prints one line for every key in use that is not unique, in fill order:
// per file the piece keys rank by rank, then the file's en-passant key; then
// the moved key and the castling keys side by side. Nothing is redrawn.
void VerifyHashKeys() {
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      board::Square s = board::MakeSquare(file, rank);
      char name[4];
      name[0] = static_cast<char>('a' + file - 1);
      name[1] = static_cast<char>('0' + rank);
      name[2] = '\0';
      for (int kind = 0; kind < 6; ++kind) {
        if (!IsUniqueKey(kindHashTables[kind][White][s]))
          io::Printf("ERROR: %s[ White ][ %s ] not unique\n", kindTableNames[kind], name);
        if (!IsUniqueKey(kindHashTables[kind][Black][s]))
          io::Printf("ERROR: %s[ Black ][ %s ] not unique\n", kindTableNames[kind], name);
      }
    }
    if (!IsUniqueKey(enPassantHashTable[file]))
      io::Printf("ERROR: enPassantHashTable[ %c ] not unique\n", 'A' + file - 1);
  }
  if (!IsUniqueKey(movedHash)) io::Print("ERROR: movedHash not unique\n");
  for (int side = 0; side < 2; ++side) {
    if (!IsUniqueKey(castlingHashTable[White][side]))
      io::Printf("ERROR: castlingHashTable[ White ][ %d ] not unique\n", side);
    if (!IsUniqueKey(castlingHashTable[Black][side]))
      io::Printf("ERROR: castlingHashTable[ Black ][ %d ] not unique\n", side);
  }
}

}  // namespace eval
