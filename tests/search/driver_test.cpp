// The search driver: iterations and the time plan, the root's special
// cases, the thinking lines and statistics, and iterations cut off.
#include "tests/search/search_fixture.h"

namespace searchtest {
namespace {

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
    devtools::PrepareEngine(devtools::FixedKeySeed, true);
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

  devtools::PrepareEngine(devtools::FixedKeySeed, true);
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

  devtools::PrepareEngine(devtools::FixedKeySeed, true);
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

}  // namespace
}  // namespace searchtest
