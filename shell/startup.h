// Process start: streams, the interrupt handler, the hash-size switches, the
// banner; and the initialisation sequence run for every new game.
#pragma once

#include <cstdint>

#include "shell/flags.h"

namespace shell {

extern const char* const VersionText;    // "1.27wb" and the build tag

// What the command line asks for, in one object with its defaults;
// `commandLine = {}` is a process started without switches. (The table width
// it asks for is requestedTtBits in base/engine_flags.h, which the table
// reads.)
struct CommandLineState {
  // Whether the protocol's memory command may change the table width the
  // next initialisation uses.
  bool acceptMemoryCommand = true;
  // Whether the engine offers and takes setboard: off unless the command
  // line asks for it with -setboard.
  bool setboardEnabled = false;
};
extern CommandLineState commandLine;

inline constexpr auto& acceptMemoryCommand = commandLine.acceptMemoryCommand;
inline constexpr auto& setboardEnabled = commandLine.setboardEnabled;

// Bits for a command-line switch such as "-hash-32", or -1 when the argument
// is not one of the seven switches.
int HashSwitchBits(const char* argument);

// Bits for a size in megabytes from the switch table (3, 6, 12, 22, 32, 82,
// 164), or -1 for any other size.
int HashSizeBits(int megabytes);

// Scans the arguments from the second on (a recognised switch also skips the
// argument after it).
void ReadHashSwitches(int argc, char** argv);

// Whether the arguments from the second on hold the switch "-setboard".
bool SetboardSwitchGiven(int argc, char** argv);

// Whether the arguments from the second on hold the switch "-uci": the
// process speaks UCI from the start, without the banner.
bool UciSwitchGiven(int argc, char** argv);

void PrintBanner();

// The initialisation sequence: settings, table, keys, board, move tables,
// piece letters and values, counters, start position, move packing and
// scaling, per-game values.
void initialise();

void printAllocationCounters();

// Start-up steps 1 to 6; returns the exit status.
int RunEngine(int argc, char** argv);

}  // namespace shell
