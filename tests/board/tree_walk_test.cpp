// Properties checked at every node of the first plies of the perft suite's
// trees: the capture generator against the full generator (move for move in
// check, the captures and promotions in order otherwise), the legal-move
// test in its stop-at-first-move mode against generation, the signature after every move and the
// board's bookkeeping at every node.
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

using namespace board;
using boardtest::BoardTest;

struct WalkTotals {
  long nodes = 0;
  long inCheck = 0;
};

void CheckNode(WalkTotals& totals) {
  ++totals.nodes;
  std::vector<Move> all = boardtest::Generate();  // leaves the check information current
  const uint8_t checks = checkCount;
  std::vector<Move> captures = boardtest::Captures();
  if (checks > 0) {
    ++totals.inCheck;
    ASSERT_TRUE(boardtest::SameMoves(captures, all));
  } else {
    std::vector<Move> expected;
    for (const Move& m : all) {
      if (m.flags & (Capture | Promotion)) expected.push_back(m);
    }
    ASSERT_TRUE(boardtest::SameMoves(captures, expected));
  }
  ASSERT_EQ(HasNoLegalMove(), all.empty());
  boardtest::ExpectConsistent();
}

void Walk(int depth, WalkTotals& totals) {
  CheckNode(totals);
  if (depth == 0 || ::testing::Test::HasFatalFailure()) return;
  for (const Move& m : boardtest::Generate()) {
    MakeMove(m);
    ASSERT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch()));
    Walk(depth - 1, totals);
    UnmakeMove();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(BoardTest, CaptureGenerationAndQueriesAgreeThroughoutTheSuiteTrees) {
  struct Case {
    const char* fen;
    int depth;
  } cases[] = {
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
      {boardtest::KiwipeteFen, 2},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
      {boardtest::StartFen, 3},
  };
  WalkTotals totals;
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    Walk(c.depth, totals);
    ASSERT_FALSE(HasFatalFailure()) << c.fen;
    EXPECT_EQ(allocatedMoveLists, 0);
  }
  // The walk must have met enough check positions to mean something.
  EXPECT_GT(totals.inCheck, 1000);
}

TEST_F(BoardTest, CapturesOutOfCheck) {
  struct Case {
    const char* name;
    const char* fen;
    std::vector<std::string> moves;
  } cases[] = {
      {"start position", boardtest::StartFen, {}},
      {"promotion pushes, then capture promotions",
       "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1",
       {"e7e8q", "e7e8n", "e7e8r", "e7e8b", "e7d8q", "e7d8n", "e7d8r", "e7d8b"}},
      // The king does not take the knight defended by the pawn; the bishop
      // pinned by the queen takes her, not the knight across its pin.
      {"king and pinned bishop", "7k/8/8/8/5q2/p1n5/1n1B4/2K5 w - - 0 1", {"d2f4"}},
      {"en passant with the rank test", "4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", {}},
      {"en passant", "4k3/8/8/KPp5/8/8/8/8 w - c6 0 1", {"b5c6"}},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    EXPECT_EQ(boardtest::Texts(boardtest::Captures()), c.moves) << c.name;
  }
}

}  // namespace
