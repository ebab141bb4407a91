// The static evaluation at the leaves of the search.
#pragma once

#include <cstdint>

#include "eval/trans_table.h"

namespace eval {

// The evaluation's first part, which does not read the table: whether the
// side to move has a legal move, and the score from the running totals.
// Leaves the check information current for the position.
struct EvaluationStart {
  bool noLegalMove = false;
  int16_t computed = 0;
};
EvaluationStart BeginEvaluation();

// The same for a caller that generates the evasions of a position in check
// next: in check, noLegalMove is left false without looking for a move, and
// the caller sets it from the evasions' count before FinishEvaluation.
EvaluationStart BeginEvaluationBeforeEvasions();

// The rest: the table's entry (probed here when nobody has, depth
// TableProbe::NotProbed) bounds the computed score. Between the two parts the caller may do any work that
// neither reads nor changes the table, the counters the probe adds to or
// the position, so that the slot's fetch has longer to arrive.
int16_t FinishEvaluation(const TableProbe& known, const EvaluationStart& start);

// Score of the current position for the side to move: both parts at once.
// Leaves the check information current for the position.
inline int16_t Evaluate(const TableProbe& known) { return FinishEvaluation(known, BeginEvaluation()); }

}  // namespace eval
