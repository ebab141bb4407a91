#include "shell/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "board/move_tables.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/move_text.h"
#include "shell/setboard.h"
#include "shell/position_check.h"
#include "shell/settings.h"
#include "shell/time_control.h"
#include "shell/uci.h"
#include "shell/bench.h"

namespace shell {

const char* const VersionText = "1.27wb vd1";

CommandLineState commandLine;

namespace {

struct SizeBits {
  int megabytes;
  int bits;
};

// The table sizes of the command-line switches and of the settings file's
// use_hashsize. 32 MB gives 19 bits, one less than 22 MB: that is how the
// table has always been laid out, and the interface-facing memory command has
// its own table.
const SizeBits switchTable[] = {{3, 16}, {6, 17}, {12, 18}, {22, 20}, {32, 19}, {82, 22}, {164, 23}};

// The interrupt signal is harmless: the handler only puts itself back, for
// systems that reset a handler once it has run.
void IgnoreInterrupt(int) { std::signal(SIGINT, IgnoreInterrupt); }

}  // namespace

// Returns the bits of `megabytes` in the switch table, or -1 when the size is
// not one of the seven.
int HashSizeBits(int megabytes) {
  for (const SizeBits& entry : switchTable) {
    if (entry.megabytes == megabytes) return entry.bits;
  }
  return -1;
}

// Returns the bits of a whole, case-sensitive switch "-hash-<size>" for the
// seven listed sizes, or -1 for any other argument (null included).
int HashSwitchBits(const char* argument) {
  if (argument == nullptr) return -1;
  char name[16];
  for (const SizeBits& entry : switchTable) {
    std::snprintf(name, sizeof name, "-hash-%d", entry.megabytes);
    if (std::strcmp(argument, name) == 0) return entry.bits;
  }
  return -1;
}

// Scans argv[1] .. argv[argc - 1]. A recognised switch sets the requested
// table width and stops the memory command from changing it; the argument
// after a recognised switch is skipped unexamined. Anything else is ignored.
void ReadHashSwitches(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    int bits = HashSwitchBits(argv[i]);
    if (bits < 0) continue;
    requestedTtBits = bits;
    acceptMemoryCommand = false;
    ++i;  // the argument after a switch is never examined
  }
}

// Whether the arguments hold "-setboard" (anywhere, whatever the hash switches
// skip): the engine then offers and takes setboard.
bool SetboardSwitchGiven(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-setboard") == 0) return true;
  }
  return false;
}

bool UciSwitchGiven(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-uci") == 0) return true;
  }
  return false;
}

// Prints the banner, the usage notice and the first prompt.
void PrintBanner() {
  io::Printf("\nVordane chess engine v%s\n", VersionText);
  io::Print("------------------------------\n");
  io::Print("Vordane 1.27wb, released 22 December 2026\n");
  io::Print("xboard/WinBoard protocol support, build of 22 December 2026\n");
  io::Print("\n--------\n");
  io::Print("\nThis version of Vordane is Winboard only!.\n");
  io::Print("\nIt must be loaded into a Winboard compatible\n");
  io::Print("\nchess gui interface.\n\n");
  io::Print("Type 'quit' to terminate\n\n");
  io::Print("\n> ");
}

// Sets up a new game: the settings file first (it chooses the table size and
// the piece values), then the table, fresh keys checked for uniqueness, the
// board and its move tables, the piece letters and values, the counters, the
// start position, move packing and the scaling of the square tables, and last
// the per-game values of the command loop.
void initialise() {
  settings::readSettings("vordane.ini");
  eval::InitTranspositionTable();
  eval::InitHashKeys();
  eval::VerifyHashKeys();
  board::ClearBoard();
  search::ClearHistory();
  board::BuildMoveTables();
  fillPieceLetters();
  eval::SetPieceValues();
  board::ResetAllocationCounters();
  board::SetupInitialPosition();
  eval::BuildMovePacking();
  eval::ScaleEngineTables();
  SetPositionRefused(false);

  forceMode = false;
  searchDepth = 80;
  moveCounter = 0;
  moveTime = 0;
  ResetTimeControl();
}

// Prints the numbers of move lists and path moves still allocated.
void printAllocationCounters() {
  io::Printf("Allocated move lists: %d\n", static_cast<int>(board::allocatedMoveLists));
  io::Printf("Allocated path moves: %d\n", static_cast<int>(board::allocatedPathMoves));
}

// The process: engine plays Black, unbuffered streams, a harmless interrupt,
// the hash switches, the banner, then the command loop. Its return prints the
// allocation counters; the status is always 0.
int RunEngine(int argc, char** argv) {
  engineColor = board::Black;

  // Buffers removed first, output before input, then both made unbuffered.
  std::setbuf(stdout, nullptr);
  std::setbuf(stdin, nullptr);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);

  std::signal(SIGINT, IgnoreInterrupt);

  // "vordane bench": the bench positions, then the node count and rate.
  if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return RunBenchCommand();

  ReadHashSwitches(argc, argv);
  setboardEnabled = SetboardSwitchGiven(argc, argv);
  if (UciSwitchGiven(argc, argv)) {
    runUciLoop(nullptr);
  } else {
    PrintBanner();
    runCommandLoop();
  }
  printAllocationCounters();
  return 0;
}

}  // namespace shell
