// The fail-soft principal-variation alpha-beta search below the root.
#pragma once

#include <cstdint>

#include "search/records.h"

namespace search {

// Searches the current position to `depth` plies with the window
// (alpha, beta); `line` is the node's line slot (its first move, if any, is
// the refutation move), holding the best line found on return.
int16_t SearchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& line);

// Whether a move read from the table fits the current position (its origin
// holds a piece of the side to move, its destination what it claims to
// capture); the root and every node test table moves with it.
bool IsPlausibleTableMove(const board::Move& move);

}  // namespace search
