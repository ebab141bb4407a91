#include "search/time_plan.h"

#include <algorithm>

namespace search {

// The next iteration is taken to cost the last one's time multiplied by its
// growth over the one before. Under a per-move limit the time a move leaves
// unused is lost, and an iteration that runs too long is cut off at the
// budget at no cost but that spare time, so the estimate leans to the
// hopeful side: the growth is held between 1.5 and 4 (deep iterations of
// this search grow by 2 to 5 as a rule, by more now and then), so that only
// an iteration that could not end even at a modest growth is held back.
bool NextIterationFits(double elapsedMs, double lastMs, double previousMs, double limitMs) {
  constexpr double MinGrowth = 1.5;
  constexpr double MaxGrowth = 4.0;
  double growth = previousMs > 0.0 ? lastMs / previousMs : MaxGrowth;
  growth = std::clamp(growth, MinGrowth, MaxGrowth);
  return elapsedMs + lastMs * growth <= limitMs;
}

}  // namespace search
