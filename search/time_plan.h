// What one search may spend: the plan the time control hands the search at
// its start, and the prediction of whether one more iteration can end in it.
#pragma once

#include <cstdint>

namespace search {

// What one search may spend, in milliseconds from its start.
struct MoveTimePlan {
  int64_t softMs = 0;       // no iteration starts once this much time has passed
  int64_t hardMs = 0;       // an iteration still running at this time is cut off
  bool predict = false;     // no iteration starts that the growth of the last ones says cannot end by hardMs
  bool searchOnce = false;  // the first iteration runs even when softMs has passed
};

// Whether an iteration begun after elapsedMs can be expected to end by
// limitMs, given the durations of the last iteration and the one before it
// (0 when there was none).
bool NextIterationFits(double elapsedMs, double lastMs, double previousMs, double limitMs);

}  // namespace search
