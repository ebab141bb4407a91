// Every way to a new position starts the search's history counters afresh:
// the board's own reset leaves them to its callers.
#include <gtest/gtest.h>

#include "base/io.h"
#include "board/position.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/edit.h"
#include "shell/setboard.h"
#include "shell/startup.h"
#include "tools/fen.h"
#include "tools/process_state.h"

namespace {

// Looks at every counter for both colours, so one value left anywhere makes the result false.
bool HistoryIsEmpty() {
  for (const auto& side : search::HistoryTable) {
    for (const auto& from : side) {
      for (uint16_t count : from) {
        if (count != 0) return false;
      }
    }
  }
  return true;
}

// Each case gets a fresh state, fills counters for both colours and then starts a position, so a
// reset that forgets one side fails.
TEST(NewPosition, ClearsTheHistory) {
  const struct {
    const char* name;
    void (*start)();
  } cases[] = {
      {"initialise", [] { shell::initialise(); }},
      {"edit", [] {
         // A lone "." ends the edit at once, so no piece is entered. The input must be queued
         // before the call that reads it.
         io::FeedInput(".\n");
         shell::editPosition();
         io::UseStandardInput();
       }},
      {"setboard", [] { shell::setBoardFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"); }},
  };
  for (const auto& c : cases) {
    devtools::ResetProcessState();
    devtools::PrepareEngine();
    board::Move move{};
    move.from = board::MakeSquare(5, 2);
    move.to = board::MakeSquare(5, 4);
    search::AddHistory(board::White, move, 3);
    search::AddHistory(board::Black, move, 5);
    // Without this check the test could pass because there was nothing to clear.
    ASSERT_FALSE(HistoryIsEmpty());
    io::StartCapture();
    c.start();
    io::StopCapture();
    EXPECT_TRUE(HistoryIsEmpty()) << c.name;
  }
  // A successful setup marks the position as edited, and that mark must not reach later tests.
  devtools::ResetProcessState();
  shell::positionEdited = false;
}

}  // namespace
