// vordane-bench: the engine's behaviour signature and a speed figure.
//
// Thirty fixed positions (openings, middle games, endgames, some with mates)
// are each searched to a fixed depth through the engine's own SearchBestMove,
// with fixed hash keys and a fresh transposition table per position, so the
// node total is the same on every machine and every build. A change that
// alters the total changed the engine's behaviour.
//
//   vordane-bench [--depth N] [--hash-bits B]
//
// prints one line per position, a total line, and last `bench NODES nps RATE`.
// The signature is that of the table of 2^16 slots; --hash-bits 19 gives the
// engine's default table (10 MB), where a probe waits on memory as in play.
// The times are those of the searches alone.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/trans_table.h"
#include "search/driver.h"
#include "shell/command_loop.h"
#include "shell/move_text.h"
#include "shell/time_control.h"
#include "tools/fen.h"

namespace {

constexpr int DefaultDepth = 5;
constexpr int DefaultTableBits = 16;

const char* const BenchPositions[] = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2",
    "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    // Middle games.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P2PN2/PB1NBPPP/2RQ1RK1 w - - 0 11",
    "3r1rk1/p4ppp/1pq1pn2/2b5/2P5/1P2PN2/PB3PPP/2RQ1RK1 w - - 0 18",
    "r1bqr1k1/pp3pbp/2np1np1/2p1p3/2P1P3/2NP1NP1/PP3PBP/R1BQR1K1 w - - 0 10",
    "2kr3r/ppp2ppp/2n1bq2/2b1p3/4P3/2NP1N2/PPP1BPPP/R2Q1RK1 w - - 0 10",
    "r4rk1/pp1n1ppp/2pbpq2/3p4/2PP4/2NBPQ2/PP3PPP/R4RK1 w - - 0 12",
    "4rrk1/pp1q1ppp/2nbpn2/3p4/3P4/2PBPN2/PP1N1PPP/R2Q1RK1 w - - 0 12",
    "r1bq1rk1/ppp1npbp/3p2p1/3Pp2n/2P1P3/2N1BP2/PP1QN1PP/R3KB1R w KQ - 0 10",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/2KR3R w - - 0 14",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/5k2/8/8/8/8/3R4/4K3 w - - 0 1",
    "8/pp3pkp/6p1/8/8/6P1/PP3PKP/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
    "8/8/1p6/1P1k4/3P4/3K4/8/8 w - - 0 1",
    "8/8/3k4/8/2B5/8/3K4/7N w - - 0 1",
    // Mates.
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1",
};

// Searches one position to `depth` with a fresh table of 2^tableBits slots;
// returns the net node count and the search's own time (the set-up, which
// clears the table, is not timed).
uint32_t SearchPosition(const char* fen, int depth, int tableBits, std::string& bestText, int& score,
                        double& seconds) {
  devtools::PrepareEngine(20261222, true, tableBits);
  std::string error;
  bool ok = devtools::SetupFen(fen, &error);
  // The search's own output (the recount's empty line, statistics) is not
  // part of the bench's report.
  io::StartCapture();
  if (ok) {
    base::engineColor = board::sideToMove;
    base::forceMode = false;
    base::postThinking = false;
    base::moveNowRequested = false;
    shell::moveTime = 33554432;  // no time limit: the depth alone decides
    eval::SetPieceValues();
    board::captureBias = 40;     // as when the engine is to play
    board::Move best;
    int16_t result = 0;
    const double start = search::WallClockSeconds();
    search::SearchBestMove(static_cast<int8_t>(depth), shell::PlanMoveTime(), best, result);
    seconds = search::WallClockSeconds() - start;
    score = result;
    char text[8] = "";
    if (best.from != 0) shell::formatMoveText(best, text);
    bestText = text;
  }
  io::StopCapture();
  if (!ok) {
    std::fprintf(stderr, "vordane-bench: bad position %s: %s\n", fen, error.c_str());
    std::exit(2);
  }
  return search::counters.nodes;
}

}  // namespace

int main(int argc, char** argv) {
  int depth = DefaultDepth;
  int tableBits = DefaultTableBits;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
      depth = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--hash-bits") == 0 && i + 1 < argc) {
      tableBits = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: vordane-bench [--depth N] [--hash-bits B]\n");
      return 2;
    }
  }
  if (depth < 1 || depth > 30) {
    std::fprintf(stderr, "vordane-bench: the depth must be 1 to 30\n");
    return 2;
  }
  if (tableBits < 8 || tableBits > 27) {
    std::fprintf(stderr, "vordane-bench: the table bits must be 8 to 27\n");
    return 2;
  }

  uint64_t totalNodes = 0;
  double totalSeconds = 0;
  int index = 0;
  for (const char* fen : BenchPositions) {
    ++index;
    std::string best;
    int score = 0;
    double seconds = 0;
    uint32_t nodes = SearchPosition(fen, depth, tableBits, best, score, seconds);
    totalNodes += nodes;
    totalSeconds += seconds;
    std::printf("%2d %-60s best %-7s score %6d nodes %10u time_ms %7.0f nps %9.0f\n", index, fen, best.c_str(), score,
                nodes, seconds * 1000, seconds > 0 ? nodes / seconds : 0.0);
    if (board::allocatedMoveLists != 0 || board::allocatedPathMoves != 0) {
      std::fprintf(stderr, "vordane-bench: allocation counters %d and %d after position %d\n", board::allocatedMoveLists,
                   board::allocatedPathMoves, index);
      return 1;
    }
  }
  eval::ReleaseTranspositionTable();
  double rate = totalSeconds > 0 ? totalNodes / totalSeconds : 0;
  std::printf("total nodes %llu time_ms %.0f nps %.0f\n", static_cast<unsigned long long>(totalNodes),
              totalSeconds * 1000, rate);
  std::printf("bench %llu nps %.0f\n", static_cast<unsigned long long>(totalNodes), rate);
  return 0;
}
