// The quiescence search, the node search and the driver on small positions.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/trans_table.h"
#include "search/driver.h"
#include "search/node_search.h"
#include "search/quiesce.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "shell/time_control.h"
#include "tools/fen.h"

namespace {

using board::Move;

// A fresh engine with an empty table (2^16 slots) and the shell flags of a
// game in which the engine is to move, with time to spare.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine(20261222, true);
    settings::RestoreBuiltInSettings();
    eval::Keepmethod = eval::KeepBig1;
    base::postThinking = true;
    base::icsMode = false;
    base::analyzeMode = false;
    base::forceMode = false;
    base::positionEdited = false;
    base::moveNowRequested = false;
    base::stopSearch = false;
    shell::moveTime = 100000000;
    eval::phaseState = {};
    search::driverState = {};
    search::searchRecords = {};
    listsBefore = board::allocatedMoveLists;
    recordsBefore = board::allocatedPathMoves;
  }
  void TearDown() override {
    EXPECT_EQ(board::allocatedMoveLists, listsBefore) << "a move list was not released";
    EXPECT_EQ(board::allocatedPathMoves, recordsBefore) << "a line record was not released";
    search::driverState = {};
    eval::phaseState = {};
    settings::RestoreBuiltInSettings();
    base::moveNowRequested = base::stopSearch = false;
  }

  static void Fen(const char* fen) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << error;
    io::StartCapture();
    eval::PrepareEvalTables();
    eval::SumEvalTables();
    io::StopCapture();
    search::startPly = board::ply;
  }

  // Plays a move given in coordinates ("g1f3") on the game path.
  static void Play(const std::string& coordinates) {
    Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      if (devtools::CoordinateText(list[i]) == coordinates) {
        board::MakeMove(list[i]);
        found = true;
      }
    }
    if (count) board::ReleaseMoveList(list);
    ASSERT_TRUE(found) << coordinates;
  }

  static Move Find(const std::string& coordinates) {
    const Move found = devtools::FindLegalMove(coordinates);
    EXPECT_NE(found.from, 0) << coordinates;
    return found;
  }

  // Runs the driver with the time control's plan, or with `plan`, and
  // returns what it printed.
  static std::string Search(int depth, Move& result, int16_t& score) {
    return Search(depth, shell::PlanMoveTime(), result, score);
  }
  static std::string Search(int depth, const search::MoveTimePlan& plan, Move& result, int16_t& score) {
    io::StartCapture();
    base::engineColor = board::sideToMove;  // as the engine's turn and the analysis do
    lastEnd = search::SearchBestMove(static_cast<int8_t>(depth), plan, result, score);
    return io::StopCapture();
  }

  // How the last Search ended.
  inline static search::SearchEnd lastEnd = search::SearchEnd::Move;

  static std::vector<std::string> ThinkingLines(const std::string& out) {
    std::vector<std::string> lines;
    const std::regex line(R"((?:^|\n)( ?\d+ -?\d+ \d+ \d+ [^\n]*))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
      lines.push_back((*it)[1]);
    return lines;
  }

  static int LineScore(const std::string& line) { return std::stoi(line.substr(3)); }

  static std::string LineText(const search::PathMove* line) {
    std::string text;
    for (; line != nullptr; line = line->next) text += std::string(line->text) + "|";
    return text;
  }

  uint16_t listsBefore = 0, recordsBefore = 0;
};

// ----------------------------------------------------------------------------
// Quiesce

TEST_F(SearchTest, QuiesceStandsPatAtBetaWithoutGeneratingAndEmptiesTheLine) {
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  search::PathMove* line = search::NewPathMove();
  line->next = search::NewPathMove();
  const int16_t stand = eval::Evaluate(eval::TableInfo{});
  search::counters = search::SearchCounters{};
  board::generationCalls = 0;
  const int16_t value = search::Quiesce(-100, 50, line, eval::TableInfo{});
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
    const int16_t value = search::Quiesce(c.alpha, c.beta, line, eval::TableInfo{});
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
  const int16_t stand = eval::Evaluate(eval::TableInfo{});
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
    const int16_t value = search::Quiesce(-16000, beta, line, eval::TableInfo{});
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
  const int16_t stand = eval::Evaluate(eval::TableInfo{});
  search::counters = search::SearchCounters{};
  search::PathMove* line = nullptr;
  EXPECT_EQ(search::Quiesce(-16000, 16000, line, eval::TableInfo{}), stand);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(search::counters.nodes, 1u);
  EXPECT_EQ(search::counters.leafNodes, 1u);
  EXPECT_EQ(search::counters.quiesNodes, 0u);
}

TEST_F(SearchTest, QuiesceDropsARefutationNoBetterThanStandingPatAndSearchesItOnce) {
  // Qxd5 exd5 loses the queen for a pawn: no better than standing pat.
  Fen("6k1/5ppp/4p3/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  const int16_t stand = eval::Evaluate(eval::TableInfo{});

  search::counters = search::SearchCounters{};
  search::PathMove* plain = nullptr;
  const int16_t withoutLine = search::Quiesce(-16000, 16000, plain, eval::TableInfo{});
  const search::SearchCounters countsWithout = search::counters;

  search::counters = search::SearchCounters{};
  search::PathMove* line = search::NewPathMove();
  line->move = Find("d1d5");
  const int16_t withLine = search::Quiesce(-16000, 16000, line, eval::TableInfo{});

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
  const int16_t stand = eval::Evaluate(eval::TableInfo{});
  search::PathMove* line = nullptr;
  const int16_t value = search::Quiesce(-16000, 16000, line, eval::TableInfo{});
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
  const int16_t stand = eval::Evaluate(eval::TableInfo{});
  search::PathMove* line = search::NewPathMove();
  EXPECT_EQ(search::Quiesce(-16000, 16000, line, eval::TableInfo{}), stand);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(board::ply, last);
  board::ply = 0;
}

// ----------------------------------------------------------------------------
// SearchNode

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
  eval::transpo = false;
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
  eval::transpo = true;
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
    eval::TableInfo none;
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

// ----------------------------------------------------------------------------
// SearchBestMove

TEST_F(SearchTest, MateInOneIsFoundAtIterationOne) {
  Fen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  Move result;
  int16_t score = 0;
  const std::string out = Search(20, result, score);
  EXPECT_EQ(score, 9999);
  EXPECT_EQ(devtools::CoordinateText(result), "a1a8");
  // Only the first root move prints its line; the mate, found by a later
  // move, ends the search at once.
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_EQ(lines.size(), 1u) << out;
  EXPECT_EQ(lines[0].substr(0, 3), " 1 ");
  const size_t stop = out.find("--> Shortest mate found, stop searching\n");
  ASSERT_NE(stop, std::string::npos) << out;
  EXPECT_EQ(out.substr(stop + 40), "") << "nothing follows without show_hash_stats";
  EXPECT_TRUE(base::stopSearch);

  // The next search starts with the mate first and prints it at once.
  base::stopSearch = false;
  const std::vector<std::string> again = ThinkingLines(Search(20, result, score));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].substr(0, 8), " 1 9999 ");
  EXPECT_NE(again[0].find("a1-a8"), std::string::npos) << again[0];

  // In analysis the search goes on and, for an edited position, later lines
  // carry the mate note.
  base::analyzeMode = true;
  base::positionEdited = true;
  const std::string analysis = Search(3, result, score);
  const std::vector<std::string> deeper = ThinkingLines(analysis);
  ASSERT_EQ(deeper.size(), 3u) << analysis;
  EXPECT_EQ(analysis.find("stop searching"), std::string::npos);
  EXPECT_NE(deeper[2].find(" (--> Shortest mate found!)"), std::string::npos) << analysis;
  base::analyzeMode = false;
  base::positionEdited = false;
}

// The search keeps to the plan it is handed, whatever the time control
// holds (its move time here has no limit): a soft deadline already passed
// lets no iteration begin unless the plan asks for one search, and only the
// depth limit ends a search with time to spare.
TEST_F(SearchTest, TheHandedTimePlanDecidesTheIterations) {
  struct Case {
    const char* name;
    search::MoveTimePlan plan;
    int completedDepth;
  };
  const Case cases[] = {
      {"deadline passed", {0, 1000000, false, false}, 0},
      {"deadline passed, search once", {0, 1000000, false, true}, 1},
      {"time to spare", {100000000, 1000000000, false, false}, 3},
  };
  for (const Case& c : cases) {
    devtools::PrepareEngine(20261222, true);
    Fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    base::stopSearch = false;
    Move result;
    int16_t score = 0;
    Search(3, c.plan, result, score);
    EXPECT_EQ(search::lastCompletedDepth, c.completedDepth) << c.name;
  }
}

TEST_F(SearchTest, NoMoveAtTheRootReportsMateOrStalemate) {
  struct Case {
    const char* fen;
    const char* message;
  };
  const Case cases[] = {
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "[Vordane] Mate\ncomputer mates\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "[Vordane] Stalemate\ngame is a draw\n"},
  };
  for (const Case& c : cases) {
    Fen(c.fen);
    base::engineColor = board::White;
    base::forceMode = false;
    base::moveNowRequested = false;
    settings::show_hash_stats = 1;
    Move result;
    result.from = 99;
    int16_t score = 55;
    // The table line of the search start, the recount's empty line, the
    // messages, and no end-of-search statistics. The driver is called on
    // its own here, with the engine's colour not the side to move, to show
    // that it leaves the flags alone.
    io::StartCapture();
    const search::SearchEnd end = search::SearchBestMove(5, shell::PlanMoveTime(), result, score);
    EXPECT_EQ(io::StopCapture(), std::string("[0 positions remaining in transposition table]\n\n") + c.message);
    EXPECT_EQ(result.from, 0);
    EXPECT_EQ(score, 55);
    EXPECT_EQ(end, search::SearchEnd::NoLegalMove);
    // The driver only reports: what follows is the engine turn's decision.
    EXPECT_EQ(base::engineColor, board::White);
    EXPECT_FALSE(base::forceMode);
    EXPECT_FALSE(base::moveNowRequested);
  }
}

TEST_F(SearchTest, APendingMoveNowReturnsAfterOneRootMove) {
  Fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  base::moveNowRequested = true;
  Move result;
  int16_t score = 321;
  const std::string out = Search(10, result, score);
  EXPECT_EQ(score, 0);
  EXPECT_NE(result.from, 0);
  EXPECT_FALSE(base::moveNowRequested);
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_EQ(lines.size(), 1u) << out;
  EXPECT_EQ(lines[0].substr(0, 5), " 1 0 ");
}

TEST_F(SearchTest, DepthZeroGivesNoMoveAndKeepsTheScore) {
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  Move result;
  result.from = 77;
  int16_t score = -42;
  EXPECT_EQ(Search(0, result, score), "\n") << "only the recount's empty line";
  EXPECT_EQ(lastEnd, search::SearchEnd::QuiescenceOnly);
  EXPECT_EQ(result.from, 0);
  EXPECT_EQ(score, -42);
}

TEST_F(SearchTest, AFailLowPrintsTheFailedScoreBeforeTheReSearch) {
  // Iteration 1 grabs the pawn on a5; iteration 2 sees the back-rank mate
  // that follows, so the first move fails low against the aspiration window.
  Fen("2r3k1/5ppp/8/p7/8/8/3Q1PPP/6K1 w - - 0 1");
  Move result;
  int16_t score = 0;
  const std::string out = Search(3, result, score);
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_EQ(lines.size(), 3u) << out;
  EXPECT_NE(lines[0].find("d2xa5"), std::string::npos) << out;
  EXPECT_EQ(lines[1].substr(0, 3), " 2 ");
  EXPECT_NE(lines[1].find("d2xa5"), std::string::npos) << out;
  EXPECT_LE(LineScore(lines[1]), -9900) << "the failed score is printed";
  EXPECT_EQ(lines[2].substr(0, 3), " 3 ");
  EXPECT_EQ(lines[2].find("d2xa5"), std::string::npos) << "another move became best";
  EXPECT_GT(score, -9900);
  EXPECT_NE(devtools::CoordinateText(result), "d2a5");
}

TEST_F(SearchTest, APawnsOnlySideLimitsEverySearchToTenPlies) {
  Fen("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1");
  eval::whitePawnsOnly = true;
  Move result;
  int16_t score = 0;
  const std::vector<std::string> lines = ThinkingLines(Search(40, result, score));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().substr(0, 3), "10 ");
  EXPECT_EQ(search::maxSearchDepth, 10);

  // The limit stays for later searches, whichever side moves.
  eval::whitePawnsOnly = false;
  Fen("8/8/8/4k3/8/8/4P3/4K3 b - - 0 1");
  const std::vector<std::string> later = ThinkingLines(Search(40, result, score));
  EXPECT_EQ(later.back().substr(0, 3), "10 ");
}

TEST_F(SearchTest, StartPlyIsClampedAndAFullPathGivesNoMove) {
  Fen("6k1/5ppp/8/3p4/8/8/5PPP/3Q2K1 w - - 0 1");
  auto jumpTo = [](int p) {
    board::hashSignature[p] = board::hashSignature[0];
    board::castlingRights[p] = board::castlingRights[0];
    board::epSquare[p] = board::epSquare[0];
    board::lastIrreversible[p] = static_cast<uint16_t>(p);
    board::ply = board::pathTop = static_cast<uint16_t>(p);
  };
  Move result;
  int16_t score = 0;
  jumpTo(460);
  std::string out = Search(2, result, score);
  EXPECT_EQ(out.substr(0, 27), "Warning: startPly too big!\n");
  EXPECT_EQ(search::startPly, 455);
  EXPECT_NE(result.from, 0);
  EXPECT_EQ(lastEnd, search::SearchEnd::Move);

  // One ply before the end every root move still fits; the nodes behind
  // it stand pat.
  jumpTo(board::PathCapacity - 1);
  Search(3, result, score);
  EXPECT_NE(result.from, 0);
  EXPECT_EQ(board::ply, board::PathCapacity - 1);

  jumpTo(board::PathCapacity);
  base::forceMode = false;
  result.from = 40;
  out = Search(3, result, score);
  EXPECT_EQ(out, "Error (game too long): no room left to search a move\n");
  EXPECT_EQ(result.from, 0);
  EXPECT_EQ(lastEnd, search::SearchEnd::PathFull);
  EXPECT_FALSE(base::forceMode) << "the driver reports, the caller acts";
  board::ply = board::pathTop = 0;
}

TEST_F(SearchTest, StatisticsBlockComesInItsOrder) {
  Fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  settings::show_hash_stats = 1;
  Move result;
  int16_t score = 0;
  const std::string out = Search(3, result, score);
  const std::regex block(
      R"(\[(\d+) positions remaining in transposition table\]\n(?:[^\n]*\n)*?)"
      R"((\d+) nodes \(int:\d+, leaf:\d+, quies:\d+\), \d+ n/s\n)"
      R"(\d+ filled \([ \d]\d\.\d\d%\), \d+ reads, \d+ hits \([ \d]\d\.\d\d%\) \d+ writes\n)"
      R"(\d+ collisions, \d+ expected\n)"
      R"(\d+ moves in \d+ times \([ \d]+\.\d\d\)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, block)) << out;
  EXPECT_EQ(m[1], "0") << "a fresh table";
  EXPECT_EQ(std::stoul(m[2]), search::counters.nodes);
  EXPECT_EQ(m.suffix().length(), 0) << "the block ends the output";
}

TEST_F(SearchTest, ThinkingLinesAndStatisticsCountTheSameNodes) {
  // The second search of a position under BigAll finds deep table entries
  // whose subtrees are credited to the node counter. Every thinking line
  // must count no more than the statistics line, which takes the credits
  // off: both count the nodes searched.
  Fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  settings::show_hash_stats = 1;
  eval::Keepmethod = eval::KeepBigAll;
  Move result;
  int16_t score = 0;
  Search(5, result, score);
  const std::string out = Search(5, result, score);
  ASSERT_GT(search::counters.creditedNodes, 0u) << "the second search uses the table";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"((\d+) nodes \(int:)"))) << out;
  const unsigned long statistics = std::stoul(m[1]);
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_FALSE(lines.empty()) << out;
  for (const std::string& line : lines) {
    std::smatch f;
    ASSERT_TRUE(std::regex_match(line, f, std::regex(R"( ?\d+ -?\d+ \d+ (\d+) .*)"))) << line;
    EXPECT_LE(std::stoul(f[1]), statistics) << line << "\n" << out;
  }
}

TEST_F(SearchTest, ACutOffIterationCountsItsTimeWithItsNodes) {
  // Cut off by a node limit well into iteration 5: the statistics count the
  // cut iteration's nodes, so the time behind the rate must run to the cut,
  // not end with iteration 4 (which has only a part of the nodes).
  const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  Fen(fen);
  Move move;
  int16_t score = 0;
  Search(4, move, score);
  const uint32_t nodesToDepthFour = search::counters.nodes;

  devtools::PrepareEngine(20261222, true);
  Fen(fen);
  search::nodeLimit = 3 * nodesToDepthFour;
  const double start = search::WallClockSeconds();
  Search(10, move, score);
  const double wall = search::WallClockSeconds() - start;
  search::nodeLimit = 0;
  ASSERT_EQ(search::lastCompletedDepth, 4);
  ASSERT_GE(search::counters.nodes, 3 * nodesToDepthFour);
  EXPECT_GT(search::iterationElapsed, 0.8 * wall) << "the search took " << wall << " s";
}

TEST_F(SearchTest, ACutOffIterationGivesTheLastCompleteIterationsResult) {
  // The same search twice from the same fresh start: once to depth 4, once
  // cut off by a node limit early in iteration 5 (the limit is looked at
  // every 1024 node searches). The cut-off
  // search must give exactly what iteration k gave, print no line for the
  // unfinished iteration, and release everything.
  const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  Fen(fen);
  base::postThinking = true;
  Move full;
  int16_t fullScore = 0;
  Search(4, full, fullScore);
  const uint32_t nodesToDepthFour = search::counters.nodes;
  ASSERT_EQ(search::lastCompletedDepth, 4);

  devtools::PrepareEngine(20261222, true);
  Fen(fen);
  search::nodeLimit = nodesToDepthFour + 1;
  Move cut;
  int16_t cutScore = 0;
  const std::string out = Search(10, cut, cutScore);
  search::nodeLimit = 0;
  EXPECT_EQ(search::lastCompletedDepth, 4);
  EXPECT_TRUE(board::SameMove(cut, full)) << devtools::CoordinateText(cut) << " vs " << devtools::CoordinateText(full);
  EXPECT_EQ(cutScore, fullScore);
  EXPECT_EQ(ThinkingLines(out).size(), 4u) << out;
  EXPECT_FALSE(search::searchAborted) << "the next search starts afresh";

  // After the search, node searches of their own are never cut off.
  search::PathMove* line = nullptr;
  EXPECT_EQ(search::SearchNode(1, -16000, 16000, line), search::SearchNode(1, -16000, 16000, line));
  EXPECT_FALSE(search::searchAborted);
  search::ClearSlot(line);
}

// The search hears the interface only through lines that wait: with nothing
// waiting it is the same search node for node; in play a waiting "?" is
// read and ends it with a complete iteration's move, other lines wait; in
// analysis any line but "." ends it, and "." is read and dropped (the
// end-to-end tests show the analysis going on after it).
TEST_F(SearchTest, WaitingInputEndsTheSearchOnlyAsTheInterfaceAsks) {
  const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  struct Run {
    uint32_t nodes;
    int depth;
    Move move;
    std::string left;  // the input not read by the search
  };
  auto run = [&](bool hear, bool analysis, const std::string& input) {
    devtools::PrepareEngine(20261222, true);
    Fen(fen);
    base::analyzeMode = analysis;
    search::hearInput = hear;
    io::FeedInput(input);
    Move move;
    int16_t score = 0;
    Search(6, move, score);
    search::hearInput = false;
    base::analyzeMode = false;
    Run r{search::counters.nodes, search::lastCompletedDepth, move, ""};
    char line[256];
    while (io::ReadLine(line, sizeof line)) r.left += line;
    io::UseStandardInput();
    return r;
  };
  const Run deaf = run(false, false, "?\n");
  ASSERT_EQ(deaf.depth, 6);
  const Run quiet = run(true, false, "");
  EXPECT_EQ(quiet.nodes, deaf.nodes);
  EXPECT_TRUE(board::SameMove(quiet.move, deaf.move));
  const Run waiting = run(true, false, "ping 1\n?\n");
  EXPECT_EQ(waiting.nodes, deaf.nodes) << "a line other than ? waits for the move";
  EXPECT_EQ(waiting.left, "ping 1\n?\n");
  const Run moveNow = run(true, false, "?\nping 2\n");
  EXPECT_LT(moveNow.nodes, deaf.nodes / 10);
  EXPECT_EQ(moveNow.left, "ping 2\n") << "? is used up";
  EXPECT_LE(moveNow.depth, 1);
  EXPECT_NE(moveNow.move.from, 0);
  const Run quit = run(true, false, "quit\n");
  EXPECT_LT(quit.nodes, deaf.nodes / 10);
  EXPECT_TRUE(search::quitWaiting);
  EXPECT_EQ(quit.left, "quit\n") << "quit is left for the command loop";

  // Fed input ends where the data ends, and the end of input ends an
  // analysis (nobody is left to read it); status requests are read first.
  const Run analysed = run(false, true, "");
  ASSERT_EQ(analysed.depth, 6);
  const Run statusRequests = run(true, true, ".\n.\n");
  EXPECT_LT(statusRequests.nodes, analysed.nodes / 10);
  EXPECT_EQ(statusRequests.left, "");
  const Run followed = run(true, true, ".\ne2e4\n");
  EXPECT_LT(followed.nodes, analysed.nodes / 10);
  EXPECT_EQ(followed.left, "e2e4\n");
}

}  // namespace
