// The helper that gives every test and fuzz input a fresh process's state:
// what one case leaves behind in the search driver, the search records, the
// evaluation's phase and the command-line switches must not reach the next.

#include <gtest/gtest.h>

#include "eval/eval_tables.h"
#include "search/driver.h"
#include "search/records.h"
#include "shell/engine_turn.h"
#include "shell/startup.h"
#include "tools/process_state.h"

namespace {

TEST(ProcessState, ResetGivesBackAFreshProcesssSearchPhaseAndSwitches) {
  search::maxSearchDepth = 10;
  search::nodeLimit = 5;
  search::hardDeadline = 0;
  search::searchAborted = true;
  search::hearInput = true;
  search::quitWaiting = true;
  search::counters.nodes = 99;
  search::HistoryTable[board::White][33][49] = 7;
  eval::endgameReached = true;
  eval::bishopPairBonus = false;
  shell::pawnValuesDoubled = true;
  eval::insufficientMaterial = true;
  shell::requestedTtBits = 22;
  shell::acceptMemoryCommand = false;
  shell::setboardEnabled = true;

  devtools::ResetProcessState();

  EXPECT_EQ(search::maxSearchDepth, 80);
  EXPECT_EQ(search::nodeLimit, 0u) << "a node limit left behind would cut off the next search";
  EXPECT_EQ(search::hardDeadline, search::NoDeadline);
  EXPECT_FALSE(search::searchAborted);
  EXPECT_FALSE(search::hearInput);
  EXPECT_FALSE(search::quitWaiting);
  EXPECT_EQ(search::counters.nodes, 0u);
  EXPECT_EQ(search::HistoryTable[board::White][33][49], 0);
  EXPECT_FALSE(eval::endgameReached);
  EXPECT_TRUE(eval::bishopPairBonus) << "the bishop-pair bonus starts on";
  EXPECT_FALSE(shell::pawnValuesDoubled);
  EXPECT_FALSE(eval::insufficientMaterial);
  EXPECT_EQ(shell::requestedTtBits, 0);
  EXPECT_TRUE(shell::acceptMemoryCommand);
  EXPECT_FALSE(shell::setboardEnabled);
}

}  // namespace
