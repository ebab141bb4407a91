// The static evaluation at the leaves of the search.
#pragma once

#include <cstdint>

#include "eval/trans_table.h"

namespace eval {

// What the caller knows of the transposition table for this position.
// depth -2: nobody probed yet (Evaluate probes itself); -1: probed, no usable
// entry; 0..31: an entry of that depth with the value, bound kind and node
// count that follow.
struct TableInfo {
  int8_t depth = -2;
  int16_t value = 0;
  Bound bound = BoundEmpty;
  uint32_t nodes = 0;
};

// Score of the current position for the side to move. Leaves the check
// information current for the position.
int16_t Evaluate(const TableInfo& info);

}  // namespace eval
