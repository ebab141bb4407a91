// The iterative-deepening search driver.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/records.h"
#include "search/time_plan.h"

namespace search {

// No deadline outside a search: node searches run on their own (by tests) are
// never cut off.
constexpr int64_t NoDeadline = INT64_MAX;

// The driver's limits, clock marks, abort flags and root lines in one object;
// each keeps its own name through a reference to its member, and
// `driverState = {}` puts them back to a fresh process's.
//
// hardDeadline is the last resort against an iteration that would run far
// past the clock. The clock is read only between iterations, so an iteration
// that costs much more than the ones before it (deep table entries make the
// early ones almost free, and then a real search begins) could otherwise
// think for minutes on a budget of a second and lose on time. Once the wall
// clock passes hardDeadline (from the time plan: under a per-move limit the
// budget itself, under a clock ten times the move's budget, at least 100 ms,
// and never beyond the safe share of the reported clock), the node search
// unwinds at once, stores nothing, and the driver gives the result of the
// last iteration that ran to its end. nodeLimit (0 = none) does the same
// after that many nodes; the engine leaves it at 0, tests use it to reach the
// path.
//
// hearInput: the search hears the interface while the engine runs its
// command loop (off elsewhere: tools and tests that search on their own). At
// the clock checkpoints and between iterations it looks at the waiting input
// without reading it. A "quit" anywhere among the waiting lines, or the end
// of input, ends the search (quitWaiting: the interface is gone or going),
// and so does a "result" (resultWaiting: the game is over); the engine turn
// then sends no move (see GameEndWaits). In analysis any waiting line
// but "." (a status request, read and dropped) ends it too; in play a "?"
// that is the first waiting line is read and ends the search, which gives
// the move of the last complete iteration. Other lines wait, in their order,
// for the search's end. With no input waiting the search is the same, node
// for node.
struct DriverState {
  int8_t maxSearchDepth = 80;      // 10 for good after a bare-king or pawns-only side
  int64_t searchDeadline = 0;      // wall-clock milliseconds
  double searchStartSeconds = 0.0;
  double iterationElapsed = 0.0;   // seconds from the start to the end of the last iteration
  bool mateFoundInAnalysis = false;
  PathMove* rootLines[board::MoveCapacity] = {};
  int64_t hardDeadline = NoDeadline;
  uint32_t nodeLimit = 0;
  bool searchAborted = false;
  int lastCompletedDepth = 0;      // the last iteration that ran to its end, 0 if none
  bool hearInput = false;
  bool quitWaiting = false;
  bool resultWaiting = false;
  // Calls of SearchMustAbort since the search began (the clock is read on
  // every 1024th); reset per search so that a cut-off by nodeLimit is
  // reproducible.
  uint32_t abortChecks = 0;
  // A protocol that hears the interface by its own rules (UCI) puts its
  // listener here: it is asked instead of the rules above, wherever the
  // search looks at the input with hearInput set, and returns whether the
  // search must end. nullptr: the rules above.
  bool (*inputListener)() = nullptr;
  // Told the depth and score of every iteration that ran to its end, before
  // the search decides whether to go on (UCI's info line); nullptr: no one.
  void (*iterationReport)(int depth, int score) = nullptr;
};
extern DriverState driverState;

inline constexpr auto& maxSearchDepth = driverState.maxSearchDepth;
inline constexpr auto& searchDeadline = driverState.searchDeadline;
inline constexpr auto& searchStartSeconds = driverState.searchStartSeconds;
inline constexpr auto& iterationElapsed = driverState.iterationElapsed;
inline constexpr auto& mateFoundInAnalysis = driverState.mateFoundInAnalysis;
inline constexpr auto& rootLines = driverState.rootLines;
inline constexpr auto& hardDeadline = driverState.hardDeadline;
inline constexpr auto& nodeLimit = driverState.nodeLimit;
inline constexpr auto& searchAborted = driverState.searchAborted;
inline constexpr auto& lastCompletedDepth = driverState.lastCompletedDepth;
inline constexpr auto& hearInput = driverState.hearInput;
inline constexpr auto& quitWaiting = driverState.quitWaiting;
inline constexpr auto& inputListener = driverState.inputListener;
inline constexpr auto& iterationReport = driverState.iterationReport;
inline constexpr auto& resultWaiting = driverState.resultWaiting;

// Whether the waiting input ends the game for the engine: a quit or a result
// among the waiting lines, or the end of input (setting quitWaiting or
// resultWaiting). Looked at without waiting and without reading; false when
// hearInput is off. The engine turn asks once more before it sends a move,
// for a search that ended before it looked.
bool GameEndWaits();

// True once the search must unwind; reads the clock, and looks at the input
// when hearInput is set, every 1024 calls.
bool SearchMustAbort();

// Wall clock: milliseconds (seconds * 1000 + milliseconds) and seconds with fraction.
int64_t WallClockMs();
double WallClockSeconds();

// How a search ended: with a move in the result, or without one, and why.
// The driver only reports; what the game does after a search without a move
// is the caller's decision.
enum class SearchEnd : uint8_t {
  Move,            // the result holds the move to play
  QuiescenceOnly,  // depth limit 0: the root's quiescence search, no move and no score
  NoLegalMove,     // mate or stalemate at the root, announced
  PathFull,        // the game path has no room for a move, reported
};

// Finds the best move of the current position within the depth limit and
// the time plan (the time control's PlanMoveTime for the engine's searches).
// The evaluation and the move texts play for base::engineColor, which the
// caller sets (the engine's turn and the analysis search for the side to
// move).
// Unless the search ends with SearchEnd::Move, the result's from-square is 0
// and no move is given.
// `score` is the running best score on entry and the final score on return.
SearchEnd SearchBestMove(int8_t depthLimit, const MoveTimePlan& plan, board::Move& result, int16_t& score);

}  // namespace search
