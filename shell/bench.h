// The bench: thirty fixed positions (openings, middle games, endgames, some
// with mates) each searched to a fixed depth through the engine's own
// SearchBestMove, with fixed hash keys and a fresh transposition table per
// position, so that the node total is the same on every machine and every
// build. It is the engine's behaviour signature (`vordane-bench`) and the
// figure OpenBench reads (`vordane bench`).
#pragma once

#include <cstdint>
#include <string>

namespace shell {

constexpr int BenchDepth = 5;
constexpr int BenchTableBits = 16;  // the table of the signature: 2^16 slots

// The set-up steps of a new game without the settings file and without
// output: keys from `seed`, cleared board, move tables, piece letters, piece
// values, counters, and (when `withTable`) an empty transposition table of
// 2^tableBits slots. Leaves the start position set up.
void PrepareFixedEngine(long seed, bool withTable, int tableBits);

// Sets up a FEN position as the bench has always read it (board in the
// record's order, side to move, castling rights as given, en-passant
// square; the clocks checked but not kept). False, with the reason in
// `error`, for a malformed record; the board is then left cleared.
bool PlaceFenAsGiven(const std::string& fen, std::string* error);

struct BenchTotals {
  uint64_t nodes = 0;
  double seconds = 0;  // the searches' own time
  bool ok = true;      // false when a position was bad or a search leaked
};

// Searches every bench position to `depth` with tables of 2^tableBits
// slots, printing one line per position; returns the totals.
BenchTotals RunBench(int depth, int tableBits);

// `vordane bench`: RunBench at the signature's depth and table, then as the
// last line "NODES nodes NPS nps". Returns the exit status.
int RunBenchCommand();

}  // namespace shell
