// The iterative-deepening search driver.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/records.h"

namespace search {

extern int8_t maxSearchDepth;        // 80 at start; 10 for good after a bare-king or pawns-only side
extern int64_t searchDeadline;       // wall-clock milliseconds
extern double searchStartSeconds;
extern double iterationElapsed;      // seconds from the start to the end of the last iteration
extern bool mateFoundInAnalysis;
extern PathMove* rootLines[board::MoveCapacity];

// Wall clock: milliseconds (seconds * 1000 + milliseconds) and seconds with fraction.
int64_t WallClockMs();
double WallClockSeconds();

// Finds the best move of the current position within the depth limit and
// shell::moveTime. A result whose from-square is 0 means no move is given
// (no legal move, depth limit 0, or a game path with no room for a move; in
// the first and the last case the engine is left in force mode as Black).
// `score` is the running best score on entry and the final score on return.
void SearchBestMove(int8_t depthLimit, board::Move& result, int16_t& score);

}  // namespace search
