// Start-up: the hash-size switches and their skip rule, the banner, the
// allocation counters and the initialisation sequence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/position.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/time_control.h"

namespace {

// A command line as main receives it: the program name, the arguments and
// the closing null pointer, kept alive as long as the object.
class CommandLine {
 public:
  explicit CommandLine(const std::vector<std::string>& args) : storage_{"vordane"} {
    storage_.insert(storage_.end(), args.begin(), args.end());
    for (std::string& s : storage_) argv_.push_back(&s[0]);
    argv_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(storage_.size()); }
  char** argv() { return argv_.data(); }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> argv_;
};

TEST(HashSwitches, TheSevenSwitchesAndNothingElse) {
  struct Case {
    const char* argument;
    int bits;
  };
  const Case cases[] = {
      {"-hash-3", 16},  {"-hash-6", 17},   {"-hash-12", 18},  {"-hash-22", 20},
      {"-hash-32", 19}, {"-hash-82", 22},  {"-hash-164", 23}, {"-HASH-3", -1},
      {"-hash-4", -1},  {"hash-3", -1},    {"-hash-3 ", -1},  {"-hash-32x", -1},
      {"-hash-", -1},   {"", -1},          {"-hash-03", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::HashSwitchBits(c.argument), c.bits) << c.argument;
  EXPECT_EQ(shell::HashSwitchBits(nullptr), -1);
}

TEST(HashSwitches, SizeTable) {
  const int sizes[] = {3, 6, 12, 22, 32, 82, 164};
  const int bits[] = {16, 17, 18, 20, 19, 22, 23};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(shell::HashSizeBits(sizes[i]), bits[i]);
  for (int other : {0, 4, 16, 33, 165, -3, INT_MAX}) EXPECT_EQ(shell::HashSizeBits(other), -1) << other;
}

// The argument after a recognised switch is skipped unexamined; the later
// examined switch wins; unrecognised words leave the memory command allowed.
TEST(HashSwitches, ScanAndSkipRule) {
  struct Case {
    std::vector<std::string> args;  // after the program name
    int bits;
    bool accept;
  };
  const Case cases[] = {
      {{}, 0, true},
      {{"-hash-3", "-hash-164"}, 16, false},
      {{"-hash-3", "word", "-hash-164"}, 23, false},
      {{"-HASH-3", "-hash-4"}, 0, true},
      {{"word", "-hash-82"}, 22, false},
      {{"-hash-12"}, 18, false},
  };
  for (const Case& c : cases) {
    shell::commandLine = {};
    shell::engineFlags = {};
    CommandLine line(c.args);
    shell::ReadHashSwitches(line.argc(), line.argv());
    EXPECT_EQ(shell::requestedTtBits, c.bits) << ::testing::PrintToString(c.args);
    EXPECT_EQ(shell::acceptMemoryCommand, c.accept) << ::testing::PrintToString(c.args);
  }
  shell::commandLine = {};
  shell::engineFlags = {};
}

// -setboard counts wherever it stands, also right after a hash switch, and
// is no hash switch itself.
TEST(SetboardSwitch, AnywhereAmongTheArguments) {
  struct Case {
    std::vector<std::string> args;
    bool setboard;
    int bits;
  };
  const Case cases[] = {
      {{}, false, 0},
      {{"-setboard"}, true, 0},
      {{"-hash-3", "-setboard"}, true, 16},
      {{"-setboard", "-hash-164"}, true, 23},
      {{"-SETBOARD", "setboard", "-setboard=1"}, false, 0},
  };
  for (const Case& c : cases) {
    shell::commandLine = {};
    shell::engineFlags = {};
    CommandLine line(c.args);
    EXPECT_EQ(shell::SetboardSwitchGiven(line.argc(), line.argv()), c.setboard) << ::testing::PrintToString(c.args);
    shell::ReadHashSwitches(line.argc(), line.argv());
    EXPECT_EQ(shell::requestedTtBits, c.bits) << ::testing::PrintToString(c.args);
  }
  shell::commandLine = {};
  shell::engineFlags = {};
}

TEST(Banner, FixedLinesAndPrompt) {
  io::StartCapture();
  shell::PrintBanner();
  const std::string out = io::StopCapture();
  const std::string head = std::string("\nVordane chess engine v") + shell::VersionText +
                           "\n------------------------------\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(std::string(shell::VersionText).substr(0, 7), "1.27wb ");
  const std::string tail =
      "\n--------\n\nThis version of Vordane is Winboard only!.\n"
      "\nIt must be loaded into a Winboard compatible\n\nchess gui interface.\n\n"
      "Type 'quit' to terminate\n\n\n> ";
  ASSERT_GE(out.size(), head.size() + tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  // Exactly two credit lines between the rule and the usage notice.
  const std::string credits = out.substr(head.size(), out.size() - head.size() - tail.size());
  int lines = 0;
  for (char c : credits) lines += c == '\n';
  EXPECT_EQ(lines, 2) << credits;
}

TEST(AllocationCounters, BothLines) {
  board::allocatedMoveLists = 3;
  board::allocatedPathMoves = 0;
  io::StartCapture();
  shell::printAllocationCounters();
  EXPECT_EQ(io::StopCapture(), "Allocated move lists: 3\nAllocated path moves: 0\n");
  board::allocatedMoveLists = 0;
}

// Runs the test body in an empty temporary working directory, so that the
// initialisation reads the test's own vordane.ini (or none).
class InitialiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    std::string pattern = ::testing::TempDir() + "vordane_init_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    settings::RestoreBuiltInSettings();
    shell::requestedTtBits = 16;  // a small table keeps the test quick
  }
  void TearDown() override {
    std::remove((dir_ + "/vordane.ini").c_str());
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    rmdir(dir_.c_str());
    settings::RestoreBuiltInSettings();
    shell::commandLine = {};
    shell::engineFlags = {};
  }
  std::string previous_, dir_;
};

TEST_F(InitialiseTest, SettingsFirstThenTablesAndPerGameValues) {
  shell::forceMode = true;
  shell::searchDepth = 5;
  shell::moveCounter = 9;
  shell::moveTime = 1234;
  shell::timeControl.perMoveLimit = true;  // a new game ends the per-move limit
  shell::timeControl.clockReported = true;
  board::allocatedMoveLists = 4;
  io::StartCapture();
  shell::initialise();
  const std::string out = io::StopCapture();
  const std::string noFile = "\nNo vordane.ini file found - setting internal default values.\n\n";
  EXPECT_EQ(out.substr(0, noFile.size()), noFile);
  EXPECT_NE(out.find("Choosing default nrTtBits 16\n"), std::string::npos) << out;
  EXPECT_FALSE(shell::forceMode);
  EXPECT_EQ(shell::searchDepth, 80);
  EXPECT_EQ(shell::moveCounter, 0);
  EXPECT_EQ(shell::moveTime, 0);
  EXPECT_FALSE(shell::timeControl.perMoveLimit);
  EXPECT_FALSE(shell::timeControl.clockReported);
  EXPECT_EQ(board::allocatedMoveLists, 0);
  EXPECT_EQ(board::sideToMove, board::White);
  EXPECT_EQ(board::cells[board::MakeSquare(5, 1)], board::King | board::White);
  EXPECT_EQ(board::ply, 0);
}

// The settings file is read before the table is made, so its hash size
// chooses the table of the same game.
TEST_F(InitialiseTest, SettingsFileChoosesTheTableOfTheSameGame) {
  std::FILE* f = std::fopen("vordane.ini", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("*use_hashsize 6\n", f);
  std::fclose(f);
  io::StartCapture();
  shell::initialise();
  const std::string out = io::StopCapture();
  size_t found = out.find("vordane.ini found. Loading values....");
  size_t selected = out.find("using hashsize 6mb selected");
  size_t table = out.find("Choosing default nrTtBits 17\n");
  ASSERT_NE(found, std::string::npos) << out;
  ASSERT_NE(table, std::string::npos) << out;
  EXPECT_LT(found, selected);
  EXPECT_LT(selected, table);
}

}  // namespace
