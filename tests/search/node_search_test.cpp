// The node search: draws by repetition and the fifty-move rule, mate and
// stalemate, the table entry that ends a node or is handed to the leaves,
// and a table move that does not fit.
#include "tests/search/search_fixture.h"

namespace searchtest {
namespace {

TEST_F(SearchTest, RepetitionOfAGamePositionScoresZero) {
  Fen("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  for (const char* move : {"b1c3", "e8d8", "c3b1", "d8e8"}) Play(move);
  search::startPly = board::ply;
  search::PathMove* line = search::NewPathMove();
  search::PathMove* const kept = line;
  search::counters = search::SearchCounters{};
  EXPECT_EQ(search::SearchNode(3, -16000, 16000, line), 0);
  EXPECT_EQ(line, kept) << "a draw leaves the slot alone";
  EXPECT_EQ(search::counters.nodes, 1u);
  EXPECT_EQ(search::counters.leafNodes, 1u);
  search::ClearSlot(line);

  // One ply later the position is new; White is a rook up.
  Play("a1a2");
  search::startPly = board::ply;
  search::PathMove* other = nullptr;
  EXPECT_LT(search::SearchNode(2, -16000, 16000, other), -200);
  search::ClearSlot(other);
}

TEST_F(SearchTest, FiftyMovesWithoutPawnMoveOrCaptureScoreZero) {
  Fen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  // Put the position, with its own signature, at ply 100 of a path whose
  // earlier signatures differ.
  const board::HashKey position = board::hashSignature[0];
  for (int p = 0; p < 100; ++p) board::hashSignature[p].word[0] = static_cast<uint32_t>(0x9e3779b9u * (p + 1));
  board::hashSignature[100] = position;
  board::hashSignature[0].word[1] ^= 1;
  board::castlingRights[100] = 0;
  board::epSquare[100] = board::NoEnPassant;
  board::ply = 100;
  search::startPly = 100;

  struct Case {
    uint16_t lastIrreversible;
    bool draw;
  };
  for (const Case c : {Case{0, true}, Case{10, false}}) {
    board::lastIrreversible[100] = c.lastIrreversible;
    search::PathMove* line = nullptr;
    const int16_t value = search::SearchNode(2, -16000, 16000, line);
    if (c.draw) {
      EXPECT_EQ(value, 0);
    } else {
      EXPECT_LT(value, -200) << "90 plies: Black is a rook down";
    }
    search::ClearSlot(line);
  }
  board::ply = 0;
}

TEST_F(SearchTest, MateAtDistanceThreeAndStalemate) {
  eval::tableSwitches.probeAndStore = false;
  // 1. Rb7+ K to the eighth rank 2. Ra8#: Black is mated three plies down.
  Fen("8/4k3/R7/8/8/8/8/1R5K w - - 0 1");
  search::PathMove* line = nullptr;
  EXPECT_EQ(search::SearchNode(3, -16000, 16000, line), 10000 - 3);
  EXPECT_EQ(LineText(line).substr(0, 8), " b1-b7 |");
  search::ClearSlot(line);

  // The mated side itself, three plies from the root.
  Play("b1b7");
  Play("e7e8");
  Play("a6a8");
  search::startPly = static_cast<uint16_t>(board::ply - 3);
  EXPECT_EQ(search::SearchNode(2, -16000, 16000, line), 3 - 10000);
  EXPECT_EQ(search::SearchNode(0, -16000, 16000, line), 3 - 10000);
  search::ClearSlot(line);

  Fen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  search::counters = search::SearchCounters{};
  EXPECT_EQ(search::SearchNode(2, -16000, 16000, line), 0);
  EXPECT_EQ(search::counters.interiorNodes, 0u);
  EXPECT_EQ(search::counters.leafNodes, 1u);
  EXPECT_EQ(line, nullptr);
  eval::tableSwitches.probeAndStore = true;
}

TEST_F(SearchTest, TableEntriesEndTheNodeWithAOneMoveLine) {
  Fen("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
  const Move tableMove = Find("d1d5");
  struct Case {
    const char* why;
    eval::Bound bound;
    int16_t stored;
    int depth;
    int16_t alpha, beta;
  };
  const Case cases[] = {
      {"an exact entry", eval::BoundExact, 123, 3, -16000, 16000},
      {"an exact entry at depth 0", eval::BoundExact, 123, 0, -16000, 16000},
      {"a lower bound at or above beta", eval::BoundLower, 200, 2, -50, 100},
      {"an upper bound at or below alpha", eval::BoundUpper, -300, 2, -100, 100},
  };
  for (const Case& c : cases) {
    search::startPly = board::ply;
    eval::StoreTable(5, c.bound, c.stored, tableMove, 77);
    search::counters = search::SearchCounters{};
    search::PathMove* line = search::NewPathMove();
    line->next = search::NewPathMove();
    EXPECT_EQ(search::SearchNode(static_cast<int8_t>(c.depth), c.alpha, c.beta, line), c.stored) << c.why;
    ASSERT_NE(line, nullptr) << c.why;
    EXPECT_TRUE(board::SameMove(line->move, tableMove)) << c.why;
    EXPECT_EQ(std::string(line->text), " d1-d5 ") << c.why;
    EXPECT_EQ(line->next, nullptr) << c.why;
    EXPECT_EQ(search::counters.nodes, 1u) << c.why;
    EXPECT_EQ(search::counters.leafNodes, 1u) << c.why;
    EXPECT_EQ(search::counters.ttHits, 1u) << c.why;
    search::ClearSlot(line);
  }

  // Under BigAll the entry's subtree is credited to the node counts.
  eval::Keepmethod = eval::KeepBigAll;
  eval::StoreTable(5, eval::BoundExact, 123, tableMove, 77);
  search::counters = search::SearchCounters{};
  search::PathMove* line = nullptr;
  search::SearchNode(2, -16000, 16000, line);
  EXPECT_EQ(search::counters.nodes, 78u);
  EXPECT_EQ(search::counters.creditedNodes, 77u);
  search::ClearSlot(line);

  // An entry shallower than the node is not used for its value.
  eval::Keepmethod = eval::KeepBig1;
  eval::StoreTable(1, eval::BoundExact, 123, tableMove, 77);
  search::counters = search::SearchCounters{};
  EXPECT_NE(search::SearchNode(2, -16000, 16000, line), 123);
  EXPECT_GT(search::counters.nodes, 1u);
  search::ClearSlot(line);
}

// A depth-0 node reads the table once and hands what it found to the capture
// search, together with its own legal-move test: a bound that does not end
// the node still bounds the evaluation, and a mated side scores as mated
// whatever the entry says.
TEST_F(SearchTest, ADepthZeroNodeProbesOnceAndHandsItsEntryOn) {
  struct Case {
    const char* why;
    const char* fen;
    int from, to;    // the stored move's squares (file and rank from 1)
    eval::Bound bound;
    int offset;      // the stored value, from the computed score
    bool mated;      // the expected score: mated, else the stored value
  };
  const Case cases[] = {
      {"a lower bound lifts the score", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 41, 42, eval::BoundLower, 50, false},
      {"an upper bound lowers it", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 41, 42, eval::BoundUpper, -50, false},
      {"a mated side ignores the entry", "R6k/6pp/8/8/8/8/8/K7 b - - 0 1", 88, 78, eval::BoundLower, 500, true},
  };
  for (const Case& c : cases) {
    Fen(c.fen);
    eval::TableProbe none;
    none.depth = -1;
    const int stored = eval::Evaluate(none) + c.offset;
    Move move;
    move.from = board::MakeSquare(c.from / 10, c.from % 10);
    move.to = board::MakeSquare(c.to / 10, c.to % 10);
    eval::StoreTable(0, c.bound, static_cast<int16_t>(stored), move, 3);
    search::counters = search::SearchCounters{};
    search::PathMove* line = nullptr;
    const int16_t value = search::SearchNode(0, -16000, 16000, line);
    EXPECT_EQ(value, c.mated ? -search::MateScore : stored) << c.why;
    EXPECT_EQ(search::counters.ttReads, 1u) << c.why;
    EXPECT_EQ(search::counters.ttHits, 1u) << c.why;
    EXPECT_EQ(search::counters.nodes, 1u) << c.why;
    EXPECT_EQ(search::counters.illegalTableMoves, 0u) << c.why;
    search::ClearSlot(line);
  }
}

TEST_F(SearchTest, AnImplausibleTableMoveIsReportedAndIgnored) {
  Fen("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
  Move bogus;  // a2-a3, but nothing stands on a2
  bogus.from = board::MakeSquare(1, 2);
  bogus.to = board::MakeSquare(1, 3);
  eval::StoreTable(9, eval::BoundExact, 1234, bogus, 5);
  search::counters = search::SearchCounters{};
  search::PathMove* line = nullptr;
  io::StartCapture();
  const int16_t value = search::SearchNode(2, -16000, 16000, line);
  const std::string out = io::StopCapture();
  EXPECT_NE(value, 1234);
  EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1) + 1),
            "Illegal move: #a2-a3 \nError (Illegal move): #a2-a3 \n");
  EXPECT_EQ(search::counters.illegalTableMoves, 1u);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(board::SameMove(line->move, bogus));
  search::ClearSlot(line);
}

}  // namespace
}  // namespace searchtest
