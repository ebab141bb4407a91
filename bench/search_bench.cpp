// Quiescence and fixed-depth searches on fixed middle-game positions.
#include <benchmark/benchmark.h>

#include <string>

#include "base/io.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "search/quiesce.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "shell/time_control.h"
#include "tools/fen.h"

namespace {

// Both benchmarks pick an entry by index through DenseRange(0, 3), whose ends are inclusive, so a
// position added here is measured only once both ranges grow.
const char* const kPositions[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7",
    "r2q1rk1/pp1nbppp/2p1pn2/3p1b2/2PP4/1QN1PN2/PP1B1PPP/R3KB1R w KQ - 4 9",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 9 12",
};

// Sets up one of the positions with fresh tables, quietly.
void Prepare(int index) {
  devtools::PrepareEngine(20261222, true);
  settings::RestoreBuiltInSettings();
  devtools::SetupFen(kPositions[index]);
  // Text printed through io while the tables are built is collected and dropped, which keeps it
  // out of the benchmark report on standard output.
  io::StartCapture();
  eval::PrepareEvalTables();
  eval::SumEvalTables();
  io::StopCapture();
  // These are process-wide variables that outlive a benchmark, so every call sets them again.
  base::postThinking = false;
  shell::moveTime = 100000000;
  base::moveNowRequested = false;
  base::analyzeMode = false;
  base::forceMode = false;
  search::startPly = 0;
}

void BM_Quiesce(benchmark::State& state) {
  Prepare(static_cast<int>(state.range(0)));
  uint64_t nodes = 0;
  for (auto _ : state) {
    // The counters restart each pass because nodes adds them up: at 100 nodes a pass, running
    // totals would add 100, then 200, where 100 each is right.
    search::counters = search::SearchCounters{};
    search::PathMove* line = nullptr;
    benchmark::DoNotOptimize(search::Quiesce(-16000, 16000, line, eval::TableInfo{}));
    search::ClearSlot(line);
    nodes += search::counters.nodes;
  }
  // kIsRate divides the sum over all passes by the measured time.
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Quiesce)->DenseRange(0, 3);

void BM_SearchDepth5(benchmark::State& state) {
  uint64_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Runs with the timer paused, so the setup does not lower the nodes/s figure.
    Prepare(static_cast<int>(state.range(0)));  // an empty table every time
    state.ResumeTiming();
    board::Move result;
    int16_t score = 0;
    io::StartCapture();
    // Must follow Prepare, which sets up the position and with it the side to move.
    base::engineColor = board::sideToMove;
    search::SearchBestMove(5, shell::PlanMoveTime(), result, score);
    io::StopCapture();
    nodes += search::counters.nodes;
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchDepth5)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
