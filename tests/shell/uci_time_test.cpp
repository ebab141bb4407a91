// The UCI time plan: what a go's clock, increment, moves to go and movetime
// give one search, and the bounds no plan may cross.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/uci_time.h"

namespace {

using shell::PlanUciTime;
using shell::UciClock;

UciClock Clock(int64_t timeMs, int64_t incrementMs = 0, int32_t movesToGo = 0) {
  UciClock clock;
  clock.timeMs = timeMs;
  clock.incrementMs = incrementMs;
  clock.movesToGo = movesToGo;
  return clock;
}

UciClock MoveTime(int64_t ms) {
  UciClock clock;
  clock.moveTimeMs = ms;
  return clock;
}

TEST(UciTimePlan, Cases) {
  struct Case {
    const char* name;
    UciClock clock;
    int32_t overhead;
    int gamePly;
    int64_t soft;
    int64_t hard;
    bool predict;
  };
  const Case cases[] = {
      {"go alone: until stop", UciClock{}, 50, 0, shell::UnlimitedMs, shell::UnlimitedMs, false},
      {"movetime less the overhead", MoveTime(1000), 50, 0, 950, 950, false},
      {"movetime within the overhead", MoveTime(30), 50, 0, 15, 15, false},
      {"movetime 0", MoveTime(0), 50, 0, 1, 1, false},
      {"movetime without overhead", MoveTime(1000), 0, 0, 1000, 1000, false},
      // A share of (10000 - 50) / 50 + 100 = 299: two fifths of it, two and
      // a half times it.
      {"10+0.1 at the start", Clock(10000, 100), 50, 0, 119, 747, true},
      // After 40 moves 30 are expected: a share of 5000 / 30 + 100 = 266.
      {"10+0.1 at move 40", Clock(5050, 100), 50, 80, 106, 665, true},
      // The share is capped at half the usable clock.
      {"a clock below the increment", Clock(100, 100), 50, 0, 25, 25, true},
      // A share of 1 ms; the first iteration gets 20 ms.
      {"a short clock", Clock(150), 50, 0, 1, 20, true},
      {"40 moves in 60 s", Clock(60050, 0, 40), 50, 0, 600, 3750, true},
      // The last move before the control may use three quarters.
      {"the last move before the control", Clock(1050, 0, 1), 50, 0, 400, 750, true},
      {"a clock within the overhead", Clock(40, 0), 50, 0, 1, 1, true},
      {"a clock run out", Clock(-20, 0), 50, 0, 1, 1, true},
      {"a clock of 0", Clock(0, 0), 0, 0, 1, 1, true},
      // With both, the smaller limits apply.
      {"movetime below the clock's share", [] {
         UciClock c = Clock(10050, 0);
         c.moveTimeMs = 150;
         return c;
       }(),
       50, 0, 80, 100, true},
      {"the clock's share below movetime", [] {
         UciClock c = Clock(10050, 0);
         c.moveTimeMs = 5000;
         return c;
       }(),
       50, 0, 80, 500, true},
  };
  for (const Case& c : cases) {
    const search::MoveTimePlan plan = PlanUciTime(c.clock, c.overhead, c.gamePly);
    EXPECT_EQ(plan.softMs, c.soft) << c.name;
    EXPECT_EQ(plan.hardMs, c.hard) << c.name;
    EXPECT_EQ(plan.predict, c.predict) << c.name;
    EXPECT_TRUE(plan.searchOnce) << c.name;
  }
}

TEST(UciTimePlan, ExpectedMovesLeft) {
  EXPECT_EQ(shell::ExpectedMovesLeft(0), 50);
  EXPECT_EQ(shell::ExpectedMovesLeft(1), 50);
  EXPECT_EQ(shell::ExpectedMovesLeft(40), 40);   // move 20
  EXPECT_EQ(shell::ExpectedMovesLeft(100), 25);  // move 50
  EXPECT_EQ(shell::ExpectedMovesLeft(900), 25);
}

// Over a grid of clocks, increments, moves to go and overheads: the soft
// budget never exceeds the hard deadline, and the hard deadline never
// reaches the clock less the overhead (it stays within half of what is
// usable, three quarters on the last move before the control), so no plan
// can lose on time while the overhead covers what the search does not see.
TEST(UciTimePlan, NeverBeyondTheClock) {
  for (int64_t time : {0, 1, 60, 100, 999, 5000, 60000, 3600000}) {
    for (int64_t increment : {0, 10, 100, 1000, 100000}) {
      for (int32_t movesToGo : {0, 1, 2, 10, 40}) {
        for (int32_t overhead : {0, 10, 50, 1000}) {
          for (int ply : {0, 60, 300}) {
            const search::MoveTimePlan plan = PlanUciTime(Clock(time, increment, movesToGo), overhead, ply);
            const int64_t usable = time > overhead ? time - overhead : 0;
            SCOPED_TRACE(::testing::Message() << time << " " << increment << " " << movesToGo << " " << overhead
                                              << " " << ply);
            EXPECT_GE(plan.softMs, 1);
            EXPECT_LE(plan.softMs, plan.hardMs);
            EXPECT_LE(plan.hardMs, std::max<int64_t>(movesToGo == 1 ? usable * 3 / 4 : usable / 2, 1));
          }
        }
      }
    }
  }
}

}  // namespace
