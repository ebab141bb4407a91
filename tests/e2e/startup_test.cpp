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
  EXPECT_EQ(e2e::RunEngine("", &status, {"-x", "-help", "-hash-4"}), std::string(Banner) + Counters);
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

// --help and --version print one text each, read no input and end with
// status 0; a look-alike, or either word where a hash switch skips it, leaves
// the engine as it was.
TEST(StartupE2e, HelpAndVersionAnswerAndEnd) {
  const std::string version = "Vordane chess engine v1.27wb vd1\n";
  struct Case {
    std::vector<std::string> args;
    const char* starts;  // what the output begins with
  };
  const Case cases[] = {
      {{"--help"}, "usage: vordane "},
      {{"--version"}, version.c_str()},
      {{"-setboard", "--help"}, "usage: vordane "},
      {{"--version", "--help"}, version.c_str()},
      {{"-hash-3", "--help"}, Banner},
      {{"-hash-3", "--help", "--version"}, version.c_str()},
      {{"--HELP"}, Banner},
      {{"-help"}, Banner},
      {{"--help=1"}, Banner},
      {{"-version"}, Banner},
  };
  for (const Case& c : cases) {
    // Input stays open: an engine that waited for a command would time out.
    e2e::EngineProcess engine(c.args);
    bool informs = std::string(c.starts) != Banner;
    if (!informs) engine.Send("quit");
    EXPECT_EQ(engine.ExitStatus(5000), 0) << ::testing::PrintToString(c.args);
    std::string out = engine.ReadToExit(2000);
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << ::testing::PrintToString(c.args) << "\n" << out;
    if (informs) {
      EXPECT_EQ(out.find("Vordane chess engine v1.27wb vd1\n---"), std::string::npos) << out;
    }
  }
}

TEST(StartupE2e, HelpNamesTheSwitchesAndTheManual) {
  int status = -1;
  std::string help = e2e::RunEngine("", &status, {"--help"});
  EXPECT_EQ(status, 0);
  for (const char* word : {"-setboard", "-uci", "bench", "-hash-N", "3, 6, 12, 22, 32,\n", "--help", "--version",
                           "st 5", "man 6 vordane\n"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word << "\n" << help;
  }
  std::string version = e2e::RunEngine("", &status, {"--version"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version, "Vordane chess engine v1.27wb vd1\n");
}

}  // namespace
