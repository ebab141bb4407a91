// The analysis search run from the command loop: the colour it searches for,
// and what a position without a legal move leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "base/io.h"
#include "board/position.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/setboard.h"
#include "shell/settings.h"
#include "tools/fen.h"
#include "tools/process_state.h"

namespace {

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::ResetProcessState();
    devtools::PrepareEngine(20261225, true);
    settings::UseSettingsSource(settings::SettingsSource::Missing);
    shell::xboardMode = true;
    shell::setboardEnabled = true;
    io::SetEndHook(io::ThrowingEndHook);
  }
  void TearDown() override {
    io::SetEndHook(nullptr);
    io::UseStandardInput();
    settings::UseSettingsSource(settings::SettingsSource::File);
    devtools::ResetProcessState();
  }

  // Runs the command loop on `input` (the analysis search ends when the
  // input does) and returns its output.
  static std::string Run(const std::string& input) {
    io::FeedInput(input);
    io::StartCapture();
    try {
      shell::runCommandLoop();
    } catch (const io::ProcessEnded&) {
    }
    io::UseStandardInput();
    return io::StopCapture();
  }
};

// The engine plays Black after new; the analysis searches for White, the side
// to move, and the engine keeps that colour after it.
TEST_F(AnalysisTest, AnalysisPlaysForTheSideToMove) {
  Run("new\nanalyze\n");
  EXPECT_EQ(board::sideToMove, board::White);
  EXPECT_EQ(shell::engineColor, board::White);
  EXPECT_FALSE(shell::moveNowRequested);
}

// White to move is mated: the analysis announces it, and the engine then waits
// in force mode as Black, with the next search stopped, as after a turn.
TEST_F(AnalysisTest, AMatedPositionStopsTheEngine) {
  const std::string out = Run("new\nsetboard 6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1\nanalyze\n");
  EXPECT_NE(out.find("[Vordane] Mate\ncomputer mates\n"), std::string::npos) << out;
  EXPECT_EQ(shell::engineColor, board::Black);
  EXPECT_TRUE(shell::forceMode);
  EXPECT_TRUE(shell::moveNowRequested);
}

}  // namespace
