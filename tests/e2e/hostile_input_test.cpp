// An interface that is careless or hostile, through the real engine: long
// lines, a pipe closed during a search, quit or result behind other lines, a
// move-now that crosses the engine's move, a go in analysis, a depth of 0,
// an impossible set-up. Whatever arrives, the engine stays reachable, ends
// when it is told to or when its input ends, plays no move after the game,
// and never reads the tail of a line as a command or a move.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Whether `out` holds a move line of the engine's.
bool SendsAMove(const std::string& out) {
  return out.compare(0, 5, "move ") == 0 || out.find("\nmove ") != std::string::npos;
}

// A long clock, so that a search the engine does not cut short runs for
// half a minute and more; the engine plays Black after e2e4.
const char* const LongSearchAsBlack = "xboard\nprotover 2\nnew\npost\nlevel 40 60 0\ntime 360000\notim 360000\ne2e4";

// Starts the long search and waits for its first thinking lines.
void StartLongSearch(e2e::EngineProcess& engine) {
  engine.Send(LongSearchAsBlack);
  ASSERT_TRUE(engine.ReadUntil("\n 4 ", nullptr, 20000)) << engine.Output();
}

// A line longer than the engine keeps is one line: its tail is neither a
// move nor a command. The adjudication comment puts e7e5} just past the
// 255th character, where the engine used to read it as Black's move.
TEST(HostileInput, TheTailOfALongLineIsNoLine) {
  const std::string prefix = "result 1/2-1/2 {Game drawn by adjudication: ";
  const std::string adjudication = prefix + std::string(255 - prefix.size(), 'x') + "e7e5}";
  const std::string longName = "name Fritz " + std::string(300, 'y') + " 0-0";
  const std::string longTold = "told " + std::string(300, 'z') + " ping 3";
  int status = -1;
  const std::string out = e2e::RunEngine("xboard\nnew\nforce\ne2e4\n" + adjudication + "\n" + longName + "\n" +
                                             longTold + "\ne7e5\nping 1\n",
                                         &status);
  EXPECT_EQ(Count(out, "Error"), 0u) << "the interface's e7e5 is Black's move, nothing else is: " << out;
  EXPECT_EQ(Count(out, "opponent's name is Fritz\n"), 1u) << out;
  EXPECT_EQ(Count(out, "tellics kibitz " + std::string(249, 'z') + "\n\ntellics draw\n"), 1u) << out;
  EXPECT_EQ(Count(out, "pong"), 1u) << out;
  EXPECT_EQ(status, 0);
}

// The interface closes its end of the pipe while the engine thinks on a long
// clock (a tournament manager that has given up on the game): the engine
// stops at once, sends no move, and ends as at any end of input.
TEST(HostileInput, TheEndOfInputEndsASearchInPlay) {
  e2e::EngineProcess engine;
  StartLongSearch(engine);
  const Clock::time_point start = Clock::now();
  engine.CloseInput();
  EXPECT_EQ(engine.ExitStatus(2000), 0) << "still searching " << SecondsSince(start) << " s after the end of input";
  const std::string rest = engine.ReadToExit(1000);
  EXPECT_FALSE(SendsAMove(rest)) << rest;
  EXPECT_NE(rest.find("Allocated move lists: 0\nAllocated path moves: 0\n"), std::string::npos) << rest;
}

// quit behind other lines ends the search as at once as a quit alone; the
// lines in front of it are still carried out, in their order, and the move
// is not sent.
TEST(HostileInput, QuitBehindOtherLinesEndsTheSearch) {
  const struct {
    const char* before;
    const char* reply;  // the answer to the lines before quit, "" for none
    const char* quit;   // as the command loop reads it: the first word counts
  } cases[] = {
      {"ping 1", "pong 1\n", "quit"},
      {"force", "", "quit"},
      {"result 1-0 {White wins}", "", "quit"},
      {"ping 2\nnopost\nping 3", "pong 2\nThinking output (pv lines) is off\npong 3\n", "quit"},
      {"ping 4", "pong 4\n", " \vquit now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    e2e::EngineProcess engine;
    StartLongSearch(engine);
    const Clock::time_point start = Clock::now();
    engine.Send(std::string(c.before) + "\n" + c.quit);
    EXPECT_EQ(engine.ExitStatus(2000), 0) << "still searching " << SecondsSince(start) << " s after quit";
    const std::string rest = engine.ReadToExit(1000);
    EXPECT_FALSE(SendsAMove(rest)) << rest;
    const size_t reply = rest.find(c.reply);
    ASSERT_NE(reply, std::string::npos) << rest;
    EXPECT_NE(rest.find("\nvordane terminating!\n", reply), std::string::npos) << rest;
  }
}

// Thinking lines in `out` of depth `depth` or more.
size_t LinesOfDepth(const std::string& out, int depth) {
  size_t n = 0;
  size_t at = 0;
  while ((at = out.find('\n', at)) != std::string::npos) {
    ++at;
    int d = 0, score = 0;
    char next = 0;
    if (std::sscanf(out.c_str() + at, "%d %d %c", &d, &score, &next) == 3 && out[at] == ' ' && d >= depth) ++n;
  }
  return n;
}

// A go in analysis plays a move there (the analysis search ends with the
// interface's next line); exit then leaves the engine waiting with the
// limits of play, never searching on analysis's budget of hours. The second
// form leaves analysis before the go.
TEST(HostileInput, LeavingAnalysisRestoresTheLimitsOfPlay) {
  {
    e2e::EngineProcess engine;
    engine.Send("xboard\nprotover 2\nnew\npost\nanalyze\ngo");
    ASSERT_TRUE(engine.ReadUntil("\n 4 ", nullptr, 20000)) << engine.Output();
    engine.Send("exit\nping 1");
    std::string out;
    EXPECT_TRUE(engine.ReadUntil("pong 1\n", &out, 2000)) << "no answer after exit: " << engine.Pending();
    EXPECT_EQ(Count(out, "\nmove "), 1u) << "only the move of the go in analysis: " << out;
    engine.Send("quit");
    EXPECT_EQ(engine.ExitStatus(2000), 0);
  }
  {
    e2e::EngineProcess engine;
    engine.Send("xboard\nprotover 2\nnew\nanalyze\nexit\ngo\nping 1");
    std::string out;
    EXPECT_TRUE(engine.ReadUntil("pong 1\n", &out, 2000)) << "no answer after go: " << engine.Pending();
    EXPECT_EQ(Count(out, "\nmove "), 1u) << out;
  }
}

// result ends the game: a search running when it comes ends without its
// move, and no move for either side follows.
TEST(HostileInput, ResultEndsARunningSearchWithoutItsMove) {
  {
    e2e::EngineProcess engine;
    engine.Send("xboard\nprotover 2\nnew\npost\nlevel 40 5 0\ntime 30000\notim 30000\nblack\ngo");
    ASSERT_TRUE(engine.ReadUntil("\n 3 ", nullptr, 20000)) << engine.Output();
    const Clock::time_point start = Clock::now();
    engine.Send("result 1-0 {x}\nping 7");
    std::string out;
    EXPECT_TRUE(engine.ReadUntil("pong 7\n", &out, 2000)) << "still searching after the result: " << engine.Pending();
    EXPECT_LT(SecondsSince(start), 2.0);
    EXPECT_FALSE(SendsAMove(out)) << out;
    engine.Send("ping 8");
    ASSERT_TRUE(engine.ReadUntil("pong 8\n", &out, 5000)) << engine.Output();
    EXPECT_FALSE(SendsAMove(out)) << "no move for either side after the result: " << out;
  }
}

// After the result the interface's moves are taken without a reply.
TEST(HostileInput, MovesAfterTheResultAreNotAnswered) {
  {
    e2e::EngineProcess engine;
    engine.Send("xboard\nprotover 2\nnew\nsd 3\ne2e4");
    ASSERT_TRUE(engine.ReadUntil("move ", nullptr, 20000)) << engine.Output();
    engine.Send("result 1/2-1/2 {agreed}\nd2d4\nping 1");
    std::string out;
    ASSERT_TRUE(engine.ReadUntil("pong 1\n", &out, 20000)) << engine.Output();
    EXPECT_FALSE(SendsAMove(out)) << "the interface's move after the result is answered: " << out;
    EXPECT_EQ(Count(out, "Error"), 0u) << "the move is taken: " << out;
  }
}

// A move-now request read while no search runs is dropped, also when it
// crossed the engine's move on the way; and new, edit and setboard start with
// no request left from an earlier search (one of a mated position leaves one).
TEST(HostileInput, AMoveNowOutsideASearchIsDropped) {
  {
    e2e::EngineProcess engine;
    engine.Send("xboard\nprotover 2\nnew\npost\nsd 4\ngo");
    ASSERT_TRUE(engine.ReadUntil("\nmove ", nullptr, 20000)) << engine.Output();
    engine.Send("?\ngo");
    std::string out;
    ASSERT_TRUE(engine.ReadUntil("\nmove ", &out, 20000)) << engine.Output();
    EXPECT_GE(LinesOfDepth(out, 4), 1u) << "the next search was cut short: " << out;
  }
  const std::string mated = "xboard\nnew\npost\nedit\n#\nKh1\nc\nQg2\nKg3\n.\ngo\n";
  const struct {
    const char* name;
    std::string after;
    std::vector<std::string> args;
  } cases[] = {
      {"new", "new\nsd 4\ne2e4\n", {}},
      {"edit", "edit\n#\nKe1\nQd1\nc\nKe8\n.\nsd 4\ngo\n", {}},
      {"setboard", "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\nsd 4\ngo\n", {"-setboard"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = e2e::RunEngine(mated + c.after, nullptr, c.args);
    const size_t mate = out.find("computer mates\n");
    ASSERT_NE(mate, std::string::npos) << out;
    const std::string next = out.substr(mate);
    EXPECT_TRUE(SendsAMove(next)) << next;
    EXPECT_GE(LinesOfDepth(next, 4), 1u) << "the search after the mate was cut short: " << next;
  }
}

// A depth limit of 0 (sd 0, or any multiple of 256 in its low 8 bits)
// searches one iteration: a move always comes.
TEST(HostileInput, DepthZeroStillGivesAMove) {
  for (const char* depth : {"0", "256", "512"}) {
    SCOPED_TRACE(depth);
    const std::string out = e2e::RunEngine(std::string("xboard\nnew\nsd ") + depth + "\ne2e4\n");
    EXPECT_NE(out.find(std::string("\ndepth set to ") + depth + "\n"), std::string::npos) << out;
    EXPECT_TRUE(SendsAMove(out)) << out;
  }
}

// Three pieces giving check is no position a game can reach: edit and
// setboard refuse it like the other impossible ones, and the engine never
// announces a mate in it.
TEST(HostileInput, ThreeCheckersAreRefused) {
  const struct {
    const char* name;
    const char* input;
    std::vector<std::string> args;
  } cases[] = {
      {"setboard", "xboard\nnew\nsetboard 4k3/8/8/8/1b6/3n4/4r3/4K3 w - - 0 1\nforce\ngo\n", {"-setboard"}},
      {"edit", "xboard\nnew\nedit\n#\nKe1\nc\nKe8\nBb4\nNd3\nRe2\n.\ngo\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = e2e::RunEngine(c.input, nullptr, c.args);
    EXPECT_NE(out.find("tellusererror Illegal position\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("times in check"), std::string::npos) << out;
    EXPECT_EQ(out.find("mates"), std::string::npos) << out;
  }
}

}  // namespace
