// Keys of the position signature: drawing, fill order, uniqueness report and
// the selection of a piece's key row.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/position.h"
#include "eval/hash_keys.h"

namespace {

using board::Black;
using board::HashKey;
using board::MakeSquare;
using board::White;

// Every key in use, in fill order, as pointers into the tables.
std::vector<HashKey*> KeysInUse() {
  // The list holds pointers, not copies, so it shows whatever the tables contain at the time of
  // reading. With six kinds it has 64 * 12 piece keys, 8 en-passant keys, the moved key and 4
  // castling keys, 781 in all.
  std::vector<HashKey*> keys;
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      for (auto table : eval::kindHashTables) {
        keys.push_back(&table[White][MakeSquare(file, rank)]);
        keys.push_back(&table[Black][MakeSquare(file, rank)]);
      }
    }
    // Pushed once per file, after its eighth rank, because only the draw made at rank 8 survives
    // there.
    keys.push_back(&eval::enPassantHashTable[file]);
  }
  // These five are redrawn for every file, so what remains comes from file 8 and belongs at the
  // end of the list.
  keys.push_back(&eval::movedHash);
  for (int c : {White, Black}) {
    for (int side = 0; side < 2; ++side) keys.push_back(&eval::castlingHashTable[c][side]);
  }
  return keys;
}

// An independent 48-bit linear congruential generator with the POSIX
// constants, seeded the way srand48 seeds.
struct Lcg48 {
  uint64_t state;
  // The seed fills the upper 32 of the 48 state bits and 0x330E the lower 16, so seed 1 gives
  // 0x1330E. Casting through uint32_t first keeps a negative seed from spreading its sign into the
  // bits above.
  explicit Lcg48(long seed) : state((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330E) {}
  double Next() {
    // Wrapping of the 64-bit product does no harm, since 2^48 divides 2^64 and the mask keeps only
    // the low 48 bits.
    state = (state * 0x5DEECE66DULL + 0xB) & ((1ULL << 48) - 1);
    // A double holds 48 bits exactly, so the quotient is not rounded and stays below 1.
    return static_cast<double>(state) / static_cast<double>(1ULL << 48);
  }
  // Scales a draw to 0..4294967294 and draws again on zero. Each repeat uses up one more step of
  // the generator, so this rule has to match the engine's or all later keys would be shifted.
  uint32_t Word() {
    uint32_t w = 0;
    while (w == 0) w = static_cast<uint32_t>(Next() * 4294967295.0);
    return w;
  }
  HashKey Key() {
    HashKey k;
    // Word 0 takes the earlier draw; swapping the two lines would break the comparison with the
    // tables.
    k.word[0] = Word();
    k.word[1] = Word();
    return k;
  }
};

// Returns what the uniqueness check prints; an empty string means that it reported no key.
std::string Verify() {
  io::StartCapture();
  eval::VerifyHashKeys();
  return io::StopCapture();
}

TEST(HashKeys, EveryWordNonZeroAndOnlyPlayingSquaresFilled) {
  for (long seed : {0L, 1L, 7L, 12345L, 1700000000L, 2147483647L, -1L}) {
    SCOPED_TRACE(seed);
    eval::InitHashKeysFromSeed(seed);
    for (HashKey* k : KeysInUse()) {
      ASSERT_NE(k->word[0], 0u);
      ASSERT_NE(k->word[1], 0u);
    }
    for (auto table : eval::kindHashTables) {
      for (int c = 0; c < 2; ++c) {
        // The rows are indexed by board squares with a border, so they also have entries off the
        // playing area, and those must stay zero.
        for (int s = 0; s < board::SquareTableSize; ++s) {
          if (board::IsPlayingSquare(s)) continue;
          ASSERT_EQ(table[c][s].word[0] | table[c][s].word[1], 0u) << "square " << s;
        }
      }
    }
    EXPECT_EQ(Verify(), "");
  }
}

TEST(HashKeys, SameSeedSameKeysOtherSeedOtherKeys) {
  eval::InitHashKeysFromSeed(424242);
  // Values are copied here because the next seeding overwrites the tables that the pointers refer
  // to.
  std::vector<HashKey> first;
  for (HashKey* k : KeysInUse()) first.push_back(*k);
  eval::InitHashKeysFromSeed(424243);
  EXPECT_FALSE(board::SameKey(first[0], *KeysInUse()[0]));
  eval::InitHashKeysFromSeed(424242);
  std::vector<HashKey*> again = KeysInUse();
  for (size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(board::SameKey(first[i], *again[i])) << i;
}

// The keys follow the fixed fill order: per file and rank the twelve piece
// keys (White before Black, pawn to king) and the file's en-passant key, then
// per file the moved key and the four castling keys; later draws overwrite.
TEST(HashKeys, FillOrderMatchesIndependentGenerator) {
  const long seed = 1735689600;
  eval::InitHashKeysFromSeed(seed);
  // Runs in step with the engine's fill: 8 * (8 * 13 + 5) = 872 keys are drawn in all, and one
  // draw too many or too few makes every later comparison fail.
  Lcg48 gen(seed);
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      board::Square s = MakeSquare(file, rank);
      for (auto table : eval::kindHashTables) {
        for (int c : {White, Black}) {
          HashKey k = gen.Key();
          ASSERT_TRUE(board::SameKey(k, table[c][s])) << "file " << file << " rank " << rank;
        }
      }
      // Drawn at every rank to stay in step, but comparable only at rank 8, as the table no longer
      // holds the earlier seven.
      HashKey ep = gen.Key();
      if (rank == 8) {
        EXPECT_TRUE(board::SameKey(ep, eval::enPassantHashTable[file])) << file;
      }
    }
    // Declarators of one declaration are initialised from left to right, so this line fixes the
    // draw order: moved, then White's two castling keys, then Black's.
    HashKey moved = gen.Key(), wk = gen.Key(), wq = gen.Key(), bk = gen.Key(), bq = gen.Key();
    if (file == 8) {
      EXPECT_TRUE(board::SameKey(moved, eval::movedHash));
      EXPECT_TRUE(board::SameKey(wk, eval::castlingHashTable[White][0]));
      EXPECT_TRUE(board::SameKey(wq, eval::castlingHashTable[White][1]));
      EXPECT_TRUE(board::SameKey(bk, eval::castlingHashTable[Black][0]));
      EXPECT_TRUE(board::SameKey(bq, eval::castlingHashTable[Black][1]));
    }
  }
}

// Each case copies one key over another and expects both places to be reported, in the order of
// the check and not by which was the copy. A null source writes a zero key instead, which gives a
// single report.
TEST(HashKeys, VerifyReportsEachDuplicateInCheckOrder) {
  struct Case {
    const char* name;
    HashKey* target;
    HashKey* source;
    const char* expected;
  };
  const board::Square e4 = MakeSquare(5, 4), a1 = MakeSquare(1, 1), h8 = MakeSquare(8, 8);
  const Case cases[] = {
      {"piece keys: the earlier square is reported first", &eval::pawnHashTable[White][e4],
       &eval::kingHashTable[Black][a1],
       "ERROR: kingHashTable[ Black ][ a1 ] not unique\nERROR: pawnHashTable[ White ][ e4 ] not unique\n"},
      {"en-passant file letter is a capital", &eval::enPassantHashTable[3], &eval::movedHash,
       "ERROR: enPassantHashTable[ C ] not unique\nERROR: movedHash not unique\n"},
      {"castling keys side by side", &eval::castlingHashTable[Black][1], &eval::castlingHashTable[White][0],
       "ERROR: castlingHashTable[ White ][ 0 ] not unique\nERROR: castlingHashTable[ Black ][ 1 ] not unique\n"},
      {"piece key against castling key", &eval::castlingHashTable[White][1], &eval::queenHashTable[White][h8],
       "ERROR: queenHashTable[ White ][ h8 ] not unique\nERROR: castlingHashTable[ White ][ 1 ] not unique\n"},
      {"a zero key is never unique", &eval::rookHashTable[Black][MakeSquare(2, 7)], nullptr,
       "ERROR: rookHashTable[ Black ][ b7 ] not unique\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding again undoes the duplicate planted by the previous case; the pointers in the cases
    // stay valid because the keys are rewritten in place.
    eval::InitHashKeysFromSeed(99);
    *c.target = c.source != nullptr ? *c.source : HashKey{};
    EXPECT_EQ(Verify(), c.expected);
    // The key is judged by its value, so asking about the target fails while the source still
    // holds the same words.
    EXPECT_FALSE(eval::IsUniqueKey(*c.target));
  }
  eval::InitHashKeysFromSeed(99);
  EXPECT_TRUE(eval::IsUniqueKey(eval::movedHash));
  EXPECT_FALSE(eval::IsUniqueKey(HashKey{}));
}

TEST(HashKeys, GetHashTablePicksLowestKindBitAndColour) {
  eval::InitHashKeysFromSeed(5);
  struct Case {
    board::PieceCode code;
    const HashKey* row;
  };
  const Case cases[] = {
      {board::Pawn | White, eval::pawnHashTable[White]},
      {board::Pawn, eval::pawnHashTable[Black]},
      {board::Knight | White, eval::knightHashTable[White]},
      {board::Bishop, eval::bishopHashTable[Black]},
      {board::Rook | White, eval::rookHashTable[White]},
      {board::Queen, eval::queenHashTable[Black]},
      {board::King | White, eval::kingHashTable[White]},
      {board::King, eval::kingHashTable[Black]},
      // Several kind bits: the first in pawn-to-king order decides.
      {board::Rook | board::Knight | White, eval::knightHashTable[White]},
      {board::King | board::Queen, eval::queenHashTable[Black]},
      {board::BorderCode | board::Bishop | White, eval::bishopHashTable[White]},
  };
  // The capture spans all cases to show that a code with at least one kind bit prints no message,
  // even with several kinds or the border bit set.
  io::StartCapture();
  for (const Case& c : cases) EXPECT_EQ(eval::GetHashTable(c.code), c.row) << int(c.code);
  EXPECT_EQ(io::StopCapture(), "");
}

TEST(HashKeys, CodeWithoutKindGivesMessageAndZeroRow) {
  eval::InitHashKeysFromSeed(5);
  for (int code : {0, 1, 128, 129}) {
    io::StartCapture();
    const HashKey* row = eval::GetHashTable(static_cast<board::PieceCode>(code));
    EXPECT_EQ(io::StopCapture(), "ERROR: wrong piece " + std::to_string(code) + " in GetHashTable\n");
    ASSERT_NE(row, nullptr);
    // The fallback row must be as long as a real one, so that a caller can index it with any
    // square and read a zero key.
    for (int s = 0; s < board::SquareTableSize; ++s) ASSERT_EQ(row[s].word[0] | row[s].word[1], 0u);
  }
}

TEST(HashKeys, CastlingKeyMapsRightsBits) {
  eval::InitHashKeysFromSeed(5);
  // Addresses are compared, so the function has to return a reference to the table entry itself,
  // not to a copy with equal words.
  EXPECT_EQ(&eval::CastlingKey(board::WhiteKingSideRight), &eval::castlingHashTable[White][0]);
  EXPECT_EQ(&eval::CastlingKey(board::WhiteQueenSideRight), &eval::castlingHashTable[White][1]);
  EXPECT_EQ(&eval::CastlingKey(board::BlackKingSideRight), &eval::castlingHashTable[Black][0]);
  EXPECT_EQ(&eval::CastlingKey(board::BlackQueenSideRight), &eval::castlingHashTable[Black][1]);
  // None of these equals a single right, and each gives the zero key; 3 has two bits set, which
  // shows that keys are not combined for several rights.
  for (int bits : {0, 3, 16}) {
    const HashKey& k = eval::CastlingKey(static_cast<uint8_t>(bits));
    EXPECT_EQ(k.word[0] | k.word[1], 0u) << bits;
  }
}

}  // namespace
