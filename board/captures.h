// Capture generation for the quiescence search: captures and promotions when
// the side to move is not in check, every evasion (as GenerateMoves lists
// them) when it is.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

namespace board {

// Expects the check information to be current (the static evaluation, run on
// the same position just before, leaves it so). Same list rules as
// GenerateMoves.
void GenerateCaptures(Move*& list, uint8_t& count);

}  // namespace board
