// The search tests' fixture: a fresh engine for every test, positions from
// FEN strings, moves played by their coordinates, and the driver's output.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/trans_table.h"
#include "search/driver.h"
#include "search/node_search.h"
#include "search/quiesce.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "shell/time_control.h"
#include "tools/fen.h"
#include "tools/process_state.h"

namespace searchtest {

using board::Move;

// A fresh process's state, a fresh engine with an empty table (2^16 slots)
// and the flags of a game in which the engine is to move, with time to
// spare.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::ResetProcessState();
    devtools::PrepareEngine(devtools::FixedKeySeed, true);
    base::forceMode = false;
    shell::moveTime = 100000000;
    listsBefore = board::allocatedMoveLists;
    recordsBefore = board::allocatedPathMoves;
  }
  void TearDown() override {
    EXPECT_EQ(board::allocatedMoveLists, listsBefore) << "a move list was not released";
    EXPECT_EQ(board::allocatedPathMoves, recordsBefore) << "a line record was not released";
    devtools::ResetProcessState();
  }

  static void Fen(const char* fen) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << error;
    io::StartCapture();
    eval::PrepareEvalTables();
    eval::SumEvalTables();
    io::StopCapture();
    search::startPly = board::ply;
  }

  // Plays a move given in coordinates ("g1f3") on the game path.
  static void Play(const std::string& coordinates) {
    Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      if (devtools::CoordinateText(list[i]) == coordinates) {
        board::MakeMove(list[i]);
        found = true;
      }
    }
    if (count) board::ReleaseMoveList(list);
    ASSERT_TRUE(found) << coordinates;
  }

  static Move Find(const std::string& coordinates) {
    const Move found = devtools::FindLegalMove(coordinates);
    EXPECT_NE(found.from, 0) << coordinates;
    return found;
  }

  // Runs the driver with the time control's plan, or with `plan`, and
  // returns what it printed.
  static std::string Search(int depth, Move& result, int16_t& score) {
    return Search(depth, shell::PlanMoveTime(), result, score);
  }
  static std::string Search(int depth, const search::MoveTimePlan& plan, Move& result, int16_t& score) {
    io::StartCapture();
    base::engineColor = board::sideToMove;  // as the engine's turn and the analysis do
    lastEnd = search::SearchBestMove(static_cast<int8_t>(depth), plan, result, score);
    return io::StopCapture();
  }

  // How the last Search ended.
  inline static search::SearchEnd lastEnd = search::SearchEnd::Move;

  static std::vector<std::string> ThinkingLines(const std::string& out) {
    std::vector<std::string> lines;
    const std::regex line(R"((?:^|\n)( ?\d+ -?\d+ \d+ \d+ [^\n]*))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
      lines.push_back((*it)[1]);
    return lines;
  }

  static int LineScore(const std::string& line) { return std::stoi(line.substr(3)); }

  static std::string LineText(const search::PathMove* line) {
    std::string text;
    for (; line != nullptr; line = line->next) text += std::string(line->text) + "|";
    return text;
  }

  uint16_t listsBefore = 0, recordsBefore = 0;
};

}  // namespace searchtest
