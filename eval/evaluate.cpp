#include "eval/evaluate.h"

#include "board/movegen.h"
#include "board/position.h"
#include "board/score.h"
#include "eval/trans_table.h"

namespace eval {

namespace {

// The score from the running totals, for the side to move.
inline int16_t ComputedScore() {
  const int s = board::sideToMove & 1, o = 1 - s;
  return static_cast<int16_t>(static_cast<uint16_t>(board::positionScore[s] + board::material[s] -
                                                    board::positionScore[o] - board::material[o]));
}

}  // namespace

// Scores the current position for the side to move from the running
// material and positional totals. Checkmate scores by its distance from the
// root, stalemate is 0, and a side in check gets no stand-pat value (-16000)
// so that the quiescence search must look at its evasions. A known table
// entry of the position (probed here when the caller has not) bounds the
// result, or replaces it when exact. Afterwards the check information
// describes this position, as the capture generator expects.
EvaluationStart BeginEvaluation() {
  // The legal-move test comes before the probe: MakeMove has asked for this
  // position's table slot, and the test gives the fetch time to arrive. The
  // probe does not depend on the test (neither changes what the other
  // reads), and it is made whatever the test finds, so the table counters
  // are the same as when probing first. HasNoLegalMove computes the check
  // information first and stops at the first legal move it finds.
  EvaluationStart start;
  start.noLegalMove = board::HasNoLegalMove();
  start.computed = ComputedScore();
  return start;
}

EvaluationStart BeginEvaluationBeforeEvasions() {
  EvaluationStart start;
  start.noLegalMove = board::HasNoLegalMoveOutOfCheck();
  start.computed = ComputedScore();
  return start;
}

int16_t FinishEvaluation(const TableInfo& info, const EvaluationStart& start) {
  TableInfo known = info;
  if (known.depth == -2) {
    known.depth = -1;
    TableScore entry;
    if (transpo && ProbeTableScore(entry)) {
      known.depth = entry.depth;
      known.value = entry.value;
      known.bound = entry.bound;
      known.nodes = entry.nodes;
    }
  }

  if (start.noLegalMove) {
    if (board::checkCount != 0)
      return static_cast<int16_t>(static_cast<int>(board::ply) - static_cast<int>(board::startPly) -
                                  board::MateScore);
    return 0;
  }
  if (board::checkCount != 0) return -board::InfiniteScore;

  int16_t v = start.computed;

  // Any depth below 0 (not only -1) means there is no entry to apply.
  if (ttValue && known.depth >= 0) {
    if (Keepmethod == KeepBigAll) board::CreditNodes(known.nodes);
    switch (known.bound) {
      case BoundExact: v = known.value; break;
      case BoundUpper: if (known.value < v) v = known.value; break;
      case BoundLower: if (known.value > v) v = known.value; break;
      default: break;
    }
  }
  return v;
}

}  // namespace eval
