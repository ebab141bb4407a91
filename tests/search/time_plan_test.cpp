// The prediction of whether one more iteration can end in the time left.
#include <gtest/gtest.h>

#include "search/time_plan.h"

namespace {

TEST(NextIterationFits, GrowthOfTheLastIterations) {
  struct Case {
    double elapsed, last, previous, limit;
    bool fits;
  };
  const Case cases[] = {
      {100, 50, 20, 940, true},     // growth 2.5: ends at 225
      {500, 300, 100, 940, false},  // growth 3: would end at 1400
      {100, 50, 100, 175, true},    // growth below 1.5 counts as 1.5: ends at 175
      {101, 50, 100, 175, false},
      {10, 10, 0.1, 50, true},      // growth above 4 counts as 4: ends at 50
      {30, 10, 0.1, 50, false},
      {1, 0.5, 0, 3, true},         // no iteration before: as 4
      {1, 0.5, 0, 2.9, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search::NextIterationFits(c.elapsed, c.last, c.previous, c.limit), c.fits)
        << c.elapsed << " " << c.last << " " << c.previous << " " << c.limit;
  }
}

}  // namespace
