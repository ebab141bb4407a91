// The static evaluation at the leaves of the search.
#pragma once

#include <cstdint>

#include "eval/trans_table.h"

namespace eval {

// What the caller knows of the transposition table for this position.
// depth -2: nobody probed yet (Evaluate probes itself); -1: probed, no usable
// entry; 0..31: an entry of that depth with the value, bound kind and node
// count that follow.
struct TableInfo {
  int8_t depth = -2;
  int16_t value = 0;
  Bound bound = BoundEmpty;
  uint32_t nodes = 0;
};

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

// The rest: the table's entry (probed here when info.depth is -2) bounds the
// computed score. Between the two parts the caller may do any work that
// neither reads nor changes the table, the counters the probe adds to or
// the position, so that the slot's fetch has longer to arrive.
int16_t FinishEvaluation(const TableInfo& info, const EvaluationStart& start);

// Score of the current position for the side to move: both parts at once.
// Leaves the check information current for the position.
inline int16_t Evaluate(const TableInfo& info) { return FinishEvaluation(info, BeginEvaluation()); }

}  // namespace eval
