/*
 * Scans the command line for a request for information and supplies the two texts that answer it.
 * The scan only reports which request it met; printing is left to the caller. Both texts go
 * through the print calls that io::HoldBackText silences, so they show only while text is not held
 * back.
 */
#include "shell/usage.h"

#include <cstring>

#include "base/io.h"
#include "shell/startup.h"

namespace shell {

InfoRequest FindInfoRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (HashSwitchBits(argv[i]) >= 0) {
      // With the loop's own increment this moves two places on: `-hash-22 --help --version` gives
      // Version, because --help is passed over.
      ++i;  // the argument after a switch is never examined
      continue;
    }
    // Only an exact match counts, and the earlier argument wins; anything else is passed over
    // without complaint.
    if (std::strcmp(argv[i], "--help") == 0) return InfoRequest::Help;
    if (std::strcmp(argv[i], "--version") == 0) return InfoRequest::Version;
  }
  return InfoRequest::None;
}

void PrintUsage() {
  // The adjacent literals join into one string, so each line of the text needs its own \n.
  io::Print(
      "usage: vordane [-setboard] [-uci] [-hash-N]\n"
      "       vordane bench\n"
      "A chess engine for the xboard/WinBoard and UCI protocols: a chess\n"
      "interface such as xboard starts it and talks to it on standard input and\n"
      "output.\n"
      "\n"
      "  -setboard   offer and take the protocol's setboard command\n"
      "  -uci        speak UCI from the start, without the banner (a first\n"
      "              command uci does the same)\n"
      "  -hash-N     the transposition table's size, N one of 3, 6, 12, 22, 32,\n"
      "              82 or 164 (the manual gives the sizes); the interface's\n"
      "              memory command is then ignored\n"
      "  bench       search the bench positions and print NODES nodes NPS nps\n"
      "  --help      print this text and exit\n"
      "  --version   print the version and exit\n"
      "\n"
      "On a terminal, type xboard, new, st 5 (seconds per move), then a move\n"
      "such as e2e4; quit leaves. The manual: man 6 vordane\n");
}

void PrintVersion() { io::Printf("Vordane chess engine v%s\n", VersionText); }

}  // namespace shell
