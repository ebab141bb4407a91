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

// The last resort against an iteration that would run far past the clock.
// The clock is read only between iterations, so an iteration that costs much
// more than the ones before it (deep table entries make the early ones
// almost free, and then a real search begins) could otherwise think for
// minutes on a budget of a second and lose on time. Once the wall clock
// passes hardDeadline (from the time plan: under a per-move limit the
// budget itself, under a clock ten times the move's budget, at least 100 ms,
// and never beyond the safe share of the reported clock), the node search
// unwinds at once, stores nothing, and the driver gives the result of the
// last iteration that ran to its end. nodeLimit (0 = none) does the same
// after that many nodes; the engine leaves it at 0, tests use it to reach the
// path.
extern int64_t hardDeadline;
extern uint32_t nodeLimit;
extern bool searchAborted;
extern int lastCompletedDepth;       // the last iteration that ran to its end, 0 if none

// True once the search must unwind; reads the clock, and looks at the input
// when hearInput is set, every 1024 calls.
bool SearchMustAbort();

// The search hears the interface while the engine runs its command loop
// (off elsewhere: tools and tests that search on their own). At the clock
// checkpoints and between iterations it looks at the waiting input without
// reading it. In analysis any waiting line but "." (a status request, read
// and dropped) ends the search, and so does the end of input; in play a
// waiting "?" is read and ends the search, which gives the move of the last
// complete iteration, and a waiting "quit" ends it too (quitWaiting tells the
// engine turn not to send the move). Other lines wait for the search's end.
// With no input waiting the search is the same, node for node.
extern bool hearInput;
extern bool quitWaiting;

// Wall clock: milliseconds (seconds * 1000 + milliseconds) and seconds with fraction.
int64_t WallClockMs();
double WallClockSeconds();

// Finds the best move of the current position within the depth limit and
// the time plan of the command loop's time control (shell/time_control.h).
// A result whose from-square is 0 means no move is given (no legal move,
// depth limit 0, or a game path with no room for a move; in the first and
// the last case the engine is left in force mode as Black).
// `score` is the running best score on entry and the final score on return.
void SearchBestMove(int8_t depthLimit, board::Move& result, int16_t& score);

}  // namespace search
