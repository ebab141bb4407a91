// STUB: replaced by the real static evaluation.
#include "eval/evaluate.h"
namespace eval {
int16_t Evaluate(const TableInfo&) { return 0; }
}  // namespace eval
