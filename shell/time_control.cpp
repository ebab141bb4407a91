#include "shell/time_control.h"

#include <algorithm>
#include <cstdint>

#include "shell/command_loop.h"
#include "shell/text_scan.h"

namespace shell {

TimeControlState timeControl;

namespace {

constexpr int64_t Int32Max = 2147483647;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads seconds with an optional fraction ("5", "0.1", ".25") as whole
// milliseconds, the fraction cut after its third digit. A negative number
// counts as 0 and a huge one saturates. False when no digits follow.
bool ReadSeconds(const char* text, int32_t* ms) {
  while (*text != '\0' && IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  bool digits = false;
  int64_t whole = 0;
  while (IsDigit(*text)) {
    digits = true;
    whole = std::min<int64_t>(whole * 10 + (*text - '0'), Int32Max);
    ++text;
  }
  int64_t fraction = 0;
  if (*text == '.') {
    ++text;
    for (int64_t scale = 100; IsDigit(*text); scale /= 10, ++text) {
      digits = true;
      fraction += (*text - '0') * scale;
    }
  }
  if (!digits) return false;
  *ms = negative ? 0 : Clamp32(whole * 1000 + fraction);
  return true;
}

}  // namespace

int32_t SafetyMargin(int64_t allowanceMs) {
  if (allowanceMs <= 0) return 0;
  return Clamp32(std::min<int64_t>(allowanceMs / 4, 50 + allowanceMs / 100));
}

int32_t PerMoveBudget() {
  const TimeControlState& tc = timeControl;
  int64_t budget = -1;  // no limit seen yet
  if (tc.allowanceMs > 0) budget = tc.allowanceMs - SafetyMargin(tc.allowanceMs);
  if (tc.clockReported) {
    const int64_t clock = std::max<int64_t>(tc.clockMs, 0);
    const int64_t bearable = clock - SafetyMargin(clock);
    budget = budget < 0 ? bearable : std::min(budget, bearable);
  }
  return Clamp32(std::max<int64_t>(budget, 0));
}

int64_t ClockShareCap(int64_t clockMs) {
  const int64_t half = std::max<int64_t>(clockMs, 0) / 2;
  return half - SafetyMargin(half);
}

// st: a per-move limit from now on. Without a number nothing changes.
void SetTimePerMove(const char* arguments) {
  int32_t ms = 0;
  if (!ReadSeconds(arguments, &ms)) return;
  timeControl.perMoveLimit = true;
  timeControl.allowanceMs = ms;
  moveTime = PerMoveBudget();
}

// time: the engine's clock. Under a per-move limit it can only lower the
// move's budget; under a clock the budget is the time_adjust share of it.
void ReportClock(int32_t centiseconds) {
  timeControl.clockReported = true;
  timeControl.clockMs = Clamp32(static_cast<int64_t>(centiseconds) * 10);
  moveTime = timeControl.perMoveLimit ? PerMoveBudget() : ClockBudget(centiseconds);
}

void EndTimePerMove() {
  timeControl.perMoveLimit = false;
  timeControl.allowanceMs = 0;
}

void ResetTimeControl() { timeControl = TimeControlState{}; }

// Under a per-move limit the budget is both deadlines, and no iteration is
// begun that cannot be expected to end within it. Under a clock the budget
// is moveTime, checked between iterations, with the last resort of a hard
// deadline at ten times the budget (at least 100 ms), which a reported clock
// brings down to its safe share; while that clock holds more than the
// reserve, the first iteration always runs, so that a budget the go bonus
// has driven below zero still gives a searched move. Analysis has no clock
// and a budget of its own.
MoveTimePlan PlanMoveTime() {
  MoveTimePlan plan;
  if (analyzeMode) {
    plan.softMs = AnalysisMoveTime;
    plan.hardMs = 10 * static_cast<int64_t>(AnalysisMoveTime);
    return plan;
  }
  if (timeControl.perMoveLimit) {
    plan.softMs = plan.hardMs = PerMoveBudget();
    plan.predict = true;
    return plan;
  }
  plan.softMs = moveTime;
  plan.hardMs = std::max<int64_t>(10 * static_cast<int64_t>(moveTime), 100);
  if (timeControl.clockReported) {
    plan.hardMs = std::min(plan.hardMs, std::max<int64_t>(ClockShareCap(timeControl.clockMs), 0));
    plan.searchOnce = timeControl.clockMs > ClockReserveMs;
  }
  return plan;
}

}  // namespace shell
