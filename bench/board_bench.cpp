// Speed of the board's hot paths on fixed middle-game positions: full move
// generation, capture generation, and a make/unmake of every legal move.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/io.h"
#include "board/attacks.h"
#include "board/captures.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "tools/fen.h"

namespace {

const char* const MiddleGames[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P2PN2/PB1NBPPP/2RQ1RK1 w - - 0 11",
    "r1bqr1k1/pp3pbp/2np1np1/2p1p3/2P1P3/2NP1NP1/PP3PBP/R1BQR1K1 w - - 0 10",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/2KR3R w - - 0 14",
};

void Prepare() {
  static bool prepared = false;
  if (prepared) return;
  devtools::PrepareEngine();
  io::StartCapture();
  eval::PrepareEvalTables();
  io::StopCapture();
  prepared = true;
}

void BM_GenerateMoves(benchmark::State& state) {
  Prepare();
  const char* fen = MiddleGames[state.range(0)];
  devtools::SetupFen(fen);
  for (auto _ : state) {
    board::Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    benchmark::DoNotOptimize(list);
    if (count > 0) board::ReleaseMoveList(list);
  }
}
BENCHMARK(BM_GenerateMoves)->DenseRange(0, 5);

void BM_GenerateCaptures(benchmark::State& state) {
  Prepare();
  devtools::SetupFen(MiddleGames[state.range(0)]);
  board::ComputeCheckInfo();
  for (auto _ : state) {
    board::Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateCaptures(list, count);
    benchmark::DoNotOptimize(list);
    if (count > 0) board::ReleaseMoveList(list);
  }
}
BENCHMARK(BM_GenerateCaptures)->DenseRange(0, 5);

// One make and unmake per legal move of the position; the rate is per pair.
// The path holds the last move made, so only the first pass of each move
// formats its text (the reuse rule), as when the search revisits a node.
void BM_MakeUnmake(benchmark::State& state) {
  Prepare();
  devtools::SetupFen(MiddleGames[state.range(0)]);
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      board::MakeMove(list[i]);
      board::UnmakeMove();
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  if (count > 0) board::ReleaseMoveList(list);
}
BENCHMARK(BM_MakeUnmake)->DenseRange(0, 5);

}  // namespace
