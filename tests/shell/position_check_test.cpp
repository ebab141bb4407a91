// Set-up positions no game can reach: which edits are refused, and the gate
// that keeps a refused position away from the search, the move parser and
// make-move until a new game or a legal set-up.
#include <gtest/gtest.h>

#include <string>

#include "base/io.h"
#include "board/consistency.h"
#include "board/position.h"
#include "eval/hash_keys.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/position_check.h"
#include "shell/setboard.h"
#include "shell/settings.h"
#include "tools/fen.h"
#include "tools/process_state.h"
#include "tests/support/output_text.h"

namespace {

const std::string Refusal = "tellusererror Illegal position\n";

class PositionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::ResetProcessState();
    devtools::PrepareEngine(20261225, true);
    settings::UseSettingsSource(settings::SettingsSource::Missing);
    shell::SetPositionRefused(false);
    shell::xboardMode = true;
    io::SetEndHook(io::ThrowingEndHook);
  }
  void TearDown() override {
    io::SetEndHook(nullptr);
    io::UseStandardInput();
    settings::UseSettingsSource(settings::SettingsSource::File);
    shell::SetPositionRefused(false);
    devtools::ResetProcessState();
  }

  // Runs the command loop on `input`; the output without the empty lines of
  // the positional recounts.
  static std::string Run(const std::string& input) {
    io::FeedInput(input);
    io::StartCapture();
    try {
      shell::runCommandLoop();
    } catch (const io::ProcessEnded&) {
    }
    io::UseStandardInput();
    return WithoutEmptyLines(io::StopCapture());
  }

  static std::string WithoutEmptyLines(const std::string& out) { return testsupport::WithoutEmptyLines(out); }
};

// Edit lines for the pieces, White's first, then "c" and Black's.
std::string Edit(const std::string& white, const std::string& black) {
  return "edit\n#\n" + white + "c\n" + black + ".\n";
}

TEST_F(PositionCheckTest, EditRefusesWhatNoGameCanReach) {
  const struct {
    const char* name;
    const char* white;
    const char* black;
    bool legal;
  } cases[] = {
      {"two bare kings", "Ke1\n", "Ke8\n", true},
      {"the side to move in check", "Ke1\n", "Ke8\nQe2\n", true},
      {"three checkers", "Ke1\n", "Ke8\nQe4\nRh1\nNd3\n", false},
      {"pawns on the first and last ranks", "Ke1\nPa8\n", "Ke8\nPh1\n", true},
      {"the side not to move in check by a rook", "Ke1\nRe7\nPa7\n", "Ke8\n", false},
      {"the side not to move in check by a pawn", "Ke1\nPd7\n", "Ke8\n", false},
      {"kings side by side", "Ke4\nQa1\n", "Ke5\nRa8\n", false},
      {"no black king", "Ke1\nQd1\n", "Qd8\n", false},
      {"no king at all", "Qd1\n", "Qd8\n", false},
      {"two white kings", "Ke1\nKh1\n", "Ke8\n", false},
      {"two black kings", "Ke1\n", "Ke8\nKa8\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shell::SetPositionRefused(false);
    EXPECT_EQ(Run(Edit(c.white, c.black)), c.legal ? "" : Refusal);
    EXPECT_EQ(shell::PositionRefused(), !c.legal);
    EXPECT_EQ(shell::SetUpPositionIsLegal(), c.legal);
  }
}

// A set-up from a FEN can name rights and an en-passant square; those that
// the pieces do not back make the position one no game can reach.
TEST_F(PositionCheckTest, RightsAndEnPassantSquaresMustBeBackedByThePieces) {
  const struct {
    const char* fen;
    bool legal;
  } cases[] = {
      {"r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1", true},
      {"r3k2r/8/8/8/3pP3/8/8/R3K3 b KQkq - 0 1", false},
      {"r3k2r/8/8/8/3p4/8/8/R3K2R b KQkq e3 0 1", false},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e6 0 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(devtools::SetupFen(c.fen));
    EXPECT_EQ(shell::SetUpPositionIsLegal(), c.legal);
  }
}

// In a refused position go, an engine turn, analyze and a move each answer
// with the refusal, put the engine in force mode and change nothing: no move
// is generated or made and no search runs.
TEST_F(PositionCheckTest, ARefusedPositionIsNeitherSearchedNorPlayed) {
  ASSERT_EQ(Run(Edit("Ke1\nRe7\nPa7\n", "Ke8\n")), Refusal);
  const board::HashKey signature = board::hashSignature[0];
  const struct {
    const char* name;
    const char* input;
  } cases[] = {
      {"go", "go\n"},
      {"go after white", "white\ngo\n"},
      {"analyze", "analyze\n"},
      {"a move", "e7e8\n"},
      {"a move in analysis", "analyze\na7a8q\nexit\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shell::gameInitialised = true;
    const uint32_t generations = board::generationCalls;
    const std::string out = Run(c.input);
    EXPECT_EQ(out.find("move "), std::string::npos) << out;
    // Nothing but the refusal, once for each command that would search or move.
    std::string refusals;
    while (refusals.size() < out.size()) refusals += Refusal;
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out, refusals);
    EXPECT_TRUE(shell::forceMode);
    EXPECT_EQ(board::generationCalls, generations);
    EXPECT_EQ(board::ply, 0);
    EXPECT_TRUE(board::SameKey(board::hashSignature[0], signature));
  }
  // The engine's turn, however it comes about, is refused the same way.
  shell::engineColor = board::sideToMove;
  shell::forceMode = false;
  io::StartCapture();
  EXPECT_FALSE(shell::engineTurn());
  EXPECT_EQ(io::StopCapture(), Refusal);
  EXPECT_TRUE(shell::forceMode);
  EXPECT_EQ(board::ply, 0);
}

// A legal edit lifts the refusal, and so does a new game.
TEST_F(PositionCheckTest, ALegalSetUpOrANewGameLiftsTheRefusal) {
  ASSERT_EQ(Run(Edit("Ke4\nQa1\n", "Ke5\nRa8\n")), Refusal);
  EXPECT_EQ(Run(Edit("Ke1\n", "Ke8\nPd7\n") + "e1e2\n"), "");
  EXPECT_FALSE(shell::PositionRefused());
  EXPECT_EQ(board::ply, 1) << "the move was played";

  ASSERT_EQ(Run(Edit("Ke4\nQa1\n", "Ke5\nRa8\n")), Refusal);
  Run("new\nforce\ne2e4\n");
  EXPECT_FALSE(shell::PositionRefused());
  EXPECT_EQ(board::ply, 1) << "the move was played";
}

// setboard with a legal position lifts the refusal as a legal edit does; an
// analysis of a refused position answers with the refusal and searches
// nothing, also after the lines that follow it in analysis mode.
TEST_F(PositionCheckTest, SetboardLiftsTheRefusalAndAnalysisIsRefused) {
  ASSERT_EQ(Run(Edit("Ke4\nQa1\n", "Ke5\nRa8\n")), Refusal);
  shell::gameInitialised = true;
  // A search starts by setting the counter to 0, then generates.
  board::generationCalls = 12345;
  EXPECT_EQ(Run("analyze\nping 1\nexit\n"), Refusal + "pong 1\n");
  EXPECT_EQ(board::generationCalls, 12345u) << "a refused position was searched";
  EXPECT_TRUE(shell::PositionRefused());

  shell::setboardEnabled = true;
  EXPECT_EQ(Run("setboard 4k3/8/8/8/8/8/8/4K3 b - - 0 1\nforce\ne8d8\n"), "");
  EXPECT_FALSE(shell::PositionRefused());
  EXPECT_EQ(board::ply, 1) << "the move was played";
}

}  // namespace
