// The command loop in-process: replies, state changes, the classification
// of non-commands, the prompt rule, the time-control arithmetic and hostile
// input. The board stays empty (no new or go), so no search runs.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/setboard.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/time_control.h"
#include "tools/process_state.h"

namespace {

class CommandLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::ResetProcessState();
    shell::xboardMode = true;  // no prompts unless a test asks for them
    io::StartCapture();
    board::ClearBoard();
    search::ClearHistory();
    io::StopCapture();
    io::SetEndHook(io::ThrowingEndHook);
  }
  void TearDown() override {
    io::SetEndHook(nullptr);
    io::UseStandardInput();
    shell::xboardMode = false;
    shell::icsMode = false;
    shell::forceMode = true;
    shell::moveCounter = 0;
    settings::RestoreBuiltInSettings();
  }

  // Runs the loop on `input` and returns its output; ended_ and status_ tell
  // whether it ended the process.
  std::string Run(const std::string& input) {
    ended_ = false;
    io::FeedInput(input);
    io::StartCapture();
    try {
      shell::runCommandLoop();
    } catch (const io::ProcessEnded& e) {
      ended_ = true;
      status_ = e.status;
    }
    io::UseStandardInput();
    return io::StopCapture();
  }

  bool ended_ = false;
  int status_ = -1;
};

TEST_F(CommandLoopTest, SimpleReplies) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"ping 7\n", "pong 7\n"},
      {"ping\n", "pong 0\n"},
      {"ping -12 x\n", "pong -12\n"},
      {"xboard\n", "feature done=0\n"},
      {"variant normal\n", ""},
      {"variant suicide\n", "unknown variant\n"},
      {"variant\n", "unknown variant\n"},
      {"name Fritz the Cat\n", "opponent's name is Fritz\n"},
      {"told hello there\n", "tellics kibitz hello there\n\ntellics draw\n"},
      {"told\n", "tellics kibitz \ntellics draw\n"},
      {"post\n", "Thinking output (pv lines) is on\n"},
      {"nopost\n", "Thinking output (pv lines) is off\n"},
      {"sd 300\n", "\ndepth set to 300\n"},
      {"whispered x\nheardkibitz y\nheardshout z\nheardsshout w\nrating 2100 1900\n"
       "easy\nhard\naccepted\ncomputer\notim 100\nrejected\nrandom\n",
       ""},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.input), c.output) << c.input;
    EXPECT_FALSE(ended_) << c.input;
  }
}

TEST_F(CommandLoopTest, FeatureList) {
  const std::string out = Run("protover 2\n");
  const std::string myname =
      std::string("feature myname=\"Vordane ") + shell::VersionText + " by the Vordane developers\"\n";
  EXPECT_EQ(out,
            "feature colors=1\n" + myname +
                "feature time=1\nfeature pause=0\nfeature sigint=0\nfeature sigterm=0\n"
                "feature reuse=0\nfeature draw=1\nfeature random=0\n"
                "feature variants=\"normal\"\nfeature setboard=0\nfeature ping=1\n"
                "feature ics=1\nfeature memory=1\nfeature name=1\nfeature analyze=1\n"
                "feature done=1\n");
}

// With -setboard the list offers setboard and nothing else changes; without
// it setboard is no command.
TEST_F(CommandLoopTest, SetboardOnlyWithTheSwitch) {
  shell::setboardEnabled = false;
  const std::string without = Run("protover 2\n");
  shell::moveCounter = 1;
  EXPECT_EQ(Run("setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"), "Error (unknown command): setboard\n");
  shell::setboardEnabled = true;
  std::string with = Run("protover 2\n");
  const std::string offered = "feature setboard=1\n";
  const size_t at = with.find(offered);
  ASSERT_NE(at, std::string::npos) << with;
  with.replace(at, offered.size(), "feature setboard=0\n");
  EXPECT_EQ(with, without);
  EXPECT_EQ(Run("setboard 4k3/8/8/8/8/8/8/4K3 b - - 0 1\n"), "\n");
  EXPECT_EQ(board::sideToMove, board::Black);
  EXPECT_EQ(board::pieceCount[board::White] + board::pieceCount[board::Black], 2);
  EXPECT_EQ(Run("setboard 4k3/8/8/8/8/8/8/4K3 q - - 0 1\n"), "tellusererror Illegal position\n");
  EXPECT_EQ(board::sideToMove, board::Black);
  shell::setboardEnabled = false;
}

TEST_F(CommandLoopTest, QuitEndsAtOnceWithoutCounters) {
  EXPECT_EQ(Run("quit\nping 1\n"), "\nvordane terminating!\n");
  EXPECT_TRUE(ended_);
  EXPECT_EQ(status_, 0);

  SetUp();
  shell::icsMode = true;
  EXPECT_EQ(Run("quit\n"), "\nvordane terminating!\ntellics say vordane terminating!\n");
  EXPECT_TRUE(ended_);
  EXPECT_EQ(status_, 0);
}

TEST_F(CommandLoopTest, IcsSwitch) {
  struct Case {
    const char* line;
    bool before;
    bool after;
  };
  const Case cases[] = {
      {"ics -\n", true, false},    {"ics freechess.org\n", false, true},
      {"ics\n", false, true},      {"ics", false, true},
      {"ics x-\n", false, true},
  };
  for (const Case& c : cases) {
    shell::icsMode = c.before;
    Run(c.line);
    EXPECT_EQ(shell::icsMode, c.after) << c.line;
  }
  // ICS doubles the name reply.
  EXPECT_EQ(Run("name Bob\n"), "opponent's name is Bob\ntellics say Vordane is playing Bob\n");
}

TEST_F(CommandLoopTest, DrawOfferAcceptedAtMinus300) {
  const std::string declined =
      "\ndraw offer declined!\nVordane is still optimistic about it's chances\nto win!\n";
  shell::lastScore = -300;
  EXPECT_EQ(Run("draw\n"), "\noffer draw\n");
  shell::lastScore = -299;
  EXPECT_EQ(Run("draw\n"), declined);
  shell::drawOffered = true;
  EXPECT_EQ(Run("draw\n"), "\noffer draw\n");
  shell::drawOffered = false;
  shell::icsMode = true;
  EXPECT_EQ(Run("draw\n"), declined +
                               "tellics say draw offer declined!\n"
                               "tellics say still optimistic about my chances\n");
  shell::lastScore = -5000;
  EXPECT_EQ(Run("draw\n"), "\noffer draw\ntellics say offer draw\n");
}

TEST_F(CommandLoopTest, DepthAndTimeCommands) {
  Run("sd 300\n");
  EXPECT_EQ(shell::searchDepth, 44);
  EXPECT_EQ(shell::moveTime, 33554432);
  Run("sd -1\n");
  EXPECT_EQ(shell::searchDepth, -1);

  // Without a number sd keeps depth and move time and names the kept depth.
  shell::searchDepth = 12;
  shell::moveTime = 777;
  EXPECT_EQ(Run("sd\n"), "\ndepth set to 12\n");
  EXPECT_EQ(shell::searchDepth, 12);
  EXPECT_EQ(shell::moveTime, 777);

  // st and time under a per-move limit: time_control_test.cpp.

  Run("level 30 5 0\n");
  EXPECT_EQ(shell::movesPerControl, 30);
  Run("level\n");
  EXPECT_EQ(shell::movesPerControl, 30);
}

TEST_F(CommandLoopTest, ClockBudgetFollowsTimeAdjust) {
  struct Case {
    int32_t adjust;
    int32_t centiseconds;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 6000, 600},          // one hundredth
      {70, 6000, 2000},        // one thirtieth
      {60, 6000, 1500},        // the value before the first settings read
      {99, 6000, 60000},       // the whole clock
      {100, 6000, 60000},      // no positive divisor: as 99
      {5000, 6000, 60000},
      {INT_MIN, 6000, 0},      // a huge divisor, no overflow
      {99, INT_MAX, INT_MAX},  // saturates
      {0, 55, 0},
  };
  for (const Case& c : cases) {
    settings::time_adjust = c.adjust;
    EXPECT_EQ(shell::ClockBudget(c.centiseconds), c.expected) << c.adjust << " " << c.centiseconds;
  }
  settings::time_adjust = 70;
  shell::moveTime = 1;
  Run("time 6000\n");
  EXPECT_EQ(shell::moveTime, 2000);
  Run("time\n");
  EXPECT_EQ(shell::moveTime, 2000);
}

TEST_F(CommandLoopTest, GoTimeBonus) {
  shell::moveCounter = 7;
  shell::movesPerControl = 40;
  shell::moveTime = 1000;
  shell::ApplyGoTimeBonus();
  EXPECT_EQ(shell::moveCounter, 3);
  EXPECT_EQ(shell::moveTime, 1062);

  shell::moveCounter = 0;
  shell::ApplyGoTimeBonus();
  EXPECT_EQ(shell::moveTime, 1062);

  shell::moveCounter = 1;  // halves to 0: the full 2 x movesPerControl
  shell::ApplyGoTimeBonus();
  EXPECT_EQ(shell::moveTime, 1142);

  shell::moveCounter = 2;
  shell::movesPerControl = INT_MAX;
  shell::moveTime = INT_MAX - 5;
  shell::ApplyGoTimeBonus();
  EXPECT_EQ(shell::moveTime, INT_MAX);
}

TEST_F(CommandLoopTest, MemoryTable) {
  struct Case {
    int megabytes;
    int bits;
  };
  const Case cases[] = {{-5, 16}, {4, 16},  {5, 17},   {9, 17},   {10, 18},  {17, 18},
                        {18, 20}, {25, 20}, {26, 19},  {32, 19},  {49, 19},  {50, 22},
                        {99, 22}, {100, 23}, {199, 23}, {200, 21}, {500, 21}, {INT_MAX, 21}};
  for (const Case& c : cases) EXPECT_EQ(shell::MemoryBits(c.megabytes, 21), c.bits) << c.megabytes;

  Run("memory 17\n");
  EXPECT_EQ(shell::requestedTtBits, 18);
  Run("memory 32\n");
  EXPECT_EQ(shell::requestedTtBits, 19);
  Run("memory 500\n");
  EXPECT_EQ(shell::requestedTtBits, 19);
  Run("memory\n");
  EXPECT_EQ(shell::requestedTtBits, 19);
  // After a hash switch the interface's memory command is ignored.
  shell::acceptMemoryCommand = false;
  Run("memory 4\n");
  EXPECT_EQ(shell::requestedTtBits, 19);
}

TEST_F(CommandLoopTest, ColourCommands) {
  Run("black\n");
  EXPECT_EQ(shell::engineColor, board::White);
  EXPECT_EQ(shell::moveCounter, 1);
  Run("white\n");
  EXPECT_EQ(shell::engineColor, board::Black);

  shell::positionEdited = true;
  Run("white\n");
  EXPECT_EQ(shell::engineColor, board::White);
  Run("black\n");
  EXPECT_EQ(shell::engineColor, board::Black);
  EXPECT_EQ(shell::moveCounter, 2);

  shell::positionEdited = false;
  settings::use_bookthinker = true;
  Run("white\n");
  EXPECT_EQ(shell::engineColor, board::White);

  shell::forceMode = false;
  shell::engineColor = board::White;
  board::sideToMove = board::Black;
  Run("force\n");
  EXPECT_TRUE(shell::forceMode);
  EXPECT_EQ(shell::engineColor, board::Black);

  shell::engineColor = board::White;
  shell::forceMode = false;
  Run("result 1-0 {White mates}\n");
  EXPECT_EQ(shell::engineColor, board::Black);
  EXPECT_TRUE(shell::forceMode) << "the game is over: the engine plays no more";

  // Read outside a search, move now has nothing to hurry.
  Run("?\n");
  EXPECT_FALSE(shell::moveNowRequested);
  EXPECT_FALSE(shell::stopSearch);
}

// Lines that are no command: moves (no command character anywhere in the
// line) go to the parser, the rest are unknown commands, silent before the
// first move.
TEST_F(CommandLoopTest, ClassifiesNonCommands) {
  struct Case {
    const char* input;
    int32_t moveCounter;
    const char* output;
  };
  const Case cases[] = {
      {"exd5\n", 0, ""},
      {"exd5\n", 1, "Error (unknown command): exd5\n"},
      {"o-o\n", 3, "Error (unknown command): o-o\n"},
      {"exit\n", 1, "Error (unknown command): exit\n"},
      // The whole line counts, not just the word.
      {"e2e4 so\n", 1, "Error (unknown command): e2e4\n"},
      {"Quit\n", 1, "Error (unknown command): Quit\n"},
      // The empty board matches no move: the parser reports it.
      {"e2e4\n", 0, "Error (ambiguous move): e2-e4\n"},
      {"e2e4\n", 5, "Error (ambiguous move): e2-e4\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    shell::moveCounter = c.moveCounter;
    EXPECT_EQ(Run(c.input), c.output) << c.input << " at " << c.moveCounter;
  }
}

// The commands that need nothing from the engine stay silent after the first
// move too, when a word that is no command would be answered as unknown (or,
// like hard, taken as a move).
TEST_F(CommandLoopTest, IgnoredCommandsAreSilentAfterTheFirstMove) {
  for (const char* line : {"whispered x\n", "heardkibitz y\n", "heardshout z\n", "heardsshout w\n",
                           "rating 2100 1900\n", "easy\n", "hard\n", "accepted\n", "computer\n",
                           "otim 100\n", "rejected\n", "random\n"}) {
    SetUp();
    shell::moveCounter = 3;
    EXPECT_EQ(Run(line), "") << line;
    EXPECT_EQ(shell::moveCounter, 3) << line;
  }
}

TEST_F(CommandLoopTest, ExitOnlyInAnalysis) {
  shell::analyzeMode = true;
  shell::moveCounter = 1;
  EXPECT_EQ(Run("exit\n"), "");
  EXPECT_FALSE(shell::analyzeMode);
}

// a2a3 is a move like any other, before the first move too: on the empty
// board the parser finds no such move.
TEST_F(CommandLoopTest, A2A3IsAMoveAtEveryCount) {
  for (int count : {0, 1}) {
    SetUp();
    shell::moveCounter = count;
    EXPECT_EQ(Run("a2a3\n"), "Error (ambiguous move): a2-a3\n") << count;
  }
}

// Before new or go there is no position: analyze sets its modes but runs no
// search. Its limits are its own: those of play stay as they were.
TEST_F(CommandLoopTest, AnalyzeBeforeAnyGameSetsModesOnly) {
  shell::engineColor = board::Black;
  EXPECT_EQ(Run("analyze\n"), "");
  EXPECT_TRUE(shell::analyzeMode);
  EXPECT_TRUE(shell::forceMode);
  EXPECT_EQ(shell::PlanMoveTime().softMs, 10000000);
  EXPECT_EQ(shell::moveTime, 0);
  EXPECT_EQ(shell::searchDepth, 96);
  EXPECT_EQ(board::sideToMove, board::White);
}

TEST_F(CommandLoopTest, PromptRule) {
  shell::xboardMode = false;
  // A line of blanks gets no prompt; every worded line gets one, printed
  // before the command's reply.
  EXPECT_EQ(Run("   \n\nping 1\n \t \n"), "\n> pong 1\n");
  shell::xboardMode = false;
  EXPECT_EQ(Run("xboard\nping 2\n"), "\n> feature done=0\npong 2\n");
}

// An overlong line is one line, cut to what fits; NUL bytes end a line's
// text; arbitrary bytes never crash.
TEST_F(CommandLoopTest, HostileInput) {
  shell::moveCounter = 1;
  EXPECT_EQ(Run(std::string(300, 'p') + "\n"), "Error (unknown command): " + std::string(254, 'p') + "\n");
  EXPECT_EQ(Run(std::string("ping 7\0 garbage\n", 16)), "pong 7\n");
  EXPECT_EQ(Run(std::string("\0ping 8\n", 8)), "");
  // The tail of an overlong line is dropped, never read as a line.
  EXPECT_EQ(Run(std::string(255, 'p') + "quit\nping 9\n"),
            "Error (unknown command): " + std::string(254, 'p') + "\npong 9\n");
  EXPECT_FALSE(ended_);

  std::string noise;
  for (int i = 0; i < 20000; ++i) {
    char c = static_cast<char>((i * 131 + 7) & 0xFF);
    noise.push_back(c);
  }
  SetUp();
  Run(noise);
  // Numbers far beyond 32 bits saturate.
  SetUp();
  EXPECT_EQ(Run("ping 99999999999999999999\nping -99999999999999999999\n"),
            "pong 2147483647\npong -2147483648\n");
}

}  // namespace
