// The time control the interface sets, and what it allows one search.
//
// Two kinds: a fixed time per move (`st`, in force until `level` or a new
// game), where the move must never take longer than the allowance, and a
// clock (`level` and `time`), where the budget is a share of the remaining
// clock and no move may take more than a safe part of what is left.
#pragma once

#include <cstdint>

#include "search/time_plan.h"

namespace shell {

// Kept back from a per-move allowance for what the search does not see:
// reading the command and writing the move through the pipes, the end of the
// search (lines released, the root stored), the interface's own timing and,
// most of all, the scheduling of the process on a busy machine, which can
// hold it back for tens of milliseconds. 50 ms plus 1% of the allowance,
// never more than a quarter of it.
int32_t SafetyMargin(int64_t allowanceMs);

// Below this clock the engine may give its move without a search.
constexpr int32_t ClockReserveMs = 100;

// The limits of analysis, for its searches and for the engine's turns while
// it lasts (go in analysis): the interface ends them with its next line.
constexpr int32_t AnalysisMoveTime = 10000000;  // milliseconds
constexpr int8_t AnalysisDepth = 96;             // plies

struct TimeControlState {
  bool perMoveLimit = false;  // from st until level or a new game
  int32_t allowanceMs = 0;    // st's seconds; 0 means the clock that time reports is the allowance
  bool clockReported = false; // a time command since the game began
  int32_t clockMs = 0;        // the engine's own clock by the last time command
};
extern TimeControlState timeControl;

// The commands' effects on the time control and on moveTime.
void SetTimePerMove(const char* arguments);  // st SECONDS, the seconds may have a fraction
void ReportClock(int32_t centiseconds);      // time N
void EndTimePerMove();                       // level
void ResetTimeControl();                     // a new game

// The budget of one move under the per-move limit: the allowance less its
// margin, lowered (never raised) by what the reported clock can bear.
// Without an allowance and without a clock it is 0.
int32_t PerMoveBudget();

// The most a move may take on a clock of clockMs: half of it, less the
// margin of that half.
int64_t ClockShareCap(int64_t clockMs);

// What the coming search may spend, from the time control, moveTime and the
// analysis mode as they are now (in analysis, AnalysisMoveTime); the search
// is handed it at its start.
using search::MoveTimePlan;
MoveTimePlan PlanMoveTime();

}  // namespace shell
