#include "search/driver.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/engine_flags.h"
#include "base/io.h"
#include "base/settings_values.h"
#include "base/words.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "eval/eval_tables.h"
#include "eval/trans_table.h"
#include "search/node_search.h"
#include "search/ordering.h"
#include "search/output.h"
#include "search/quiesce.h"
#include "search/time_plan.h"

namespace search {

DriverState driverState;

// The search's root is clamped here so that its lines keep room on the path.
constexpr uint16_t MaxStartPly = 455;

#ifdef VORDANE_FUZZ_LIMITS
// Fuzzing runs whole games per input: every search stays shallow whatever
// depth or time the input asks for, and deeper where few men are left and
// the tree is narrow, so that lines of several moves are reached there.
int8_t FuzzDepthLimit() {
  const int men = board::pieceCount[board::White] + board::pieceCount[board::Black];
  return men <= 4 ? 6 : (men <= 8 ? 4 : 2);
}
#endif

int64_t WallClockMs() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

double WallClockSeconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

namespace {

constexpr auto& abortChecks = driverState.abortChecks;

// The lines the search acts on, by their first word as the command loop
// reads it: a quit or a result wherever it waits, a "?" or (in analysis) a
// status request "." as the next line.
bool IsQuit(const char* line) { return base::FirstWordIs(line, "quit"); }
bool IsResult(const char* line) { return base::FirstWordIs(line, "result"); }

}  // namespace

bool GameEndWaits() {
  if (!hearInput) return false;
  if (io::AnyWaitingLine(IsQuit) || io::InputClosed()) {
    quitWaiting = true;
    return true;
  }
  if (io::AnyWaitingLine(IsResult)) {
    resultWaiting = true;
    return true;
  }
  return false;
}

namespace {

// Whether the waiting input ends the search (see hearInput in the header).
// A line that ends the game ends it wherever it waits, in play and in
// analysis alike: lines in front of it (a ping, a force) cannot change that.
bool InputEndsSearch() {
  if (!hearInput) return false;
  if (inputListener != nullptr) return inputListener();
  char line[io::LineLength];
  for (;;) {
    // Looked at again after each status request read: the input may have
    // ended behind it.
    if (GameEndWaits()) return true;
    if (!io::PeekLine(line, sizeof line)) return false;
    if (base::analyzeMode) {
      if (!base::FirstWordIs(line, ".")) return true;
      io::ReadLine(line, sizeof line);  // a status request: dropped, the search goes on
      continue;
    }
    if (!base::FirstWordIs(line, "?")) return false;
    io::ReadLine(line, sizeof line);  // move now: answered by this search's move
    return true;
  }
}

}  // namespace

bool SearchMustAbort() {
  if (searchAborted) return true;
  if ((++abortChecks & 1023) != 0) return false;
  if (WallClockMs() >= hardDeadline || (nodeLimit != 0 && counters.nodes >= nodeLimit) || InputEndsSearch()) {
    searchAborted = true;
  }
  return searchAborted;
}

namespace {

inline int16_t Negate(int value) { return static_cast<int16_t>(-value); }

// Ends a search that gives no move: the result's from-square is 0 and the
// caller is told why.
SearchEnd GiveNoMove(board::Move& result, SearchEnd end) {
  result.from = 0;
  return end;
}

// Moves list[index] and its line slot to the front; the ones before shift
// down by one.
void MoveToFront(board::Move* list, int index) {
  const board::Move move = list[index];
  PathMove* const slot = rootLines[index];
  for (int k = index; k > 0; --k) {
    list[k] = list[k - 1];
    rootLines[k] = rootLines[k - 1];
  }
  list[0] = move;
  rootLines[0] = slot;
}

// Puts the table's move for the root first when it is plausible and found in
// the list. Its value is not used at the root.
void PutTableMoveFirst(board::Move* list, int count) {
  eval::TableEntry entry;
  if (!eval::ProbeTable(entry)) return;
  if (!IsPlausibleTableMove(entry.move)) {
    char text[8];
    board::formatMoveText(entry.move, text);
    io::Printf("Illegal move: %s\n", text);
    counters.illegalTableMoves = 1;
    return;
  }
  if (!eval::ttMove) return;
  for (int i = 0; i < count; ++i) {
    if (board::SameMove(list[i], entry.move)) {
      const board::Move move = list[i];
      for (int k = i; k > 0; --k) list[k] = list[k - 1];
      list[0] = move;
      return;
    }
  }
}

// Searches root move i (already made) at iteration d. The first move gets
// the aspiration window of one pawn around the best score (the full window
// at iteration 1) and one thinking line; a later move must beat the best
// score against a null window and is then searched again; the result tells
// the caller to put it first once it is taken back.
bool SearchRootMove(int i, int d, int16_t& score) {
  const int8_t childDepth = static_cast<int8_t>(d - 1);
  if (i == 0) {
    int alpha = -InfiniteScore;
    int beta = InfiniteScore;
    if (d > 1) {
      const int pawn = eval::pieceValue[board::Pawn];
      alpha = score - pawn;
      beta = score + pawn;
    }
    const int16_t value = Negate(SearchNode(childDepth, Negate(beta), Negate(alpha), rootLines[0]->next));
    if (searchAborted) return false;  // an unfinished value is neither printed nor kept
    if (base::stopSearch) {
      // Only a search that began with the stop flag gets here: it gives its
      // first move with a score of 0.
      if (d == 1) score = 0;
      PrintThinkingLine(d, score);
    } else if (value > alpha && value < beta) {
      score = value;
      PrintThinkingLine(d, value);
    } else if (value >= beta) {
      PrintThinkingLine(d, value);
      score = Negate(SearchNode(childDepth, -InfiniteScore, Negate(value), rootLines[0]->next));
    } else {
      PrintThinkingLine(d, value);
      score = Negate(SearchNode(childDepth, Negate(value), InfiniteScore, rootLines[0]->next));
    }
    return false;
  }
  // The move's own line from the last iteration is its refutation line.
  return SearchLaterMove(childDepth, score, NoUpperBound, score, rootLines[i]->next);
}

// Resets what one search keeps: the abort state, the counters and the root
// lines; a waiting move-now request becomes the stop flag.
void BeginSearch() {
  searchAborted = false;
  abortChecks = 0;
  lastCompletedDepth = 0;
  quitWaiting = false;
  resultWaiting = false;
  board::generatedMoveTotal = 0;
  board::generationCalls = 0;
  mateFoundInAnalysis = false;

  base::stopSearch = base::moveNowRequested;
  base::moveNowRequested = false;

  searchStartSeconds = WallClockSeconds();
  iterationElapsed = 0.0;
  for (PathMove*& slot : rootLines) ClearSlot(slot);
  counters = SearchCounters{};
  const uint8_t side = board::sideToMove;
  if ((side == board::White && (eval::whiteBareKing || eval::whitePawnsOnly)) ||
      (side == board::Black && (eval::blackBareKing || eval::blackPawnsOnly))) {
    maxSearchDepth = 10;
  }
}

// The root has no move: mate or stalemate is announced.
void AnnounceNoRootMove() {
  const uint8_t side = board::sideToMove;
  if (board::IsAttacked(board::kingSquare[side], static_cast<uint8_t>(1 - side))) {
    io::Print("[Vordane] Mate\n");
    io::Print("computer mates\n");
  } else {
    io::Print("[Vordane] Stalemate\n");
    io::Print("game is a draw\n");
  }
}

// Orders the root list (the table's move first when it has one) and gives
// each root move its line record.
void PrepareRootList(board::Move* list, int count) {
  SortRootMoves(list, count);
  if (eval::transpo) PutTableMoveFirst(list, count);
  for (int i = 0; i < count; ++i) {
    rootLines[i] = NewPathMove();
    rootLines[i]->move = list[i];
    board::formatMoveText(list[i], rootLines[i]->text);
  }
}

// One iteration over the root moves, best first; a move that beats the best
// score is put in front. It ends early on a cut-off, on the stop flag and on
// the shortest mate (which analysis notes and searches on).
void SearchRootMoves(board::Move* list, int count, int d, int16_t& score) {
  for (int i = 0; i < count; ++i) {
    board::MakeMove(list[i]);
    const bool newBest = SearchRootMove(i, d, score);
    board::UnmakeMove();
    if (searchAborted) return;
    if (newBest) MoveToFront(list, i);
    if (base::stopSearch) return;
    if (score == MateScore - d) {
      if (base::analyzeMode) {
        mateFoundInAnalysis = true;
      } else {
        if (base::postThinking) io::Print("--> Shortest mate found, stop searching\n");
        base::stopSearch = true;
        return;
      }
    }
  }
}

// How long the last two iterations took and when the last one ended, in
// milliseconds, for the per-move limit's prediction.
struct IterationTimes {
  double lastMs = 0.0;
  double previousMs = 0.0;
  double endMs = 0.0;
};

// The root's moves, and what the iterations hand on to each other.
struct Root {
  board::Move* list = nullptr;
  uint8_t count = 0;
  // What the last complete iteration found, given if a later one is cut off.
  board::Move completedMove{};
  int16_t completedScore = 0;
  IterationTimes times;
};

// After complete iteration d: whether the search ends here, for a lost score
// outside analysis, the soft deadline, input that ends it, or a next
// iteration that the growth of the last ones says cannot end in time.
bool StopAfterIteration(const MoveTimePlan& plan, int d, int iterationLimit, int16_t score,
                        IterationTimes& times) {
  iterationElapsed = WallClockSeconds() - searchStartSeconds;
  times.previousMs = times.lastMs;
  times.lastMs = iterationElapsed * 1000.0 - times.endMs;
  times.endMs = iterationElapsed * 1000.0;

  if (!base::analyzeMode && score <= -MateRange) {
    if (base::postThinking) io::Print("--> Best value loses, stop searching\n");
    base::stopSearch = true;
    return true;
  }
  if (WallClockMs() >= searchDeadline || InputEndsSearch()) base::stopSearch = true;
  if (plan.predict && !base::stopSearch && d < iterationLimit) {
    const bool nextFits = NextIterationFits((WallClockSeconds() - searchStartSeconds) * 1000.0, times.lastMs,
                                            times.previousMs, static_cast<double>(plan.hardMs));
    if (!nextFits) base::stopSearch = true;
  }
  return base::stopSearch;
}

// Depth 0: the quiescence search of the root alone, whose score and move
// are not given.
void SearchQuiescenceOnly() {
  eval::PrepareEvalTables();
  Quiesce(-InfiniteScore, InfiniteScore, rootLines[0], eval::TableInfo{});
  ClearSlot(rootLines[0]);
}

// The deepest iteration: the depth limit, held to the search's own limit
// (and to the fuzzing builds' shallow one).
int8_t IterationLimit(int8_t depthLimit) {
  int8_t limit = std::min(maxSearchDepth, depthLimit);
#ifdef VORDANE_FUZZ_LIMITS
  limit = std::min(limit, FuzzDepthLimit());
#endif
  return limit;
}

// Prepares the root: the root ply (clamped so that the lines keep room on
// the path), the table's sweep, the history, the evaluation tables and the
// ordered root list. Returns false when the root has no legal move.
bool PrepareRoot(Root& root) {
  if (board::ply > MaxStartPly) {
    io::Print("Warning: startPly too big!\n");
    startPly = MaxStartPly;
  } else {
    startPly = board::ply;
  }

  if (eval::transpo) {
    if (!eval::timeStamp) eval::SweepStaleEntries();
    if (settings::show_hash_stats != 0) PrintTableRemaining();
  }

  ClearHistory();
  eval::PrepareEvalTables();
  board::GenerateMoves(root.list, root.count);
  if (root.count == 0) return false;
  PrepareRootList(root.list, root.count);
  root.completedMove = root.list[0];
  return true;
}

// Iteration d: the clock may forbid it before it begins (never the first
// iteration of a plan that searches once); the hard deadline may cut it off,
// which gives the last complete iteration's score; a complete one is kept,
// adds its best move to the history, and then decides whether another
// follows. Returns whether the next iteration may begin.
bool RunIteration(Root& root, const MoveTimePlan& plan, int d, int iterationLimit, int16_t& score) {
  CountNode(NodeKind::Interior);  // the root, once per iteration
  const bool clockMayForbidIt = d > 1 || !plan.searchOnce;
  if (clockMayForbidIt && WallClockMs() >= searchDeadline) {
    base::stopSearch = true;
    if (d == 1) score = 0;
    return false;
  }

  SearchRootMoves(root.list, root.count, d, score);
  if (searchAborted) {
    // Cut off by the hard deadline: this iteration's scores and order are
    // unfinished, so the result is the last complete iteration's.
    base::stopSearch = true;
    score = root.completedScore;
    // Its nodes are in the counts, so its time goes into the rate too.
    iterationElapsed = WallClockSeconds() - searchStartSeconds;
    return false;
  }
  root.completedMove = root.list[0];
  root.completedScore = score;
  lastCompletedDepth = d;
  if (iterationReport != nullptr) iterationReport(d, score);
  if ((root.list[0].flags & board::Capture) == 0) AddHistory(board::sideToMove, root.list[0], d);
  return !StopAfterIteration(plan, d, iterationLimit, score, root.times);
}

// Releases the root's list and lines, settles the counters and keeps the
// result in the table, with the statistics the settings ask for. `d` is the
// iteration the search stopped in.
void FinishSearch(board::Move* list, bool aborted, int d, int16_t score, const board::Move& result) {
  board::ReleaseMoveList(list);
  for (PathMove*& slot : rootLines) ClearSlot(slot);

  const uint32_t totalNodes = counters.nodes;
  counters.nodes -= counters.creditedNodes;

  if (settings::show_hash_stats != 0) PrintNodeStatistics();
  if (eval::transpo) {
    // A search cut off before any iteration ended has no result to keep.
    if (!aborted || lastCompletedDepth > 0) eval::StoreTable(std::min(d - 1, 31), eval::BoundExact, score, result, totalNodes);
    PrintTableStatistics();
  }
  if (settings::show_hash_stats != 0) PrintMoveStatistics();
}

}  // namespace

// Iterative deepening over the sorted root list; see the header for the
// contract. Step map: begin (clock marks, counters, limits); the searches
// that give no move (depth 0, a full path, no legal move at the root);
// prepare the root; the iterations, until the depth limit or the time plan
// ends them; finish (the result, the counters, the table's entry). The soft
// deadline is looked at between iterations, the hard deadline cuts an
// iteration off, and under a per-move limit no iteration is begun that the
// growth of the last ones says cannot end in time. Every move list and line
// record taken during the search is released before it returns.
SearchEnd SearchBestMove(int8_t depthLimit, const MoveTimePlan& plan, board::Move& result, int16_t& score) {
  const int64_t startMs = WallClockMs();
  searchDeadline = startMs + plan.softMs;
  BeginSearch();

  if (depthLimit == 0) {
    SearchQuiescenceOnly();
    return GiveNoMove(result, SearchEnd::QuiescenceOnly);
  }
  if (board::PathFull()) {
    // No move of the root could be made: the game has used up the path.
    io::Print("Error (game too long): no room left to search a move\n");
    return GiveNoMove(result, SearchEnd::PathFull);
  }
  const int8_t iterationLimit = IterationLimit(depthLimit);
  Root root;
  if (!PrepareRoot(root)) {
    AnnounceNoRootMove();
    return GiveNoMove(result, SearchEnd::NoLegalMove);
  }

  hardDeadline = startMs + plan.hardMs;
  int d = 1;
  while (d <= iterationLimit && RunIteration(root, plan, d, iterationLimit, score)) ++d;

  result = searchAborted ? root.completedMove : root.list[0];
  const bool aborted = searchAborted;
  searchAborted = false;
  hardDeadline = NoDeadline;
  FinishSearch(root.list, aborted, d, score, result);
  return SearchEnd::Move;
}

}  // namespace search
