// The capture search that settles a position at depth 0.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/records.h"

namespace search {

// Fail-soft capture search of the current position. `line` is the node's line
// slot; on return it holds the line Quiesce chose (empty where a side stands
// pat). At the end of the game path it stands pat.
int16_t Quiesce(int16_t alpha, int16_t beta, PathMove*& line, const eval::TableProbe& info);

}  // namespace search
