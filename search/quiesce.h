// The capture search that settles a position at depth 0.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/records.h"

namespace search {

// Fail-soft capture search of the current position. `line` is the node's line
// slot; on return it holds the line Quiesce chose (empty where a side stands
// pat). At the end of the game path it stands pat.
int16_t Quiesce(int16_t alpha, int16_t beta, PathMove*& line, const eval::TableInfo& info);

// The same search for a caller that has begun the position's evaluation
// itself (eval::BeginEvaluation, with nothing changed since) and has asked
// for the refutation's slot; childBase is the position's
// ChildSignatureBase.
int16_t QuiesceStarted(int16_t alpha, int16_t beta, PathMove*& line, const eval::TableInfo& info,
                       const eval::EvaluationStart& start, uint32_t childBase);

}  // namespace search
