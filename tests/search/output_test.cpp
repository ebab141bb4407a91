// The thinking lines, their chess-server copies and the statistics lines.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "base/io.h"
#include "search/driver.h"
#include "search/output.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/settings.h"

namespace {

// Builds a line of n records with the texts " m1    ", " m2    ", ...
search::PathMove* MakeLine(int n) {
  // Records are linked from the last to the first, each new one put in front of the head, so
  // MakeLine(3) reads m1, m2, m3 without a tail pointer. With n = 0 the loop does not run and the
  // line is nullptr.
  search::PathMove* head = nullptr;
  for (int k = n; k >= 1; --k) {
    search::PathMove* record = search::NewPathMove();
    std::snprintf(record->text, sizeof record->text, " m%-5d", k % 100000);  // 7 characters
    record->next = head;
    head = record;
  }
  return head;
}

// The text of a record plus one separating space: 8 characters for k up to 99999, which with the
// terminator fill the 9 bytes exactly.
std::string Column(int k) {
  char text[9];
  std::snprintf(text, sizeof text, " m%-5d ", k);
  return text;
}

// As wide as one Column, so it stands for an unused column of a row.
const std::string kFiller(8, ' ');
const std::string kContinuation = "\n" + std::string(21, ' ');

// The records are released only after the capture has ended, since the printing still walks them.
std::string PrintedLine(int n) {
  search::PathMove* line = MakeLine(n);
  io::StartCapture();
  search::PrintLine(line);
  std::string out = io::StopCapture();
  search::FreeLine(line);
  return out;
}

TEST(PrintLine, SixColumnsToARowFilledToTheEnd) {
  struct Case {
    int moves;
    std::string expected;
  };
  // The last row is padded to six columns: seven moves give a full row, the continuation, one
  // column and five fillers. Exactly six moves get neither padding nor a continuation.
  std::string six, seven, thirteen;
  for (int k = 1; k <= 6; ++k) six += Column(k);
  seven = six + kContinuation + Column(7) + kFiller + kFiller + kFiller + kFiller + kFiller;
  thirteen = six + kContinuation;
  for (int k = 7; k <= 12; ++k) thirteen += Column(k);
  thirteen += kContinuation + Column(13);
  for (int k = 0; k < 5; ++k) thirteen += kFiller;
  const Case cases[] = {
      {0, ""},
      {1, Column(1) + kFiller + kFiller + kFiller + kFiller + kFiller},
      {6, six},
      {7, seven},
      {13, thirteen},
  };
  // The count must come back to this value after all five lines, the empty one included, or a
  // record was not given back.
  const uint16_t before = board::allocatedPathMoves;
  for (const Case& c : cases) EXPECT_EQ(PrintedLine(c.moves), c.expected) << c.moves << " moves";
  EXPECT_EQ(board::allocatedPathMoves, before);
}

// Puts the flags the thinking line reads into a known state.
class ThinkingLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::postThinking = true;
    base::icsMode = false;
    base::positionEdited = false;
    search::driverState = {};
    search::searchRecords = {};
    search::counters.nodes = 4321;
    // A start 1.5 seconds in the past gives the elapsed time field a known lower bound of 150
    // centiseconds.
    search::searchStartSeconds = search::WallClockSeconds() - 1.5;
    search::rootLines[0] = MakeLine(2);
  }
  void TearDown() override {
    search::ClearSlot(search::rootLines[0]);
    base::postThinking = true;
    base::icsMode = false;
    base::positionEdited = false;
    search::driverState = {};
  }
  static std::string Print(int depth, int score) {
    io::StartCapture();
    search::PrintThinkingLine(depth, score);
    return io::StopCapture();
  }
  // The two moves of the line from SetUp and four fillers, which make one full row.
  static std::string Moves() { return Column(1) + Column(2) + kFiller + kFiller + kFiller + kFiller; }
};

TEST_F(ThinkingLineTest, FieldsInOrderAndDepthColumnRule) {
  const std::regex fields(R"(( ?\d+) (-?\d+) (\d+) (\d+) (.*)\n)");
  struct Case {
    int depth;
    std::string column;
  };
  // The column is two characters wide. Depth 31 still prints as itself, while 32 prints as 0, just
  // like depth 0.
  const Case cases[] = {{1, " 1"}, {9, " 9"}, {31, "31"}, {32, " 0"}, {0, " 0"}};
  for (const Case& c : cases) {
    std::smatch m;
    const std::string out = Print(c.depth, -37);
    ASSERT_TRUE(std::regex_match(out, m, fields)) << out;
    EXPECT_EQ(m[1], c.column);
    EXPECT_EQ(m[2], "-37");
    const int centiseconds = std::stoi(m[3]);
    // The clock keeps running during the test, so the time is only bounded: 1.5 seconds at least,
    // with 2.5 seconds to spare for a slow machine.
    EXPECT_GE(centiseconds, 150);
    EXPECT_LT(centiseconds, 400);
    EXPECT_EQ(m[4], "4321");
    EXPECT_EQ(m[5], Moves());
  }
}

TEST_F(ThinkingLineTest, WhisperCopyCarriesFourPrefixesButNoMateNote) {
  base::icsMode = true;
  base::positionEdited = true;
  search::mateFoundInAnalysis = true;
  const std::string out = Print(4, 9997);
  // Depth, score, time and nodes each get the prefix in the copy, but the moves do not. The two
  // spaces before the copied 4 are the prefix's own and the padding of the depth column.
  const std::regex shape(
      R"( 4 9997 \d+ 4321 (.*) \(--> Shortest mate found!\)\n)"
      R"(tellics whisper kibitz  4 tellics whisper kibitz 9997 tellics whisper kibitz \d+ )"
      R"(tellics whisper kibitz 4321 (.*)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, shape)) << out;
  EXPECT_EQ(m[1], Moves());
  EXPECT_EQ(m[2], Moves());
}

TEST_F(ThinkingLineTest, CreditedTableNodesAreNotCountedAsSearched) {
  // Under BigAll the node counter also holds the subtrees of the table
  // entries used; the line, like the statistics, shows the searched nodes.
  base::icsMode = true;
  // 4321 nodes from SetUp less these 1000 leave the 3321 expected in both the line and its copy.
  search::counters.creditedNodes = 1000;
  const std::string out = Print(2, 0);
  const std::regex shape(R"( 2 0 \d+ 3321 .*\ntellics whisper kibitz  2 tellics whisper kibitz 0 )"
                         R"(tellics whisper kibitz \d+ tellics whisper kibitz 3321 .*\n)");
  EXPECT_TRUE(std::regex_match(out, shape)) << out;
}

TEST_F(ThinkingLineTest, MateNoteNeedsAnEditedPositionAndNoCopyAtDepthZero) {
  base::icsMode = true;
  search::mateFoundInAnalysis = true;  // position not edited: no note
  std::string out = Print(0, 5);
  EXPECT_EQ(out.find("Shortest"), std::string::npos) << out;
  EXPECT_EQ(out.find("tellics"), std::string::npos) << "no whisper copy at depth 0: " << out;
}

TEST_F(ThinkingLineTest, NothingWithoutPostThinking) {
  // Chess-server mode is on as well, to show that this flag silences the copy along with the line.
  base::postThinking = false;
  base::icsMode = true;
  EXPECT_EQ(Print(3, 10), "");
}

TEST(Statistics, NodeLineAndItsRate) {
  search::counters = search::SearchCounters{};
  search::counters.nodes = 3000;
  search::counters.interiorNodes = 1000;
  search::counters.leafNodes = 1900;
  search::counters.quiesNodes = 100;
  search::iterationElapsed = 0.5;
  io::StartCapture();
  // 3000 nodes in 0.5 seconds make 6000 n/s. The figures in brackets come from their own counters,
  // so they stay the same when the node total is set to 0 for the third line.
  search::PrintNodeStatistics();
  search::iterationElapsed = 0.0;  // no iteration ran: no rate
  search::PrintNodeStatistics();
  search::counters.nodes = 0;
  search::iterationElapsed = 2.0;
  search::PrintNodeStatistics();
  EXPECT_EQ(io::StopCapture(),
            "3000 nodes (int:1000, leaf:1900, quies:100), 6000 n/s\n"
            "3000 nodes (int:1000, leaf:1900, quies:100), 0 n/s\n"
            "0 nodes (int:1000, leaf:1900, quies:100), 0 n/s\n");
  search::counters = search::SearchCounters{};
}

TEST(Statistics, IllegalMovesErrorDoesNotNeedShowHashStats) {
  settings::RestoreBuiltInSettings();
  settings::show_hash_stats = 0;
  search::counters = search::SearchCounters{};
  io::StartCapture();
  // With no illegal moves counted and the hash statistics off, this first call must print nothing;
  // the one expected line comes from the second call.
  search::PrintTableStatistics();
  search::counters.illegalTableMoves = 3;
  search::PrintTableStatistics();
  EXPECT_EQ(io::StopCapture(), "Error (illegal moves): 3\n");
  search::counters = search::SearchCounters{};
}

// 45 moves in 4 calls average 11.25. Without a call the average prints as 0.00 instead of dividing
// by zero, padded to the same five characters.
TEST(Statistics, MoveGenerationLine) {
  board::generatedMoveTotal = 45;
  board::generationCalls = 4;
  io::StartCapture();
  search::PrintMoveStatistics();
  board::generationCalls = 0;
  board::generatedMoveTotal = 0;
  search::PrintMoveStatistics();
  EXPECT_EQ(io::StopCapture(), "45 moves in 4 times (11.25)\n0 moves in 0 times ( 0.00)\n");
}

}  // namespace
