// The search and the interface's lines that wait while it runs.
#include "tests/search/search_fixture.h"

namespace searchtest {
namespace {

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
    devtools::PrepareEngine(devtools::FixedKeySeed, true);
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
}  // namespace searchtest
