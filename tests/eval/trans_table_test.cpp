// The transposition table: its report, slot layout, the keep methods with one
// and two levels, ageing, value and move packing, and the statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "board/score.h"
#include "eval/trans_table.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tools/fen.h"

namespace {

using board::Move;

struct Position {
  uint32_t s0, s1;
};

// Three positions that share slot index 5 in a table of 2^15 index bits
// (and in one of 2^18) but differ above the index bits.
constexpr Position A = {0x00100005u, 111u};
constexpr Position B = {0x00200005u, 222u};
constexpr Position C = {0x00400005u, 333u};

std::string InitTable(int requested) {
  base::requestedTtBits = requested;
  io::StartCapture();
  eval::InitTranspositionTable();
  return io::StopCapture();
}

class TransTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    settings::Use_New = settings::Use_BigAll = settings::Use_Deep = settings::Use_Old = 0;
    settings::Use_Big1 = 1;
    InitTable(16);  // 2^16 slots, 15 index bits
    eval::BuildMovePacking();
    board::ply = 0;
    board::startPly = 0;
    board::counters = {};
  }
  void TearDown() override {
    settings::Use_New = settings::Use_BigAll = settings::Use_Deep = settings::Use_Old = 0;
    settings::Use_Big1 = 1;
    shell::commandLine = {};
    base::requestedTtBits = 0;
    board::ply = 0;
    board::startPly = 0;
  }
  static void At(const Position& p) {
    board::hashSignature[board::ply].word[0] = p.s0;
    board::hashSignature[board::ply].word[1] = p.s1;
  }
  static void Store(const Position& p, int depth, eval::Bound bound, uint32_t nodes, int16_t value = 0) {
    At(p);
    eval::StoreTable(depth, bound, value, Move{}, nodes);
  }
  // Where a position is found: 1 first level, 2 second level, 0 nowhere.
  static int Level(const Position& p) {
    const uint32_t index = p.s0 & ((1u << eval::nrTtBits) - 1);
    auto holds = [&](uint32_t slot) {
      const uint32_t* w = eval::SlotWords(slot);
      return w != nullptr && (w[0] & 3) != 0 && w[1] == p.s1 && (w[0] >> eval::nrTtBits) == (p.s0 >> eval::nrTtBits);
    };
    if (holds(index)) return 1;
    if (holds(index + (1u << eval::nrTtBits))) return 2;
    return 0;
  }
  static eval::TableEntry Probe(const Position& p, bool* found = nullptr) {
    At(p);
    eval::TableEntry e;
    bool hit = eval::ProbeTable(e);
    if (found != nullptr) *found = hit;
    return e;
  }
};

TEST_F(TransTableTest, DefaultReportByteForByte) {
  const std::string report = InitTable(0);
  EXPECT_EQ(report,
            "Choosing default transpo 1\n"
            "Choosing default ref 1\n"
            "Choosing default nrTtBits 19\n"
            "Choosing default twoLevelTable 1\n"
            "Choosing default ttValue 1\n"
            "Choosing default ttMove 1\n"
            "Choosing default timeStamp 1\n"
            "Choosing default useFlag 1\n"
            "\nSettings\n"
            "--------\n"
            "Refutation table   : true\n"
            "Transposition table: true\n"
            "\nClearing entries with age 721 ply\n"
            "Keepmethod   : Big1\n"
            "TwoLevelTable: true\n"
            "UseTtValue   : true\n"
            "UseTtMove    : true\n"
            "useFlag      : true\n"
            "timeStamp    : true\n"
            "Initializing transposition table (524288 entries * 20) --> 10485760 bytes\n");
  EXPECT_EQ(eval::nrTtBits, 18);
  EXPECT_EQ(eval::SlotsInUse(), 1u << 19);
  EXPECT_EQ(eval::CountFilled(), 0u);
}

TEST_F(TransTableTest, KeepMethodFromTheFirstNonZeroSetting) {
  struct Case {
    int useNew, useBig1, useBigAll, useDeep, useOld;
    const char* name;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0, "Big1"},   {1, 1, 1, 1, 1, "New"},  {0, 0, 1, 1, 1, "BigAll"},
      {0, 0, 0, 1, 1, "Deep"},   {0, 0, 0, 0, 1, "Old"},
      // None set: the method stays as the previous initialisation left it.
      {0, 0, 0, 0, 0, "Old"},
  };
  for (const Case& c : cases) {
    settings::Use_New = c.useNew;
    settings::Use_Big1 = c.useBig1;
    settings::Use_BigAll = c.useBigAll;
    settings::Use_Deep = c.useDeep;
    settings::Use_Old = c.useOld;
    const std::string report = InitTable(16);
    EXPECT_NE(report.find(std::string("Keepmethod   : ") + c.name + "\n"), std::string::npos) << c.name;
  }
}

TEST_F(TransTableTest, TooFewIndexBitsEndTheProcess) {
  io::SetEndHook(io::ThrowingEndHook);
  base::requestedTtBits = 7;
  io::StartCapture();
  int status = -1;
  try {
    eval::InitTranspositionTable();
  } catch (const io::ProcessEnded& ended) {
    status = ended.status;
  }
  const std::string out = io::StopCapture();
  io::SetEndHook(nullptr);
  EXPECT_EQ(status, 0);
  const std::string tail = "(128 entries * 20) --> 2560 bytes\n\nERROR: nrTtBits must be at least 7.\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  // Nothing can use a table whose index overlaps the entry's own bits.
  EXPECT_EQ(eval::SlotWords(0), nullptr);
  At(A);
  eval::StoreTable(3, eval::BoundExact, 5, Move{}, 1);
  eval::TableEntry e;
  EXPECT_FALSE(eval::ProbeTable(e));

  // Eight bits leave seven index bits, which is enough.
  InitTable(8);
  EXPECT_EQ(eval::nrTtBits, 7);
  EXPECT_EQ(eval::SlotsInUse(), 256u);
}

TEST_F(TransTableTest, SlotLayoutAndIndexWithNineteenBits) {
  InitTable(19);
  ASSERT_EQ(eval::nrTtBits, 18);
  board::startPly = 300;
  const Position p = {0xABC12345u, 0x0F0F0F0Fu};
  At(p);
  Move m;
  m.from = board::MakeSquare(5, 2);  // e2: index 4 * 8 + 1 = 33
  m.to = board::MakeSquare(5, 4);    // e4: index 35
  m.flags = board::DoublePush;
  board::ply = 0;
  eval::StoreTable(5, eval::BoundLower, 37, m, 1234);
  const uint32_t index = 0xABC12345u & ((1u << 18) - 1);
  const uint32_t* w = eval::SlotWords(index);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[0], (0xABC12345u & ~((1u << 18) - 1)) | (5u << 2) | 3u);
  EXPECT_EQ(w[1], 0x0F0F0F0Fu);
  EXPECT_EQ(w[2], (33u << 26) | (35u << 20) | (0u << 18) | (1u << 15) | (37u + 16000u));
  EXPECT_EQ(w[3], 1234u);
  EXPECT_EQ(w[4] & 255u, 300u & 255u);

  // Another position of the same index under Big1 with fewer nodes goes to
  // the second level, 2^18 slots further on.
  const Position q = {0x12345u | (1u << 25), 7u};
  At(q);
  eval::StoreTable(2, eval::BoundExact, 0, Move{}, 10);
  const uint32_t* second = eval::SlotWords(index + (1u << 18));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[1], 7u);
  EXPECT_EQ(board::counters.ttCollisions, 1u);

  // The last slot of the table is a second-level slot and counts as filled.
  const Position last = {(1u << 18) - 1, 9u};
  const Position last2 = {((1u << 18) - 1) | (1u << 30), 10u};
  At(last);
  eval::StoreTable(1, eval::BoundExact, 0, Move{}, 100);
  At(last2);
  eval::StoreTable(1, eval::BoundExact, 0, Move{}, 1);
  EXPECT_EQ(eval::SlotWords((1u << 19) - 1)[1], 10u);
  EXPECT_EQ(eval::CountFilled(), 4u);
  EXPECT_DOUBLE_EQ(eval::FillPercentage(), 4.0 * 100.0 / (1u << 19));

  bool found = false;
  eval::TableEntry e = Probe(p, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(e.depth, 5);
  EXPECT_EQ(e.bound, eval::BoundLower);
  EXPECT_EQ(e.value, 37);
  EXPECT_EQ(e.nodes, 1234u);
  EXPECT_EQ(e.move.from, m.from);
  EXPECT_EQ(e.move.to, m.to);
  EXPECT_EQ(e.move.flags, board::DoublePush);
  EXPECT_EQ(e.move.captured, 0);
  EXPECT_EQ(e.move.promotion, 0);
}

// A store over another position: which of the two ends where, for each keep
// method, with two levels and with one.
TEST_F(TransTableTest, KeepMethodsDecideWhoStays) {
  struct Case {
    const char* name;
    int method;
    bool twoLevels;
    bool useFlag;
    int oldDepth;
    eval::Bound oldBound;
    uint32_t oldNodes;
    int newDepth;
    eval::Bound newBound;
    uint32_t newNodes;
    int levelA, levelB;  // where the old (A) and the new (B) position end up
  };
  using namespace eval;
  const Case cases[] = {
      {"two levels New keeps the first", KeepNew, true, true, 5, BoundUpper, 100, 20, BoundExact, 9999, 1, 2},
      {"two levels Old keeps the first", KeepOld, true, true, 5, BoundUpper, 100, 20, BoundExact, 9999, 1, 2},
      {"two levels Deep, deeper", KeepDeep, true, true, 5, BoundUpper, 100, 6, BoundUpper, 1, 2, 1},
      {"two levels Deep, as deep", KeepDeep, true, true, 5, BoundUpper, 100, 5, BoundUpper, 1, 2, 1},
      {"two levels Deep, shallower", KeepDeep, true, true, 5, BoundUpper, 1, 4, BoundUpper, 9999, 1, 2},
      {"two levels Big1, bigger", KeepBig1, true, true, 5, BoundUpper, 100, 1, BoundUpper, 101, 2, 1},
      {"two levels Big1, as big", KeepBig1, true, true, 5, BoundUpper, 100, 1, BoundUpper, 100, 2, 1},
      {"two levels Big1, smaller", KeepBig1, true, true, 1, BoundUpper, 100, 20, BoundUpper, 99, 1, 2},
      {"two levels BigAll, bigger", KeepBigAll, true, true, 5, BoundUpper, 100, 1, BoundUpper, 101, 2, 1},
      {"two levels BigAll, smaller", KeepBigAll, true, true, 5, BoundUpper, 100, 9, BoundUpper, 99, 1, 2},
      {"one level New replaces", KeepNew, false, true, 20, BoundExact, 9999, 1, BoundUpper, 1, 0, 1},
      {"one level Old keeps", KeepOld, false, true, 1, BoundUpper, 1, 20, BoundLower, 9999, 1, 0},
      {"one level Deep, deeper", KeepDeep, false, true, 5, BoundExact, 100, 5, BoundLower, 1, 0, 1},
      {"one level Deep, shallower", KeepDeep, false, true, 5, BoundExact, 1, 4, BoundLower, 9999, 1, 0},
      {"one level Big1, bigger", KeepBig1, false, true, 5, BoundExact, 100, 1, BoundUpper, 100, 0, 1},
      {"one level Big1, smaller", KeepBig1, false, true, 1, BoundExact, 100, 9, BoundUpper, 99, 1, 0},
      {"one level BigAll, smaller", KeepBigAll, false, true, 1, BoundLower, 100, 9, BoundUpper, 99, 1, 0},
      {"useFlag: exact over a bound even under Old", KeepOld, false, true, 9, BoundUpper, 999, 1, BoundExact, 1, 0, 1},
      {"useFlag: exact over a lower bound under Big1", KeepBig1, false, true, 9, BoundLower, 999, 1, BoundExact, 1, 0, 1},
      {"useFlag: not over an exact entry", KeepOld, false, true, 9, BoundExact, 999, 1, BoundExact, 1, 1, 0},
      {"useFlag off: Old keeps", KeepOld, false, false, 9, BoundUpper, 999, 1, BoundExact, 1, 1, 0},
      {"useFlag has no say with two levels", KeepOld, true, true, 9, BoundUpper, 999, 1, BoundExact, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitTable(16);
    eval::Keepmethod = c.method;
    eval::twoLevelTable = c.twoLevels;
    eval::useFlag = c.useFlag;
    board::counters = {};
    Store(A, c.oldDepth, c.oldBound, c.oldNodes);
    Store(B, c.newDepth, c.newBound, c.newNodes);
    EXPECT_EQ(Level(A), c.levelA);
    EXPECT_EQ(Level(B), c.levelB);
    EXPECT_EQ(board::counters.ttWrites, 2u);
    EXPECT_EQ(board::counters.ttCollisions, 1u);
    bool found = false;
    Probe(B, &found);
    EXPECT_EQ(found, c.levelB != 0);
  }
}

TEST_F(TransTableTest, SamePositionAndSecondLevelAreOverwrittenWithoutTest) {
  for (int method : {eval::KeepOld, eval::KeepDeep, eval::KeepBig1}) {
    for (bool two : {true, false}) {
      SCOPED_TRACE(method * 10 + two);
      InitTable(16);
      eval::Keepmethod = method;
      eval::twoLevelTable = two;
      Store(A, 30, eval::BoundExact, 100000, 50);
      Store(A, 1, eval::BoundUpper, 1, -20);
      EXPECT_EQ(board::counters.ttCollisions, 0u);
      eval::TableEntry e = Probe(A);
      EXPECT_EQ(e.depth, 1);
      EXPECT_EQ(e.bound, eval::BoundUpper);
      EXPECT_EQ(e.value, -20);
    }
  }
  // With two levels, a third position of the index replaces the second level
  // whatever it held.
  InitTable(16);
  eval::Keepmethod = eval::KeepOld;
  Store(A, 1, eval::BoundExact, 1);
  Store(B, 31, eval::BoundExact, 100000);
  Store(C, 0, eval::BoundUpper, 0);
  EXPECT_EQ(Level(A), 1);
  EXPECT_EQ(Level(B), 0);
  EXPECT_EQ(Level(C), 2);
}

TEST_F(TransTableTest, StaleEntriesGiveWayAndAreSwept) {
  // Two levels: the stale first entry moves to the second level.
  eval::Keepmethod = eval::KeepOld;
  board::startPly = 0;
  Store(A, 9, eval::BoundExact, 100);
  board::startPly = 720;  // 0 + 720 is not below 720: not stale yet
  Store(B, 1, eval::BoundUpper, 1);
  EXPECT_EQ(Level(A), 1);
  EXPECT_EQ(Level(B), 2);
  board::startPly = 721;
  Store(C, 1, eval::BoundUpper, 1);
  EXPECT_EQ(Level(C), 1);
  EXPECT_EQ(Level(A), 2);
  EXPECT_EQ(board::counters.ttCollisions, 1u);

  // One level: the stale entry is overwritten even under Old.
  InitTable(16);
  eval::Keepmethod = eval::KeepOld;
  eval::twoLevelTable = false;
  board::startPly = 0;
  Store(A, 9, eval::BoundExact, 100);
  board::startPly = 721;
  Store(B, 1, eval::BoundUpper, 1);
  EXPECT_EQ(Level(B), 1);

  // timeStamp off: nothing is stale at store time; the sweep removes exactly
  // the entries older than the limit.
  InitTable(16);
  eval::timeStamp = false;
  board::startPly = 0;
  Store(A, 1, eval::BoundExact, 1);
  board::startPly = 1;
  Store({0x00000007u, 5u}, 1, eval::BoundExact, 1);
  board::startPly = 721;
  Store(B, 1, eval::BoundExact, 0);  // collides with A; Big1 with fewer nodes: second level
  EXPECT_EQ(Level(B), 2);
  EXPECT_EQ(eval::CountFilled(), 3u);
  eval::SweepStaleEntries();
  EXPECT_EQ(Level(A), 0);
  EXPECT_EQ(Level(B), 2);
  EXPECT_EQ(eval::CountFilled(), 2u);
  // A swept first level ends a probe as an empty one does.
  board::counters = {};
  bool found = true;
  Probe(A, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(board::counters.ttReads, 1u);
}

TEST_F(TransTableTest, DepthAndValuePacking) {
  struct Case {
    int depth;
    int16_t value;
    int storedDepth;
    uint32_t valueBits;
  };
  const Case cases[] = {
      {40, 0, 31, 16000}, {31, 1, 31, 16001}, {0, -1, 0, 15999}, {-1, 16000, 0, 32000},
      {7, -16000, 7, 0},  {12, 9899, 12, 25899},
  };
  for (const Case& c : cases) {
    InitTable(16);
    Store(A, c.depth, eval::BoundExact, 0, c.value);
    const uint32_t* w = eval::SlotWords(A.s0 & ((1u << eval::nrTtBits) - 1));
    EXPECT_EQ((w[0] >> 2) & 31, static_cast<uint32_t>(c.storedDepth)) << c.depth;
    EXPECT_EQ(w[2] & 32767, c.valueBits) << c.value;
    EXPECT_EQ(Probe(A).value, c.value);
  }
}

TEST_F(TransTableTest, MateValuesReadBackAtTheRightDistance) {
  struct Case {
    int storeDistance, readDistance;
    int16_t stored;
    int16_t read;
  };
  const Case cases[] = {
      // Stored at the root, read 3 plies down: 3 closer to zero.
      {0, 3, 9950, 9947},  {0, 3, -9950, -9947},
      // Stored and read at the same distance: unchanged.
      {3, 3, 9950, 9950},  {3, 3, -9950, -9950}, {5, 5, -9995, -9995},
      // Stored 4 plies down, read 1 ply down: 3 further from zero.
      {4, 1, -9990, -9993}, {4, 1, 9990, 9993},
      // Below the mate range nothing is converted.
      {4, 1, 9899, 9899},  {4, 1, -9899, -9899},
  };
  for (const Case& c : cases) {
    InitTable(16);
    board::startPly = 20;
    board::ply = static_cast<uint16_t>(20 + c.storeDistance);
    Store(A, 3, eval::BoundExact, 0, c.stored);
    board::ply = static_cast<uint16_t>(20 + c.readDistance);
    EXPECT_EQ(Probe(A).value, c.read) << c.stored << " " << c.storeDistance << "->" << c.readDistance;
  }
}

TEST_F(TransTableTest, MovesPackAndReadBackInTheSideToMovesColour) {
  ASSERT_TRUE(devtools::SetupFen("r3k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1"));
  board::ply = 0;
  const board::Square b7 = board::MakeSquare(2, 7), a8 = board::MakeSquare(1, 8);
  struct Case {
    Move move;
    uint32_t flagsIndex, promotionIndex;
    uint8_t side;
    board::PieceCode promotion, captured;
  };
  const board::Square e5 = board::MakeSquare(5, 5), d6 = board::MakeSquare(4, 6);
  const Case cases[] = {
      {{b7, a8, board::Rook, board::Queen | board::White, 48}, 7, 3, board::White, board::Queen | board::White,
       board::Rook},
      // The colour comes from the side to move at probe time, not the store.
      {{b7, a8, board::Rook, board::Knight | board::White, 48}, 7, 0, board::Black, board::Knight,
       board::Rook},
      {{b7, board::MakeSquare(2, 8), 0, board::Bishop | board::White, 32}, 6, 1, board::White,
       board::Bishop | board::White, 0},
      {{b7, board::MakeSquare(2, 8), 0, board::Rook | board::White, 32}, 6, 2, board::White,
       board::Rook | board::White, 0},
      {{e5, d6, board::Pawn, 0, 24}, 4, 0, board::White, 0, board::Pawn},
      {{e5, d6, board::Pawn, 0, 24}, 4, 0, board::Black, 0, board::Pawn | board::White},
      {{board::MakeSquare(5, 1), board::MakeSquare(7, 1), 0, 0, 2}, 2, 0, board::White, 0, 0},
      {{board::MakeSquare(5, 1), board::MakeSquare(3, 1), 0, 0, 4}, 3, 0, board::White, 0, 0},
      {{board::MakeSquare(1, 8), board::MakeSquare(1, 1), 0, 0, 0}, 0, 0, board::Black, 0, 0},
  };
  for (const Case& c : cases) {
    InitTable(16);
    At(A);
    eval::StoreTable(2, eval::BoundExact, 0, c.move, 0);
    const uint32_t w2 = eval::SlotWords(A.s0 & ((1u << eval::nrTtBits) - 1))[2];
    EXPECT_EQ((w2 >> 15) & 7, c.flagsIndex);
    EXPECT_EQ((w2 >> 18) & 3, c.promotionIndex);
    board::sideToMove = c.side;
    eval::TableEntry e = Probe(A);
    EXPECT_EQ(e.move.from, c.move.from);
    EXPECT_EQ(e.move.to, c.move.to);
    EXPECT_EQ(e.move.flags, c.move.flags);
    EXPECT_EQ(e.move.promotion, c.promotion);
    EXPECT_EQ(e.move.captured, c.captured);
  }
  // Every square survives the round trip.
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      Move m;
      m.from = board::MakeSquare(file, rank);
      m.to = board::MakeSquare(9 - file, 9 - rank);
      At(A);
      eval::StoreTable(1, eval::BoundExact, 0, m, 0);
      eval::TableEntry e = Probe(A);
      ASSERT_EQ(e.move.from, m.from);
      ASSERT_EQ(e.move.to, m.to);
    }
  }
}

TEST_F(TransTableTest, ProbeCountsReadsPerLevelAndHits) {
  eval::Keepmethod = eval::KeepOld;
  bool found = true;
  Probe(A, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(board::counters.ttReads, 1u);  // an empty first level ends the probe
  Store(A, 1, eval::BoundExact, 1);
  Store(B, 1, eval::BoundExact, 1);
  board::counters = {};
  Probe(A, &found);
  EXPECT_TRUE(found);
  Probe(B, &found);
  EXPECT_TRUE(found);
  Probe(C, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(board::counters.ttReads, 1u + 2u + 2u);
  EXPECT_EQ(board::counters.ttHits, 2u);
  // With one level the second slot is not looked at.
  eval::twoLevelTable = false;
  board::counters = {};
  Probe(B, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(board::counters.ttReads, 1u);
  EXPECT_EQ(eval::SlotsInUse(), 1u << 15);
}

// Positions of one slot index whose signatures agree in the bits a probe
// looks at first (the low bits of word 1) are still told apart, at either
// level, with the reads counted as for any other position.
TEST_F(TransTableTest, PositionsAlikeInTheirLowSignatureBitsAreToldApart) {
  struct Case {
    const char* name;
    Position stored, other, third;
  };
  const Case cases[] = {
      {"same word 1, word 0 differs above the index", {0x00100005u, 111u}, {0x00200005u, 111u}, {0x00400005u, 111u}},
      {"word 1 differs above its low 7 bits", {0x00100005u, 111u}, {0x00100005u, 111u + 128u}, {0x00100005u, 111u + 256u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitTable(16);
    eval::Keepmethod = eval::KeepOld;
    board::counters = {};
    Store(c.stored, 1, eval::BoundExact, 1, 7);
    bool found = true;
    Probe(c.other, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(board::counters.ttReads, 2u);
    Store(c.other, 2, eval::BoundLower, 1, 8);  // KeepOld: the second level
    ASSERT_EQ(Level(c.other), 2);
    board::counters = {};
    EXPECT_EQ(Probe(c.stored, &found).value, 7);
    EXPECT_TRUE(found);
    EXPECT_EQ(Probe(c.other, &found).value, 8);
    EXPECT_TRUE(found);
    Probe(c.third, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(board::counters.ttReads, 1u + 2u + 2u);
    EXPECT_EQ(board::counters.ttHits, 2u);
  }
}

// The evaluation's probe without the move finds what the full probe finds,
// at either level, with the same reads and hits counted.
TEST_F(TransTableTest, ScoreProbeAgreesWithTheFullProbe) {
  eval::Keepmethod = eval::KeepOld;
  Store(A, 3, eval::BoundLower, 70, 10000 - 4);  // a mate value, first level
  Store(B, 9, eval::BoundUpper, 80, -250);      // second level
  board::ply = 2;                                 // two plies below the root
  struct Case {
    const Position* p;
    bool twoLevels;
  };
  const Case cases[] = {{&A, true}, {&B, true}, {&C, true}, {&B, false}};
  for (const Case& c : cases) {
    eval::twoLevelTable = c.twoLevels;
    board::counters = {};
    bool fullHit = false;
    const eval::TableEntry full = Probe(*c.p, &fullHit);
    const auto fullCounts = board::counters;
    board::counters = {};
    eval::TableScore score;
    const bool scoreHit = eval::ProbeTableScore(score);
    SCOPED_TRACE(c.p->s1);
    EXPECT_EQ(scoreHit, fullHit);
    EXPECT_EQ(board::counters.ttReads, fullCounts.ttReads);
    EXPECT_EQ(board::counters.ttHits, fullCounts.ttHits);
    if (!fullHit) continue;
    EXPECT_EQ(score.depth, full.depth);
    EXPECT_EQ(score.bound, full.bound);
    EXPECT_EQ(score.value, full.value);
    EXPECT_EQ(score.nodes, full.nodes);
  }
  eval::twoLevelTable = true;
  At(A);
  eval::TableScore score;
  ASSERT_TRUE(eval::ProbeTableScore(score));
  EXPECT_EQ(score.value, 10000 - 4 - 2);
  EXPECT_EQ(score.nodes, 70u);
}

// The reset gives the table's memory back and every setting its start value:
// afterwards nothing is found or stored, and a new initialisation gives an
// empty table that works again.
TEST_F(TransTableTest, ResetReleasesTheTableAndRestoresTheSettings) {
  eval::Keepmethod = eval::KeepOld;
  eval::ageLimit = 5;
  Store(A, 3, eval::BoundExact, 7);
  ASSERT_EQ(Level(A), 1);

  eval::ResetTranspositionTable();
  EXPECT_EQ(eval::SlotsInUse(), 0u);
  EXPECT_EQ(eval::SlotWords(0), nullptr);
  EXPECT_EQ(eval::prefetchBase, 0u);
  EXPECT_EQ(eval::prefetchMask, 0u);
  EXPECT_FALSE(eval::transpo || eval::ref || eval::twoLevelTable || eval::ttValue || eval::ttMove ||
               eval::timeStamp || eval::useFlag);
  EXPECT_EQ(eval::nrTtBits, 0);
  EXPECT_EQ(eval::Keepmethod, eval::KeepNew);
  EXPECT_EQ(eval::ageLimit, 720);
  board::counters = {};
  bool found = true;
  Probe(A, &found);
  EXPECT_FALSE(found);
  Store(B, 3, eval::BoundExact, 7);
  EXPECT_EQ(board::counters.ttReads + board::counters.ttWrites, 0u) << "no table: nothing is read or written";

  InitTable(16);
  EXPECT_EQ(Level(A), 0) << "a new table starts empty";
  Store(A, 3, eval::BoundExact, 7);
  EXPECT_EQ(Level(A), 1);
}

TEST_F(TransTableTest, ExpectedCollisions) {
  InitTable(19);
  const uint32_t c = 1u << 19;
  EXPECT_EQ(eval::ExpectedCollisions(0), 0u);
  EXPECT_EQ(eval::ExpectedCollisions(10), 0u);
  EXPECT_EQ(eval::ExpectedCollisions(1000), 0u);  // about 0.95
  EXPECT_EQ(eval::ExpectedCollisions(2000), 3u);  // about 3.8
  EXPECT_EQ(eval::ExpectedCollisions(c), static_cast<uint32_t>(c * std::exp(-1.0)));
  EXPECT_EQ(eval::ExpectedCollisions(c), 192874u);
  eval::twoLevelTable = false;
  EXPECT_EQ(eval::ExpectedCollisions(c / 2), static_cast<uint32_t>((c / 2) * std::exp(-1.0)));
}

}  // namespace
