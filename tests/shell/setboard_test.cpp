// Setting up a position from a FEN record: what is read, what defaults, and
// that a record which cannot be read or a position no game can be in leaves
// the position as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "shell/command_loop.h"
#include "shell/setboard.h"
#include "tools/fen.h"

namespace {

using board::Black;
using board::MakeSquare;
using board::White;

class SetBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    shell::positionEdited = false;
  }
  void TearDown() override { shell::positionEdited = false; }

  // Runs setboard; returns its output without the empty lines of the
  // positional recount.
  static std::string SetBoard(const char* fen, bool* set = nullptr) {
    io::StartCapture();
    const bool done = shell::setBoardFromFen(fen);
    const std::string out = io::StopCapture();
    if (set != nullptr) *set = done;
    std::string kept;
    for (char c : out) {
      if (c != '\n' || (!kept.empty() && kept.back() != '\n')) kept += c;
    }
    return kept;
  }
};

// Each good record against the same position read by the developers' FEN
// reader (`same`, with only the rights the pieces allow): side, rights,
// en-passant square, every cell and the signature agree.
TEST_F(SetBoardTest, ReadsEveryFieldAndDefaultsTheMissingOnes) {
  const struct {
    const char* fen;
    const char* same;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 20", nullptr},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", nullptr},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", nullptr},
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", nullptr},
      {"rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1", nullptr},
      // Rights whose king or rook is not at home are not granted.
      {"4k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R2K3R b KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R2K3R b kq - 0 1"},
      // Fields left out take their defaults.
      {"4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"r3k3/8/8/8/8/8/8/4K3 b q", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 7", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"  4k3/8/8/8/8/8/8/4K3\tb  -  -  0  1 \n", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    SetUp();
    bool set = false;
    EXPECT_EQ(SetBoard(c.fen, &set), "");
    EXPECT_TRUE(set);
    EXPECT_TRUE(shell::positionEdited);
    EXPECT_EQ(board::ply, 0);
    const board::PositionState got = board::positionState;
    ASSERT_TRUE(devtools::SetupFen(c.same != nullptr ? c.same : c.fen));
    EXPECT_EQ(got.totals.sideToMove, board::sideToMove);
    EXPECT_EQ(got.castlingRights[0], board::castlingRights[0]);
    EXPECT_EQ(got.epSquare[0], board::epSquare[0]);
    EXPECT_EQ(std::memcmp(got.cells, board::cells, sizeof got.cells), 0);
    EXPECT_TRUE(board::SameKey(got.hashSignature[0], board::hashSignature[0]));
  }
}

TEST_F(SetBoardTest, RefusesWhatItCannotReadAndWhatNoGameReaches) {
  const char* const cases[] = {
      "",
      "   ",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP",                 // seven ranks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w",    // nine ranks
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w",      // a rank of nine squares
      "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",       // a rank of seven
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w",      // no such piece
      "4k3/8/8/8/8/8/8/4K3 x",                              // no such side
      "4k3/8/8/8/8/8/8/4K3 w KX",                           // no such right
      "4k3/8/8/8/8/8/8/4K3 w KK",                           // a right twice
      "4k3/8/8/8/8/8/8/4K3 w - e9",                         // no such square
      "4k3/8/8/8/8/8/8/4K3 w - e6",                         // no pawn passed over e6
      "4k3/8/8/4p3/8/8/8/4K3 b - e6",                       // e6 with Black to move
      "4k3/8/4p3/4p3/8/8/8/4K3 w - e6",                     // e6 is not empty
      "4k3/8/8/8/8/8/8/4K3 w - - x 1",                      // counters are numbers
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1 more",                 // nothing after them
      "8/8/8/8/8/8/8/4K3 w",                                // no black king
      "4k3/8/8/8/8/8/8/3KK3 w",                             // two white kings
      "4k3/4Q3/8/8/8/8/8/4K3 w",                            // the side not to move is in check
      "PPPPPPPP/PPPPPPPP/P7/8/8/8/8/K6k w",                 // more pieces than the lists hold
  };
  for (const char* fen : cases) {
    SCOPED_TRACE(fen);
    SetUp();
    ASSERT_TRUE(devtools::SetupFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    board::Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    const board::Move first = list[0];
    board::ReleaseMoveList(list);
    board::MakeMove(first);
    const board::PositionState before = board::positionState;
    bool set = true;
    EXPECT_EQ(SetBoard(fen, &set), "tellusererror Illegal position\n");
    EXPECT_FALSE(set);
    EXPECT_FALSE(shell::positionEdited);
    EXPECT_EQ(std::memcmp(&before, &board::positionState, sizeof before), 0) << "the position is as it was";
  }
}

}  // namespace
