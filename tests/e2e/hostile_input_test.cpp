// An interface that is careless or hostile, through the real engine: long
// lines, a pipe closed during a search, quit behind other lines. Whatever
// arrives, the engine stays reachable, ends when it is told to or when its
// input ends, and never reads the tail of a line as a command or a move.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
bool SendsAMove(const std::string& out) { return out.compare(0, 5, "move ") == 0 || out.find("\nmove ") != std::string::npos; }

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
  } cases[] = {
      {"ping 1", "pong 1\n"},
      {"force", ""},
      {"result 1-0 {White wins}", ""},
      {"ping 2\nnopost\nping 3", "pong 2\nThinking output (pv lines) is off\npong 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    e2e::EngineProcess engine;
    StartLongSearch(engine);
    const Clock::time_point start = Clock::now();
    engine.Send(std::string(c.before) + "\nquit");
    EXPECT_EQ(engine.ExitStatus(2000), 0) << "still searching " << SecondsSince(start) << " s after quit";
    const std::string rest = engine.ReadToExit(1000);
    EXPECT_FALSE(SendsAMove(rest)) << rest;
    const size_t reply = rest.find(c.reply);
    ASSERT_NE(reply, std::string::npos) << rest;
    EXPECT_NE(rest.find("\nvordane terminating!\n", reply), std::string::npos) << rest;
  }
}

}  // namespace
