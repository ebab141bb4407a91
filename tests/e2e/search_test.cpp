// The search through the real engine: mates, stalemates, the move-now
// command, thinking-line layout, time and depth limits, repetition, the
// statistics block and analysis of an edited position.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The protocol's edit sub-language: White's pieces, "c", Black's pieces.
std::string Edit(const std::string& white, const std::string& black) {
  auto lines = [](const std::string& pieces) {
    std::string out;
    for (size_t k = 0; k + 3 <= pieces.size(); k += 4) out += pieces.substr(k, 3) + "\n";
    return out;
  };
  return "edit\n#\n" + lines(white) + "c\n" + lines(black) + ".\n";
}

std::vector<std::string> ThinkingLines(const std::string& out) {
  std::vector<std::string> lines;
  const std::regex line(R"((?:^|\n)((?:\d| )\d -?\d+ \d+ \d+ [^\n]*))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    lines.push_back((*it)[1]);
  return lines;
}

// White: rook a1, king g1; Black: king g8 behind three pawns. Ra8 mates.
const std::string kBackRank = Edit("Ra1 Kg1", "Kg8 Pf7 Pg7 Ph7");

TEST(SearchE2E, MateInOneIsPlayedAndAnnounced) {
  int status = -1;
  const std::string out = e2e::RunEngine("xboard\nnew\nforce\n" + kBackRank + "sd 10\ngo\n", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("--> Shortest mate found, stop searching\n"), std::string::npos) << out;
  EXPECT_NE(out.find("move a1a8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nbest move score = 99.99\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\ncomputer mates\n"), std::string::npos) << out;
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_EQ(lines.size(), 1u) << "iteration 1 only: " << out;
  EXPECT_EQ(lines[0].substr(0, 3), " 1 ");
}

TEST(SearchE2E, NoMoveAtTheRoot) {
  struct Case {
    std::string position;
    std::string message;
  };
  const Case cases[] = {
      {Edit("Kh1", "Qf2 Kg3"), "[Vordane] Stalemate\ngame is a draw\n"},
      {Edit("Kh1", "Qg2 Kg3"), "[Vordane] Mate\ncomputer mates\n"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string out = e2e::RunEngine("xboard\nnew\nforce\n" + c.position + "sd 4\ngo\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("\nmove "), std::string::npos) << out;
  }
}

// A move-now request read while no search runs is dropped: the next search
// is not cut short.
TEST(SearchE2E, AMoveNowBeforeTheSearchIsDropped) {
  const std::string out = e2e::RunEngine("xboard\nnew\n?\nsd 5\ngo\n");
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_GE(lines.size(), 5u) << out;
  EXPECT_EQ(lines.back().substr(0, 3), " 5 ") << out;
  EXPECT_NE(out.find("move "), std::string::npos) << out;
}

TEST(SearchE2E, ThinkingLinesFillSixColumnsPerRow) {
  const std::string out = e2e::RunEngine("xboard\nnew\nsd 7\ngo\n");
  const std::vector<std::string> lines = ThinkingLines(out);
  ASSERT_EQ(lines.size(), 7u) << out;
  // Every row of a line holds six 8-column cells; later rows start with 21
  // blanks. A line of seven or more moves therefore has a second row.
  const std::regex row(R"(((?:\d| )\d -?\d+ \d+ \d+ )(.{48})((?:\n {21}.{48})*))");
  bool continued = false;
  size_t start = 0;
  for (const std::string& first : lines) {
    start = out.find(first, start);
    const std::string rest = out.substr(start);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rest, m, row, std::regex_constants::match_continuous)) << rest;
    EXPECT_EQ(rest[m.length(0)], '\n') << "nothing beyond the sixth column: " << rest;
    if (m[3].length() > 0) continued = true;
  }
  EXPECT_TRUE(continued) << "no line of seven or more moves: " << out;
}

TEST(SearchE2E, DepthAndTimeLimits) {
  std::vector<std::string> lines = ThinkingLines(e2e::RunEngine("xboard\nnew\nsd 3\ngo\n"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.back().substr(0, 3), " 3 ");

  const auto start = std::chrono::steady_clock::now();
  const std::string out = e2e::RunEngine("xboard\nnew\nst 1\ngo\n");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NE(out.find("move "), std::string::npos) << out;
  lines = ThinkingLines(out);
  ASSERT_FALSE(lines.empty()) << out;
  // A per-move limit: no iteration starts after the second, and one still
  // running then is cut off, so the move comes within the second (timed
  // closely in time_test.cpp; this run includes the process start).
  EXPECT_LT(seconds, 15.0);
  const std::regex fields(R"((?:\d| )\d -?\d+ (\d+) )");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(lines[lines.size() - 1], m, fields));
  if (lines.size() >= 2) {
    std::smatch previous;
    ASSERT_TRUE(std::regex_search(lines[lines.size() - 2], previous, fields));
    EXPECT_LT(std::stoi(previous[1]), 100) << "an iteration started after the second had passed";
  }
}

TEST(SearchE2E, ARepetitionOfTheGameScoresZero) {
  // White is a queen down; going back to f3 repeats the position after
  // White's first move, which the engine takes as a draw.
  const std::string input = "xboard\nnew\nforce\n" + Edit("Ka1 Ng1", "Kh8 Qe8") +
                            "g1f3\ne8e7\nf3g1\ne7e8\nsd 3\ngo\n";
  const std::string out = e2e::RunEngine(input);
  EXPECT_NE(out.find("move g1f3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nbest move score = 0.00\n"), std::string::npos) << out;
}

TEST(SearchE2E, StatisticsBlockWithShowHashStats) {
  const std::string out = e2e::RunEngine("xboard\nnew\nsd 3\ngo\n", nullptr, {}, "*show_hash_stats 1\n");
  const std::regex block(
      R"(\[0 positions remaining in transposition table\]\n(?:[^\n]*\n)*?)"
      R"(\d+ nodes \(int:\d+, leaf:\d+, quies:\d+\), \d+ n/s\n)"
      R"(\d+ filled \([ \d]\d\.\d\d%\), \d+ reads, \d+ hits \([ \d]\d\.\d\d%\) \d+ writes\n)"
      R"(\d+ collisions, \d+ expected\n)"
      R"(\d+ moves in \d+ times \([ \d]+\.\d\d\)\n)"
      R"(move )");
  EXPECT_TRUE(std::regex_search(out, block)) << out;
}

TEST(SearchE2E, AnalysisOfAnEditedPositionCarriesTheMateNote) {
  // A first game turn with a pawns-only side limits every later search to
  // ten plies, so that the analysis ends by itself.
  // The analysis runs until the interface speaks, so exit comes only once
  // the tenth line is there. A new game gives White the move again.
  e2e::EngineProcess engine;
  engine.Send("xboard\nnew\nforce\n" + Edit("Ke1 Pe2", "Ke8 Pe7") + "sd 2\ngo\nnew\nforce\n" + kBackRank +
              "analyze");
  ASSERT_TRUE(engine.ReadUntil("\n10 9999 ")) << engine.Output();
  engine.Send("exit\nping 1");
  ASSERT_TRUE(engine.ReadUntil("pong 1")) << engine.Output();
  const std::string out = engine.Output();
  const size_t analysis = out.find("best move score");
  ASSERT_NE(analysis, std::string::npos) << out;
  const std::vector<std::string> lines = ThinkingLines(out.substr(analysis));
  ASSERT_EQ(lines.size(), 10u) << out;
  EXPECT_EQ(lines.back().substr(0, 8), "10 9999 ");
  for (size_t k = 1; k < lines.size(); ++k) {
    EXPECT_NE(lines[k].find("a1-a8"), std::string::npos) << lines[k];
    EXPECT_NE(lines[k].find(" (--> Shortest mate found!)"), std::string::npos) << lines[k];
  }
  EXPECT_EQ(out.find("stop searching"), std::string::npos) << "analysis goes on after the mate";
}

}  // namespace
