// The static evaluation: mate and stalemate, no stand-pat in check, the
// running totals and the bounds of a known table entry.
#include <gtest/gtest.h>

#include <string>

#include "base/io.h"
#include "board/attacks.h"
#include "board/position.h"
#include "board/score.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/trans_table.h"
#include "tools/fen.h"

namespace {

class EvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine(20261222, true);
    eval::RestoreSourceTables();
    eval::phaseState = {};
    board::startPly = 0;
    board::counters = {};
  }
  void TearDown() override {
    board::ply = 0;
    board::startPly = 0;
  }
  static void Fen(const char* fen) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << error;
  }
  // Moves the current position `plies` below a root at ply 0, carrying its
  // path state along.
  static void BelowRoot(int plies) {
    board::ply = static_cast<uint16_t>(plies);
    board::hashSignature[plies] = board::hashSignature[0];
    board::castlingRights[plies] = board::castlingRights[0];
    board::epSquare[plies] = board::epSquare[0];
    board::lastIrreversible[plies] = board::lastIrreversible[0];
  }
  static int Eval(int depth = -1, int value = 0, eval::Bound bound = eval::BoundEmpty, uint32_t nodes = 0) {
    eval::TableInfo info;
    info.depth = static_cast<int8_t>(depth);
    info.value = static_cast<int16_t>(value);
    info.bound = bound;
    info.nodes = nodes;
    return eval::Evaluate(info);
  }
  // The start position with White to move, scored 120 by its totals.
  static void ComputedValue120() {
    Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    board::positionScore[board::White] = 150;
    board::positionScore[board::Black] = 30;
  }
};

TEST_F(EvaluateTest, CheckmateScoresByDistanceFromTheRoot) {
  const char* mated = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
  for (int plies : {1, 2, 7}) {
    Fen(mated);
    BelowRoot(plies);
    EXPECT_EQ(Eval(), plies - 10000) << plies;
    EXPECT_EQ(board::checkCount, 1);
  }
  // The root itself need not be ply 0.
  Fen(mated);
  BelowRoot(12);
  board::startPly = 10;
  EXPECT_EQ(Eval(), 2 - 10000);
}

TEST_F(EvaluateTest, StalemateIsZeroWhateverTheMaterial) {
  for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/RR6 b - - 0 1"}) {
    Fen(fen);
    EXPECT_EQ(Eval(), 0) << fen;
    EXPECT_EQ(board::checkCount, 0);
  }
  // A stalemate ignores a table entry too.
  Fen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(Eval(3, 500, eval::BoundExact), 0);
}

TEST_F(EvaluateTest, InCheckWithAMoveThereIsNoStandPat) {
  // White to move, four queens up, in check from the rook on e8.
  Fen("4r1k1/8/8/8/8/8/8/QQQQK3 w - - 0 1");
  EXPECT_EQ(Eval(), -16000);
  EXPECT_EQ(board::checkCount, 1);
  // An exact entry does not replace it.
  EXPECT_EQ(Eval(5, 37, eval::BoundExact), -16000);
  // Double check with a king move left.
  Fen("4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1");
  EXPECT_EQ(Eval(), -16000);
  EXPECT_EQ(board::checkCount, 2);
}

TEST_F(EvaluateTest, InitialPositionIsThePositionalDifference) {
  io::StartCapture();
  eval::PrepareEvalTables();
  io::StopCapture();
  ASSERT_EQ(board::positionScore[board::White], 602);
  ASSERT_EQ(board::positionScore[board::Black], 336);
  ASSERT_EQ(board::material[board::White], board::material[board::Black]);
  EXPECT_EQ(Eval(), 602 - 336);
  EXPECT_EQ(board::checkCount, 0);
  board::sideToMove = board::Black;
  EXPECT_EQ(Eval(), 336 - 602);
}

TEST_F(EvaluateTest, MaterialAndPositionCombineAndWrapIn16Bits) {
  Fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const int expected = board::positionScore[board::White] + board::material[board::White] -
                       board::positionScore[board::Black] - board::material[board::Black];
  EXPECT_EQ(Eval(), expected);
  EXPECT_GT(expected, 400);
  board::sideToMove = board::Black;
  EXPECT_EQ(Eval(), -expected);
  board::sideToMove = board::White;
  board::material[board::White] = 40000;
  board::material[board::Black] = 0;
  board::positionScore[board::White] = board::positionScore[board::Black] = 0;
  EXPECT_EQ(Eval(), static_cast<int16_t>(40000));
}

TEST_F(EvaluateTest, TableEntryBoundsTheComputedValue) {
  struct Case {
    const char* name;
    bool ttValue;
    int depth, value;
    eval::Bound bound;
    int expected;
  };
  const Case cases[] = {
      {"exact replaces", true, 3, 37, eval::BoundExact, 37},
      {"upper bound below lowers", true, 3, 37, eval::BoundUpper, 37},
      {"upper bound above leaves", true, 3, 200, eval::BoundUpper, 120},
      {"lower bound below leaves", true, 3, 37, eval::BoundLower, 120},
      {"lower bound above raises", true, 3, 200, eval::BoundLower, 200},
      {"depth of the entry does not matter", true, 0, 37, eval::BoundExact, 37},
      {"ttValue off ignores the entry", false, 3, 37, eval::BoundExact, 120},
      {"depth -1: no entry", true, -1, 37, eval::BoundExact, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComputedValue120();
    eval::ttValue = c.ttValue;
    board::counters = {};
    EXPECT_EQ(Eval(c.depth, c.value, c.bound), c.expected);
    EXPECT_EQ(board::counters.ttReads, 0u);  // the caller had probed
  }
  eval::ttValue = true;
}

TEST_F(EvaluateTest, ProbesItselfWhenNobodyHas) {
  ComputedValue120();
  board::Move none;
  eval::StoreTable(4, eval::BoundUpper, 37, none, 500);
  board::counters = {};
  EXPECT_EQ(Eval(-2), 37);
  EXPECT_EQ(board::counters.ttReads, 1u);
  EXPECT_EQ(board::counters.ttHits, 1u);
  EXPECT_EQ(board::counters.nodes, 0u);  // Big1 credits nothing

  // BigAll credits the entry's subtree to the node counts.
  eval::Keepmethod = eval::KeepBigAll;
  board::counters = {};
  EXPECT_EQ(Eval(-2), 37);
  EXPECT_EQ(board::counters.nodes, 500u);
  EXPECT_EQ(board::counters.creditedNodes, 500u);
  eval::Keepmethod = eval::KeepBig1;

  // With ttValue off the entry only costs the probe.
  eval::ttValue = false;
  board::counters = {};
  EXPECT_EQ(Eval(-2), 120);
  EXPECT_EQ(board::counters.ttReads, 1u);
  eval::ttValue = true;

  // With the table off there is no probe at all.
  eval::transpo = false;
  board::counters = {};
  EXPECT_EQ(Eval(-2), 120);
  EXPECT_EQ(board::counters.ttReads, 0u);
  eval::transpo = true;

  // No entry for another position.
  board::hashSignature[0].word[0] ^= 0x40000000u;
  board::counters = {};
  EXPECT_EQ(Eval(-2), 120);
  EXPECT_EQ(board::counters.ttHits, 0u);
}

TEST_F(EvaluateTest, MateEntryReadsAtTheCurrentDistance) {
  // A lower bound of "mate in 5 from the root" stored at the root reads two
  // plies down as mate 3 plies away from there, which raises the value.
  ComputedValue120();
  board::Move none;
  eval::StoreTable(6, eval::BoundLower, 10000 - 5, none, 1);
  BelowRoot(2);
  EXPECT_EQ(Eval(-2), 10000 - 5 - 2);
}

}  // namespace
