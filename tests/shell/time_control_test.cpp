// The time control through the command loop: the per-move limit of st with
// the time commands each interface sends and the clock's budget with its
// safe share. The board stays empty, so no search runs; what a search would
// get is read from its time plan.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "shell/time_control.h"
#include "tools/process_state.h"
#include "tests/support/loop_run.h"

namespace {

class TimeControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::ResetProcessState();
    shell::xboardMode = true;
    io::StartCapture();
    board::ClearBoard();
    search::ClearHistory();
    io::StopCapture();
  }
  void TearDown() override {
    io::UseStandardInput();
    devtools::ResetProcessState();
  }

  // Runs the loop on `input` (the board is empty and forceMode on, so the
  // engine never moves) and returns its output.
  std::string Run(const std::string& input) {
    return testsupport::RunLoop(input, shell::runCommandLoop).output;
  }
};

TEST_F(TimeControlTest, StReadsSecondsWithTheirFraction) {
  struct Case {
    const char* input;
    int32_t allowance;
    int32_t budget;
  };
  const Case cases[] = {
      {"st 5\n", 5000, 4900},      // 50 ms + 1%
      {"st 1\n", 1000, 940},
      {"st 60\n", 60000, 59350},
      {"st 0.1\n", 100, 75},       // python-chess; never more than a quarter kept back
      {"st .25\n", 250, 198},
      {"st 1.2345\n", 1234, 1172},  // the fraction ends at the millisecond
      {"st 0\n", 0, 0},            // no allowance and no clock: no time at all
      {"st -3\n", 0, 0},
      {"st 99999999\n", INT_MAX, INT_MAX - 50 - INT_MAX / 100},  // saturates, no overflow
  };
  for (const Case& c : cases) {
    devtools::ResetProcessState();
    Run(c.input);
    EXPECT_TRUE(shell::timeControl.perMoveLimit) << c.input;
    EXPECT_EQ(shell::timeControl.allowanceMs, c.allowance) << c.input;
    EXPECT_EQ(shell::moveTime, c.budget) << c.input;
    const shell::MoveTimePlan plan = shell::PlanMoveTime();
    EXPECT_EQ(plan.softMs, c.budget) << c.input;
    EXPECT_EQ(plan.hardMs, c.budget) << c.input;
    EXPECT_TRUE(plan.predict) << c.input;
    EXPECT_FALSE(plan.searchOnce) << c.input;
  }
  // Without a number, or with none that can be read, nothing changes.
  devtools::ResetProcessState();
  Run("st 5\nst\nst abc\n");
  EXPECT_EQ(shell::timeControl.allowanceMs, 5000);
  EXPECT_EQ(shell::moveTime, 4900);
}

// What each interface sends for a fixed time per move. The clock that time
// reports can lower the budget to what it can bear, never raise it, and
// under st 0 it is the allowance.
TEST_F(TimeControlTest, StWithTheTimeEachInterfaceSends) {
  struct Case {
    const char* who;
    const char* input;
    int32_t budget;
  };
  const Case cases[] = {
      {"xboard, one minute", "st 60\ntime 6000\notim 6000\n", 59350},
      {"cutechess-cli st=1", "st 1\ntime 100\n", 940},
      {"cutechess-cli st=0.2", "st 0\ntime 20\n", 150},
      {"python-chess 0.1 s", "st 0.1\n", 75},
      {"a clock below the allowance", "st 5\ntime 200\n", 1930},
      {"a clock above the allowance", "st 1\ntime 100000\n", 940},
      {"a clock that is gone", "st 1\ntime -5\n", 0},
      {"time before st", "time 100\nst 1\n", 940},
      {"st 0 and a later clock", "st 0\ntime 20\ntime 10\n", 75},
  };
  for (const Case& c : cases) {
    devtools::ResetProcessState();
    Run(c.input);
    EXPECT_EQ(shell::moveTime, c.budget) << c.who;
    EXPECT_EQ(shell::PlanMoveTime().hardMs, c.budget) << c.who;
  }
}

// The limit holds until level or a new game; the go bonus and sd do not
// stretch it, and analysis is not held to it.
TEST_F(TimeControlTest, ThePerMoveLimitAndWhatEndsIt) {
  settings::time_adjust = 60;
  Run("st 1\ntime 100\nlevel 40 5 0\ntime 6000\n");
  EXPECT_FALSE(shell::timeControl.perMoveLimit);
  EXPECT_EQ(shell::moveTime, 1500);  // the fortieth of the clock again
  EXPECT_FALSE(shell::PlanMoveTime().predict);

  devtools::ResetProcessState();
  Run("st 1\n");
  shell::moveCounter = 7;
  shell::ApplyGoTimeBonus();
  EXPECT_EQ(shell::moveCounter, 3);
  EXPECT_EQ(shell::moveTime, 940);

  Run("sd 6\n");
  EXPECT_EQ(shell::PlanMoveTime().hardMs, 940);

  shell::ResetTimeControl();  // what every new game does
  EXPECT_FALSE(shell::timeControl.perMoveLimit);
  EXPECT_FALSE(shell::timeControl.clockReported);

  devtools::ResetProcessState();
  Run("st 1\nanalyze\n");
  EXPECT_EQ(shell::PlanMoveTime().softMs, 10000000);
}

// Under a clock the budget stays the time_adjust share, checked between
// iterations; the hard deadline is the smaller of ten times the budget and
// half the clock less its margin, whatever time_adjust says.
TEST_F(TimeControlTest, TheClockWins) {
  struct Case {
    int32_t adjust;
    const char* input;
    int64_t soft;
    int64_t hard;
  };
  const Case cases[] = {
      {0, "time 300\n", 30, 300},
      {60, "time 300\n", 70, 700},        // the fortieth, in whole centiseconds
      {90, "time 300\n", 300, 1435},       // 1500 less 65
      {99, "time 300\n", 3000, 1435},
      {100, "time 300\n", 3000, 1435},     // as 99
      {5000, "time 300\n", 3000, 1435},
      {99, "time 1000\n", 10000, 4900},
      {99, "time 6000\n", 60000, 29650},
      {0, "time 6000\n", 600, 6000},       // within a normal budget nothing changes
      {0, "time 300\nsd 5\n", 33554432, 1435},
      {0, "time 0\n", 0, 0},
  };
  for (const Case& c : cases) {
    devtools::ResetProcessState();
    settings::time_adjust = c.adjust;
    Run(c.input);
    const shell::MoveTimePlan plan = shell::PlanMoveTime();
    EXPECT_EQ(plan.softMs, c.soft) << c.adjust << " " << c.input;
    EXPECT_EQ(plan.hardMs, c.hard) << c.adjust << " " << c.input;
    EXPECT_FALSE(plan.predict);
  }
  // Analysis has no clock to keep to.
  devtools::ResetProcessState();
  Run("time 300\nanalyze\n");
  EXPECT_EQ(shell::PlanMoveTime().hardMs, 100000000);
  EXPECT_FALSE(shell::PlanMoveTime().searchOnce);
}

// In sudden death the go bonus (2 x 0 - 6 x the halved counter) drives the
// budget below zero; with the clock above the reserve the first iteration
// still runs. Without any clock the move stays the unsearched one.
TEST_F(TimeControlTest, ABudgetBelowZeroStillSearchesOnce) {
  struct Case {
    const char* input;
    int32_t moves;  // opponent moves counted before go
    bool searchOnce;
  };
  const Case cases[] = {
      {"level 0 2 0.05\ntime 180\notim 180\n", 8, true},
      {"level 0 2 0.05\ntime 11\n", 8, true},   // 110 ms: above the reserve
      {"level 0 2 0.05\ntime 10\n", 8, false},  // at the reserve
      {"level 0 2 0.05\n", 8, false},           // no clock reported
  };
  for (const Case& c : cases) {
    devtools::ResetProcessState();
    settings::time_adjust = 0;
    Run(c.input);
    shell::moveCounter = c.moves;
    shell::ApplyGoTimeBonus();
    const shell::MoveTimePlan plan = shell::PlanMoveTime();
    EXPECT_LT(plan.softMs, 0) << c.input;
    EXPECT_EQ(plan.searchOnce, c.searchOnce) << c.input;
  }
}

TEST(SafetyMargin, FiftyMillisecondsAndOnePercentAtMostAQuarter) {
  const int64_t allowances[] = {0, -5, 40, 100, 200, 1000, 60000, 2147483647LL * 10};
  const int32_t margins[] = {0, 0, 10, 25, 50, 60, 650, 214748414};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shell::SafetyMargin(allowances[i]), margins[i]) << allowances[i];
  EXPECT_EQ(shell::ClockShareCap(-100), 0);
  EXPECT_EQ(shell::ClockShareCap(3000), 1435);
}

}  // namespace
