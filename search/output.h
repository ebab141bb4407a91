// Everything the search prints: thinking lines, their chess-server copies,
// and the statistics block.
#pragma once

#include <cstdint>

#include "search/records.h"

namespace search {

// Prints a line of records, six to a row, filling the last row to six columns.
void PrintLine(const PathMove* record);

// One thinking line for the best root move (rootLines slot 0), followed by its
// whisper copy in ICS mode. Only when postThinking is on.
void PrintThinkingLine(int depth, int score);

// "[%lu positions remaining in transposition table]" at the start of a search.
void PrintTableRemaining();

// The end-of-search lines, split where the driver stores the root result.
void PrintNodeStatistics();   // nodes line (show_hash_stats)
void PrintTableStatistics();  // table lines and the illegal-moves error
void PrintMoveStatistics();   // generation line (show_hash_stats)

}  // namespace search
