// Speed of the static evaluation on fixed middle-game positions: the caller
// has already probed (the usual case inside the search) and the probe is made
// by Evaluate itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/io.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "tools/fen.h"

namespace {

const char* const MiddleGames[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN5/PPP2PPP/R2Q1RK1 w - - 0 11",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "r1b2rk1/2q1bppp/p2p1n2/npp1p3/3PP3/2P2N1P/PPBN1PP1/R1BQR1K1 w - - 0 12",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    // The side to move in check: the evaluation stops at "no stand-pat".
    "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/8/PPP1PPPP/RNBQKBNR w KQkq - 1 3",
};
constexpr int PositionCount = sizeof MiddleGames / sizeof MiddleGames[0];

void SetUpPosition(int index) {
  static bool prepared = false;
  if (!prepared) {
    devtools::PrepareEngine(devtools::FixedKeySeed, true);
    prepared = true;
  }
  if (!devtools::SetupFen(MiddleGames[index])) {
    std::fprintf(stderr, "bad bench position %d\n", index);
    std::exit(1);
  }
  io::StartCapture();
  eval::PrepareEvalTables();
  io::StopCapture();
}

void BM_EvaluateProbed(benchmark::State& state) {
  SetUpPosition(static_cast<int>(state.range(0)));
  eval::TableProbe info;
  info.depth = -1;
  for (auto _ : state) benchmark::DoNotOptimize(eval::Evaluate(info));
}
BENCHMARK(BM_EvaluateProbed)->DenseRange(0, PositionCount - 1);

void BM_EvaluateWithOwnProbe(benchmark::State& state) {
  SetUpPosition(static_cast<int>(state.range(0)));
  eval::TableProbe info;  // depth -2: Evaluate probes the (empty) table
  for (auto _ : state) benchmark::DoNotOptimize(eval::Evaluate(info));
}
BENCHMARK(BM_EvaluateWithOwnProbe)->DenseRange(0, PositionCount - 1);

}  // namespace
