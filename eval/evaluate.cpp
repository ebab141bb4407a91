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

int16_t FinishEvaluation(const TableProbe& known, const EvaluationStart& start) {
  TableProbe probed;
  const TableProbe* entry = &known;
  if (known.depth == TableProbe::NotProbed) {
    probed.depth = TableProbe::NoEntry;
    if (tableSwitches.probeAndStore) ProbeTableScore(probed);
    entry = &probed;
  }

  if (start.noLegalMove) {
    if (board::checkCount != 0)
      return static_cast<int16_t>(static_cast<int>(board::ply) - static_cast<int>(board::startPly) -
                                  board::MateScore);
    return 0;
  }
  if (board::checkCount != 0) return -board::InfiniteScore;

  int16_t v = start.computed;

  // Only an entry found (of depth 0 or more) bounds the score.
  if (tableSwitches.useStoredValue && entry->Found()) {
    if (Keepmethod == KeepBigAll) board::CreditNodes(entry->nodes);
    switch (entry->bound) {
      case BoundExact: v = entry->value; break;
      case BoundUpper: if (entry->value < v) v = entry->value; break;
      case BoundLower: if (entry->value > v) v = entry->value; break;
      default: break;
    }
  }
  return v;
}

}  // namespace eval
