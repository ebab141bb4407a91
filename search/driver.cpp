// STUB: replaced by the real search driver.
#include "search/driver.h"
#include <sys/time.h>
namespace search {
int8_t maxSearchDepth = 80;
int64_t searchDeadline;
double searchStartSeconds;
double iterationElapsed;
bool mateFoundInAnalysis;
PathMove* rootLines[board::MoveCapacity];
int64_t WallClockMs() { timeval tv; gettimeofday(&tv, nullptr); return int64_t(tv.tv_sec) * 1000 + tv.tv_usec / 1000; }
double WallClockSeconds() { timeval tv; gettimeofday(&tv, nullptr); return tv.tv_sec + tv.tv_usec / 1e6; }
void SearchBestMove(int8_t, board::Move& result, int16_t&) { result.from = 0; result.to = 0; }
}  // namespace search
