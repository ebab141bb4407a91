// vordane-bench: the engine's behaviour signature and a speed figure.
//
// The bench positions (shell/bench.h) are each searched to a fixed depth
// through the engine's own SearchBestMove, with fixed hash keys and a fresh
// transposition table per position, so the node total is the same on every
// machine and every build. A change that alters the total changed the
// engine's behaviour.
//
//   vordane-bench [--depth N] [--hash-bits B]
//
// prints one line per position, a total line, and last `bench NODES nps RATE`.
// The signature is that of the table of 2^16 slots; --hash-bits 19 gives the
// engine's default table (10 MB), where a probe waits on memory as in play.
// The times are those of the searches alone. `vordane bench` runs the same
// bench at the signature's depth and table.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/bench.h"

int main(int argc, char** argv) {
  int depth = shell::BenchDepth;
  int tableBits = shell::BenchTableBits;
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

  const shell::BenchTotals totals = shell::RunBench(depth, tableBits);
  if (!totals.ok) return 1;
  const double rate = totals.seconds > 0 ? totals.nodes / totals.seconds : 0;
  std::printf("total nodes %llu time_ms %.0f nps %.0f\n", static_cast<unsigned long long>(totals.nodes),
              totals.seconds * 1000, rate);
  std::printf("bench %llu nps %.0f\n", static_cast<unsigned long long>(totals.nodes), rate);
  return 0;
}
