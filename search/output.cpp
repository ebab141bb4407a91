// STUB: replaced by the real search output.
#include "search/output.h"
namespace search {
void PrintLine(const PathMove*) {}
void PrintThinkingLine(int, int) {}
void PrintTableRemaining() {}
void PrintNodeStatistics() {}
void PrintTableStatistics() {}
void PrintMoveStatistics() {}
}  // namespace search
