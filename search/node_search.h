// The fail-soft principal-variation alpha-beta search below the root.
#pragma once

#include <cstdint>

#include "search/records.h"

namespace search {

// Searches the current position to `depth` plies with the window
// (alpha, beta); `line` is the node's line slot (its first move, if any, is
// the refutation move), holding the best line found on return.
int16_t SearchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& line);

// The principal-variation step for a move after the first, already made:
// a search against the null window at alpha into `slot`; when that scores
// above `best` and below `beta`, the move is searched again into the same
// slot with the window from that score up to +InfiniteScore. Returns whether
// the move beat best; best then holds its score, the re-search's whatever it
// is. The root, which has no upper bound, passes NoUpperBound as beta.
constexpr int32_t NoUpperBound = INT32_MAX;
bool SearchLaterMove(int8_t childDepth, int16_t alpha, int32_t beta, int16_t& best, PathMove*& slot);

// Whether a move read from the table fits the current position (its origin
// holds a piece of the side to move, its destination what it claims to
// capture); the root and every node test table moves with it.
bool IsPlausibleTableMove(const board::Move& move);

}  // namespace search
