// The time a UCI search may spend, from the limits of its go command.
//
// Unlike the xboard budget (a share of the clock, the increment unread),
// the UCI plan uses the whole clock: a soft budget from the remaining time,
// the increment and the moves to go, a hard deadline the search polls, and
// no iteration begun that cannot end by it; the interface's Move Overhead is
// kept back from all of it.
#pragma once

#include <cstdint>
#include <optional>

#include "search/time_plan.h"

namespace shell {

// What go says about time, for the side to move. A clock may be given at or
// below zero (an interface sends what is left after an overrun).
struct UciClock {
  std::optional<int64_t> timeMs;      // wtime or btime
  int64_t incrementMs = 0;            // winc or binc
  int32_t movesToGo = 0;              // 0: not given (sudden death or increment)
  std::optional<int64_t> moveTimeMs;  // movetime
};

// A search without a time limit (infinite, depth, nodes, go alone) runs this
// long: far beyond any game, and far enough below the clock's range that a
// deadline computed from it cannot overflow.
constexpr int64_t UnlimitedMs = int64_t{1} << 50;

// The number of moves a clock without movestogo is shared out over, after
// `gamePly` half-moves of the game: 50 at the start, one fewer every second
// move, never below 25, so that the early moves get the larger shares and
// the clock never runs dry however long the game lasts.
int32_t ExpectedMovesLeft(int gamePly);

// The plan of one search. Without a clock and without movetime the search
// has no time limit. A movetime is used up to the overhead: the soft budget
// and the hard deadline are both movetime less the overhead (half the
// movetime when the overhead takes more), and the iteration running then is
// cut off. A clock gives a share of the
// usable time (the clock less the overhead): usable / moves left + the
// increment. No iteration starts once two fifths of the share have passed,
// nor one that cannot be expected to end by two and a half shares, the hard
// deadline; since an iteration costs two to four times the one before, the
// moves take about the share on average. Both are held to half the usable
// time (three quarters when this is the last move before the control); on
// a short clock the hard deadline is at least 20 ms within that bound.
// With both a clock and a movetime, the smaller limits apply. The first
// iteration always runs.
search::MoveTimePlan PlanUciTime(const UciClock& clock, int32_t overheadMs, int gamePly);

}  // namespace shell
