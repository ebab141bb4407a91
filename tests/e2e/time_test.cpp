// How long the real engine takes for a move, timed from the line that starts
// its turn to its move line, as an interface times it: a fixed time per move
// with the time commands each interface sends, sudden death with a budget
// below zero, and a time_adjust that asks for more than the clock can give.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/support/engine_process.h"

namespace {

// The Najdorf Sicilian after 5... a6, White to move: a position whose
// iterations grow fast.
const char* const Najdorf = "force\ne2e4\nc7c5\ng1f3\nd7d6\nd2d4\nc5d4\nf3d4\ng8f6\nb1c3\na7a6\n";
// The same opening three plies earlier, for the sudden-death game.
const char* const Sicilian = "force\ne2e4\nc7c5\ng1f3\nd7d6\nd2d4\nc5d4\nf3d4\ng8f6\n";

int ThinkingLines(const std::string& out) {
  static const std::regex line(R"((?:^|\n)(?:\d| )\d -?\d+ \d+ \d+ )");
  return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), line), std::sregex_iterator()));
}

// The engine's own time, in milliseconds from the start of its search, of
// its last thinking line (the end of its last complete iteration, or a new
// best move in the one after it); -1 without one. This is what the engine
// decided, free of the time the operating system takes to run it and to
// carry its move to the reader.
int LastThinkingMs(const std::string& out) {
  static const std::regex line(R"((?:^|\n)(?:\d| )\d -?\d+ (\d+) \d+ )");
  int ms = -1;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
    ms = 10 * std::stoi((*it)[1].str());
  }
  return ms;
}

// How much later than the engine's own bound a move may reach the reader: on
// two cores shared with eight busy loops, moves arrived up to 170 ms after
// the bound (at a 200 ms allowance 264 ms, at a 3 s clock 1670 ms against
// 1500). Beyond this margin the engine itself has overrun, not the machine.
constexpr double SchedulingMarginMs = 300;

struct TimedMove {
  bool moved = false;
  double ms = 0;
  std::string move;    // the move line's move
  std::string output;  // everything from the trigger to the move line
};

// Sends `setup`, waits until the engine has read it, then sends `trigger`
// (go or the opponent's move) and times the engine's move line.
TimedMove TimeOneMove(e2e::EngineProcess& engine, const std::string& setup, const std::string& trigger) {
  engine.Send("xboard");
  engine.Send("new");
  engine.SendRaw(setup);
  engine.Send("ping 42");
  TimedMove timed;
  if (!engine.ReadUntil("pong 42\n")) return timed;
  const auto start = std::chrono::steady_clock::now();
  engine.Send(trigger);
  std::string got;
  timed.moved = engine.ReadUntil("move ", &got, 60000);
  timed.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::string rest;
  engine.ReadUntil("\n", &rest);
  timed.move = rest.substr(0, rest.size() - 1);
  timed.output = got;
  return timed;
}

// st and the clock that each interface sends with it: the engine's last
// iteration must end within the allowance and its move reach the reader
// within the allowance and the scheduling margin, and the engine must use a
// fair part of it (before, time replaced the budget with a hundredth of the
// clock, and a bare st ran over by several times). That the move reaches a
// real interface in time is checked by the match tools.
TEST(TimeEndToEnd, APerMoveAllowanceIsUsedAndNeverOverrun) {
  struct Case {
    const char* who;
    const char* limit;
    double allowanceMs;
  };
  const Case cases[] = {
      {"xboard's st with its time and otim, at 2 s", "st 2\ntime 200\notim 200\n", 2000},
      {"cutechess-cli st=1", "st 1\ntime 100\n", 1000},
      {"cutechess-cli st=0.2", "st 0\ntime 20\n", 200},
      {"st alone", "st 1\n", 1000},
      {"python-chess st 0.3", "st 0.3\n", 300},
  };
  for (const Case& c : cases) {
    e2e::EngineProcess engine;
    const TimedMove timed = TimeOneMove(engine, std::string(Najdorf) + c.limit, "go");
    ASSERT_TRUE(timed.moved) << c.who << "\n" << engine.Pending();
    EXPECT_LE(LastThinkingMs(timed.output), c.allowanceMs) << c.who << "\n" << timed.output;
    EXPECT_LE(timed.ms, c.allowanceMs + SchedulingMarginMs) << c.who;
    EXPECT_GE(timed.ms, c.allowanceMs / 10) << c.who;
    EXPECT_GT(ThinkingLines(timed.output), 0) << c.who << "\n" << timed.output;
  }
}

// Sudden death at 2 min + 0.05 s with 1.8 s left: the go bonus of 2 x 0 - 6 x
// 4 drives the budget below zero. With the clock above the reserve the move
// still comes from a complete iteration; without any clock it is the first
// root move in order, unsearched.
TEST(TimeEndToEnd, SuddenDeathStillSearchesWhileTheClockHasTime) {
  {
    e2e::EngineProcess engine;
    const TimedMove timed =
        TimeOneMove(engine, std::string("level 0 2 0.05\n") + Sicilian + "time 180\notim 180\n", "go");
    ASSERT_TRUE(timed.moved) << engine.Pending();
    EXPECT_GT(ThinkingLines(timed.output), 0) << timed.output;
    EXPECT_NE(timed.move, "b2b4") << timed.output;
    EXPECT_LT(LastThinkingMs(timed.output), 900) << "half the clock\n" << timed.output;
    EXPECT_LT(timed.ms, 900 + SchedulingMarginMs) << "half the clock";
  }
  {
    e2e::EngineProcess engine;
    const TimedMove timed = TimeOneMove(engine, std::string("level 0 2 0.05\n") + Sicilian, "go");
    ASSERT_TRUE(timed.moved) << engine.Pending();
    EXPECT_EQ(ThinkingLines(timed.output), 0) << timed.output;
    EXPECT_EQ(timed.move, "b2b4") << timed.output;
  }
}

// A time_adjust of 90 or more gives a budget of a tenth of the clock up to
// all of it; no move may take more than half the clock (by the engine's own
// time, and by the reader's within the scheduling margin).
TEST(TimeEndToEnd, NoTimeAdjustTakesMoreThanHalfTheClock) {
  for (const char* adjust : {"90", "99", "100"}) {
    const std::string ini = std::string("*time_adjust ") + adjust + "\n";
    e2e::EngineProcess engine({}, ini.c_str());
    const TimedMove timed = TimeOneMove(engine, "time 300\notim 300\n", "e2e4");
    ASSERT_TRUE(timed.moved) << adjust << "\n" << engine.Pending();
    EXPECT_LT(LastThinkingMs(timed.output), 1500) << "time_adjust " << adjust << " on a 3 s clock\n" << timed.output;
    EXPECT_LT(timed.ms, 1500 + SchedulingMarginMs) << "time_adjust " << adjust << " on a 3 s clock";
    EXPECT_GT(ThinkingLines(timed.output), 0) << adjust;
  }
}

}  // namespace
