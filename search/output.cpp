#include "search/output.h"

#include "base/engine_flags.h"
#include "base/io.h"
#include "base/settings_values.h"
#include "eval/trans_table.h"
#include "search/driver.h"

namespace search {

namespace {

// The depth column shows iterations 1 to 31; anything else shows 0.
int DepthColumn(int depth) { return depth >= 1 && depth <= 31 ? depth : 0; }

// The nodes searched so far: under BigAll the table's credited subtrees are
// taken off, as the statistics line takes them off, so that a thinking line
// and the statistics count the same work.
unsigned long SearchedNodes() {
  return static_cast<unsigned long>(counters.nodes - counters.creditedNodes);
}

// Centiseconds since the search started, truncated toward zero.
int ElapsedCentiseconds() {
  const double t = WallClockSeconds() - searchStartSeconds;
  return static_cast<int>(t * 100.0);
}

}  // namespace

// Prints the records' texts eight columns wide, six to a row; later rows are
// indented by 21 columns so that they line up under the first move. The last
// row is filled up to six columns with blanks. An empty line prints nothing.
void PrintLine(const PathMove* record) {
  int printed = 0;
  for (; record != nullptr; record = record->next) {
    if (printed > 0 && printed % 6 == 0) io::Print("\n                     ");
    io::Printf("%-8s", record->text);
    ++printed;
  }
  for (int k = (6 - printed % 6) % 6; k > 0; --k) io::Print("        ");
}

// One thinking line: depth, score, centiseconds, nodes searched (credits
// taken off) and the best root
// move's line, then the mate note of an analysed edited position. In ICS mode
// a whisper copy follows, each field with its own prefix and its own reading
// of the clock, and never with the mate note.
void PrintThinkingLine(int depth, int score) {
  if (!base::postThinking) return;
  io::Printf("%2d ", DepthColumn(depth));
  io::Printf("%d ", score);
  io::Printf("%d ", ElapsedCentiseconds());
  io::Printf("%lu ", SearchedNodes());
  PrintLine(rootLines[0]);
  if (base::positionEdited && mateFoundInAnalysis) io::Printf(" (%s)", "--> Shortest mate found!");
  io::Print("\n");
  if (base::icsMode && depth > 0) {
    const int centiseconds = ElapsedCentiseconds();
    io::Printf("tellics whisper kibitz %2d ", DepthColumn(depth));
    io::Printf("tellics whisper kibitz %d ", score);
    io::Printf("tellics whisper kibitz %d ", centiseconds);
    io::Printf("tellics whisper kibitz %lu ", SearchedNodes());
    PrintLine(rootLines[0]);
    io::Print("\n");
  }
}

// The filled-slot count before the search starts.
void PrintTableRemaining() {
  io::Printf("[%lu positions remaining in transposition table]\n",
             static_cast<unsigned long>(eval::CountFilled()));
}

// The node counts and the rate over the time of the iterations that ran;
// the rate is 0 when nothing was counted or no time was recorded.
void PrintNodeStatistics() {
  unsigned long rate = 0;
  if (counters.nodes != 0 && iterationElapsed > 0.0) {
    rate = static_cast<unsigned long>(counters.nodes / iterationElapsed);
  }
  io::Printf("%lu nodes (int:%lu, leaf:%lu, quies:%lu), %lu n/s\n", static_cast<unsigned long>(counters.nodes),
             static_cast<unsigned long>(counters.interiorNodes), static_cast<unsigned long>(counters.leafNodes),
             static_cast<unsigned long>(counters.quiesNodes), rate);
}

// The table lines (show_hash_stats) and, whatever that setting says, the
// count of implausible table moves met. The driver calls it only with the
// table on. A search without reads shows a hit rate of 0 rather than a
// division by zero.
void PrintTableStatistics() {
  if (settings::show_hash_stats != 0) {
    const uint32_t filled = eval::CountFilled();
    const double hitRate = counters.ttReads != 0 ? 100.0 * counters.ttHits / counters.ttReads : 0.0;
    io::Printf("%lu filled (%5.2f%%), %lu reads, %lu hits (%5.2f%%) %lu writes\n", static_cast<unsigned long>(filled),
               eval::FillPercentage(), static_cast<unsigned long>(counters.ttReads),
               static_cast<unsigned long>(counters.ttHits), hitRate, static_cast<unsigned long>(counters.ttWrites));
    io::Printf("%lu collisions, %lu expected\n", static_cast<unsigned long>(counters.ttCollisions),
               static_cast<unsigned long>(eval::ExpectedCollisions(filled + counters.ttCollisions)));
  }
  if (counters.illegalTableMoves != 0) {
    io::Printf("Error (illegal moves): %d\n", static_cast<int>(counters.illegalTableMoves));
  }
}

// The generator totals of the search, last line of the block.
void PrintMoveStatistics() {
  const double perCall =
      board::generationCalls != 0 ? static_cast<double>(board::generatedMoveTotal) / board::generationCalls : 0.0;
  io::Printf("%lu moves in %lu times (%5.2f)\n", static_cast<unsigned long>(board::generatedMoveTotal),
             static_cast<unsigned long>(board::generationCalls), perCall);
}

}  // namespace search
