// The quiescence search: standing pat, evasions in check, the table entry
// it is handed or probes, the refutation and the end of the path.
#include "tests/search/search_fixture.h"

namespace searchtest {
namespace {

TEST_F(SearchTest, QuiesceStandsPatAtBetaWithoutGeneratingAndEmptiesTheLine) {
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  search::PathMove* line = search::NewPathMove();
  line->next = search::NewPathMove();
  const int16_t stand = eval::Evaluate(eval::TableProbe{});
  search::counters = search::SearchCounters{};
  board::generationCalls = 0;
  const int16_t value = search::Quiesce(-100, 50, line, eval::TableProbe{});
  EXPECT_EQ(value, stand);
  EXPECT_GE(value, 50);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(board::generationCalls, 0u);
  EXPECT_EQ(search::counters.nodes, 1u);
  EXPECT_EQ(search::counters.leafNodes, 1u);
  EXPECT_EQ(search::counters.interiorNodes, 0u);
}

// In check the node's evasions are its moves. A mated node scores the mate
// at its distance; it generated (and counts one call with no moves) only
// when that score is below beta, and otherwise stands pat at once. A node in
// check whose beta is the lowest score stands pat without generating.
TEST_F(SearchTest, QuiesceInCheckCountsItsEvasionsAndScoresAMate) {
  constexpr uint32_t kAny = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    const char* fen;
    int16_t alpha, beta;
    int16_t value;      // -1 for "not a mate score"
    uint32_t calls;     // generation calls counted (kAny: its children generate too)
    uint32_t moves;     // moves generated (kAny: at least one)
    uint32_t interior;  // 1 when the node searched its moves
  };
  const Case cases[] = {
      {"mated, window above the mate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -16000, 16000, -10000, 1, 0, 0},
      {"mated, beta at the mate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -16000, -10000, -10000, 0, 0, 0},
      {"mated by a double check", "R5k1/4Nppp/8/8/8/8/8/6K1 b - - 0 1", -16000, 16000, -10000, 1, 0, 0},
      {"one evasion", "6k1/5ppp/8/8/8/8/6PP/r5K1 w - - 0 1", -16000, 16000, -1, kAny, kAny, 1},
      {"evasions, beta the lowest score", "6k1/5ppp/8/8/8/8/6PP/r5K1 w - - 0 1", -16000, -16000, -16000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fen(c.fen);
    search::counters = search::SearchCounters{};
    board::generationCalls = 0;
    board::generatedMoveTotal = 0;
    search::PathMove* line = nullptr;
    const int16_t value = search::Quiesce(c.alpha, c.beta, line, eval::TableProbe{});
    if (c.value == -1) {
      EXPECT_GT(value, -search::MateRange) << c.name;
      EXPECT_LT(value, search::MateRange) << c.name;
    } else {
      EXPECT_EQ(value, c.value) << c.name;
    }
    if (c.calls != kAny) {
      EXPECT_EQ(board::generationCalls, c.calls) << c.name;
    }
    if (c.moves != kAny) {
      EXPECT_EQ(board::generatedMoveTotal, c.moves) << c.name;
    } else {
      EXPECT_GE(board::generatedMoveTotal, 1u) << c.name;
    }
    EXPECT_EQ(search::counters.interiorNodes, c.interior) << c.name;
    EXPECT_EQ(search::counters.leafNodes + search::counters.interiorNodes, search::counters.nodes) << c.name;
    search::ClearSlot(line);
  }
}

// Below beta the captures are generated before the table's entry is read;
// when the entry then lifts the node to beta it stands pat, and the
// generator's counters read as if nothing had been generated.
TEST_F(SearchTest, QuiesceLiftedToBetaByItsTableEntryCountsNoGeneration) {
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  const int16_t stand = eval::Evaluate(eval::TableProbe{});
  const int16_t beta = static_cast<int16_t>(stand + 50);
  struct Case {
    const char* why;
    bool store;
    eval::Bound bound;
    int16_t stored;
    int16_t expected;  // 0: searched on (a value above stand)
    uint32_t calls;
  };
  const Case cases[] = {
      {"no entry: the captures are searched", false, eval::BoundEmpty, 0, 0, 2},
      {"an exact entry at beta", true, eval::BoundExact, beta, beta, 0},
      {"a lower bound above beta", true, eval::BoundLower, static_cast<int16_t>(beta + 7),
       static_cast<int16_t>(beta + 7), 0},
      {"a lower bound below beta: searched on", true, eval::BoundLower, static_cast<int16_t>(beta - 1), 0, 2},
  };
  // Each entry replaces the one before in the position's slot.
  for (const Case& c : cases) {
    if (c.store) eval::StoreTable(0, c.bound, c.stored, Move{}, 1);
    search::counters = search::SearchCounters{};
    board::generationCalls = 0;
    board::generatedMoveTotal = 0;
    const uint16_t lists = board::allocatedMoveLists;
    search::PathMove* line = nullptr;
    const int16_t value = search::Quiesce(-16000, beta, line, eval::TableProbe{});
    if (c.expected != 0) {
      EXPECT_EQ(value, c.expected) << c.why;
      EXPECT_EQ(line, nullptr) << c.why;
      EXPECT_EQ(search::counters.nodes, 1u) << c.why;
      EXPECT_EQ(search::counters.leafNodes, 1u) << c.why;
      EXPECT_EQ(board::generatedMoveTotal, 0u) << c.why;
    } else {
      EXPECT_GT(value, stand) << c.why;
      EXPECT_GT(board::generatedMoveTotal, 0u) << c.why;
    }
    // Qxd5 here, then Black's one look for a capture.
    EXPECT_EQ(board::generationCalls, c.calls) << c.why;
    EXPECT_EQ(board::allocatedMoveLists, lists) << c.why;
    search::ClearSlot(line);
  }
}

TEST_F(SearchTest, QuiesceWithoutCapturesReturnsTheEvaluation) {
  Fen("4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1");
  const int16_t stand = eval::Evaluate(eval::TableProbe{});
  search::counters = search::SearchCounters{};
  search::PathMove* line = nullptr;
  EXPECT_EQ(search::Quiesce(-16000, 16000, line, eval::TableProbe{}), stand);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(search::counters.nodes, 1u);
  EXPECT_EQ(search::counters.leafNodes, 1u);
  EXPECT_EQ(search::counters.quiesNodes, 0u);
}

TEST_F(SearchTest, QuiesceDropsARefutationNoBetterThanStandingPatAndSearchesItOnce) {
  // Qxd5 exd5 loses the queen for a pawn: no better than standing pat.
  Fen("6k1/5ppp/4p3/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  const int16_t stand = eval::Evaluate(eval::TableProbe{});

  search::counters = search::SearchCounters{};
  search::PathMove* plain = nullptr;
  const int16_t withoutLine = search::Quiesce(-16000, 16000, plain, eval::TableProbe{});
  const search::SearchCounters countsWithout = search::counters;

  search::counters = search::SearchCounters{};
  search::PathMove* line = search::NewPathMove();
  line->move = Find("d1d5");
  const int16_t withLine = search::Quiesce(-16000, 16000, line, eval::TableProbe{});

  EXPECT_EQ(withoutLine, stand);
  EXPECT_EQ(withLine, stand);
  EXPECT_EQ(plain, nullptr);
  EXPECT_EQ(line, nullptr) << "the refutation is dropped from the line";
  // Qxd5 once, exd5 once, then White has nothing to take: three nodes. A
  // second search of the refutation would show up here.
  EXPECT_EQ(search::counters.nodes, 3u);
  EXPECT_EQ(search::counters.interiorNodes, 2u);
  EXPECT_EQ(search::counters.quiesNodes, 2u);
  EXPECT_EQ(search::counters.leafNodes, 1u);
  EXPECT_EQ(search::counters.nodes, countsWithout.nodes);
}

TEST_F(SearchTest, QuiesceKeepsAWinningCaptureWithItsLine) {
  // Qxd5 wins a free pawn; Black has no recapture.
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  const int16_t stand = eval::Evaluate(eval::TableProbe{});
  search::PathMove* line = nullptr;
  const int16_t value = search::Quiesce(-16000, 16000, line, eval::TableProbe{});
  EXPECT_GT(value, stand);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(board::SameMove(line->move, Find("d1d5")));
  EXPECT_EQ(std::string(line->text), " d1-d5 ");
  EXPECT_EQ(line->next, nullptr) << "Black stands pat after the capture";
  search::ClearSlot(line);
}

TEST_F(SearchTest, QuiesceStandsPatAtTheEndOfThePath) {
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  // Move the position to the last index of the path without playing moves.
  const int last = board::PathCapacity;
  board::hashSignature[last] = board::hashSignature[0];
  board::castlingRights[last] = board::castlingRights[0];
  board::epSquare[last] = board::epSquare[0];
  board::lastIrreversible[last] = static_cast<uint16_t>(last);
  board::ply = static_cast<uint16_t>(last);
  search::startPly = 455;
  const int16_t stand = eval::Evaluate(eval::TableProbe{});
  search::PathMove* line = search::NewPathMove();
  EXPECT_EQ(search::Quiesce(-16000, 16000, line, eval::TableProbe{}), stand);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(board::ply, last);
  board::ply = 0;
}

}  // namespace
}  // namespace searchtest
