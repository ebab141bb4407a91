#include "shell/uci_time.h"

#include <algorithm>

namespace shell {

namespace {

constexpr int64_t FirstIterationMs = 20;

}  // namespace

int32_t ExpectedMovesLeft(int gamePly) {
  const int movesPlayed = std::max(gamePly, 0) / 2;
  return std::max(50 - movesPlayed / 2, 25);
}

search::MoveTimePlan PlanUciTime(const UciClock& clock, int32_t overheadMs, int gamePly) {
  search::MoveTimePlan plan;
  plan.softMs = plan.hardMs = UnlimitedMs;
  plan.searchOnce = true;
  const int64_t overhead = std::max<int32_t>(overheadMs, 0);

  if (clock.timeMs.has_value()) {
    const int64_t usable = std::max<int64_t>(*clock.timeMs - overhead, 0);
    const int64_t movesLeft = clock.movesToGo > 0 ? clock.movesToGo : ExpectedMovesLeft(gamePly);
    const int64_t increment = std::max<int64_t>(clock.incrementMs, 0);
    // The last move before the control may take more: the clock is refilled
    // after it.
    const int64_t cap = movesLeft == 1 ? usable * 3 / 4 : usable / 2;
    const int64_t share = usable / movesLeft + increment;
    // Measured in self-play at 10+0.1: with the soft budget at the whole
    // share and the hard deadline at four, the clock was all but spent by
    // move 40 (2% left); at two fifths and two and a half, about a quarter
    // is left there.
    plan.softMs = std::max<int64_t>(std::min(share * 2 / 5, cap), 1);
    // On a short clock the share is a few milliseconds; the first
    // iteration still gets FirstIterationMs (within the cap) to end, so
    // that the move comes from a search and with its info line.
    plan.hardMs = std::max({std::min(share * 5 / 2, cap), std::min(cap, FirstIterationMs), int64_t{1}});
    plan.predict = true;
  }
  if (clock.moveTimeMs.has_value()) {
    // The whole movetime less the overhead: the search is not stopped early
    // by a guess that its next iteration would not end.
    // A movetime within the overhead keeps half of itself.
    const int64_t moveTime = *clock.moveTimeMs;
    const int64_t budget = std::max({moveTime - overhead, moveTime / 2, int64_t{1}});
    plan.softMs = std::min(plan.softMs, budget);
    plan.hardMs = std::min(plan.hardMs, budget);
  }
  return plan;
}

}  // namespace shell
