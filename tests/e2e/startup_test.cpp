// The real binary at start and end: banner, hash switches, end of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

const char* const Banner =
    "\nVordane chess engine v1.27wb vd1\n"
    "------------------------------\n"
    "Vordane 1.27wb, released 22 December 2026\n"
    "xboard/WinBoard protocol support, build of 22 December 2026\n"
    "\n--------\n"
    "\nThis version of Vordane is Winboard only!.\n"
    "\nIt must be loaded into a Winboard compatible\n"
    "\nchess gui interface.\n\n"
    "Type 'quit' to terminate\n\n"
    "\n> ";

const char* const Counters = "Allocated move lists: 0\nAllocated path moves: 0\n";

TEST(StartupE2e, BannerThenCountersAtEndOfInput) {
  int status = -1;
  EXPECT_EQ(e2e::RunEngine("", &status), std::string(Banner) + Counters);
  EXPECT_EQ(status, 0);
  // Unrecognised arguments change nothing.
  EXPECT_EQ(e2e::RunEngine("", &status, {"-x", "--help", "-hash-4"}), std::string(Banner) + Counters);
  EXPECT_EQ(status, 0);
}

// The switch chooses the width the table reports at the next new; the
// argument after a switch is skipped, and a switch stops the memory command.
TEST(StartupE2e, HashSwitchesReachTheTable) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    int bits;
  };
  const Case cases[] = {
      {{}, "new\n", 19},
      {{"-hash-3"}, "new\n", 16},
      {{"-hash-3", "-hash-164"}, "new\n", 16},
      {{"-hash-3", "word", "-hash-164"}, "new\n", 23},
      {{"-HASH-3"}, "new\n", 19},
      {{"-hash-82"}, "memory 4\nnew\n", 22},
      {{"-hash-22"}, "new\n", 20},
  };
  for (const Case& c : cases) {
    int status = -1;
    std::string out = e2e::RunEngine(c.input, &status, c.args);
    EXPECT_NE(out.find("Choosing default nrTtBits " + std::to_string(c.bits) + "\n"), std::string::npos)
        << ::testing::PrintToString(c.args) << "\n" << out;
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
