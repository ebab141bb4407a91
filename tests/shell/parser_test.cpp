// The opponent-move parser: normalisation of the typed word, matching against
// the generated moves, the castling forms of force mode, and the error reply.
#include <gtest/gtest.h>

#include <string>

#include "base/io.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/parser.h"
#include "tools/fen.h"

namespace {

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The pawn on e7 has an empty e8 ahead of it, so the same step can promote to any of the four
// pieces.
constexpr const char* Promote = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
// The squares between kings and rooks are empty, so both sides can castle either way.
constexpr const char* Castles = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";

// Each test begins with Black as the engine's colour and force mode off, so a White move is read
// as the opponent's.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    shell::engineColor = board::Black;
    shell::forceMode = false;
    shell::moveCounter = 0;
    eval::phaseState = {};
  }
  // The tests make real moves, which can change the evaluation's phase; clearing it here keeps
  // that out of the next test.
  void TearDown() override { eval::phaseState = {}; }

  // Parses `word` and returns the output; `played` gets the coordinate text of
  // the move made, or "" when none was.
  std::string Parse(const std::string& word, std::string* played) {
    // The count of lists in use is compared after the parse, so a path that returns early, such as
    // an error reply, must release its list too.
    uint16_t lists = board::allocatedMoveLists;
    // A move made at this ply is stored at this index of the path. Starting from ply 0, a success
    // gives ply 1 and the move is read from pathMove[0].
    uint16_t before = board::ply;
    io::StartCapture();
    shell::parseOpponentMove(word.c_str());
    std::string out = io::StopCapture();
    EXPECT_EQ(board::allocatedMoveLists, lists) << "the generated list was not released";
    *played = board::ply > before ? devtools::CoordinateText(board::pathMove[before]) : "";
    return out;
  }
};

// Exactly one of `played` and `error` is filled in a case: a word is either played without output
// or reported without a move.
struct Case {
  const char* name;
  const char* fen;
  uint8_t engineColor;
  bool force;
  const char* input;
  const char* played;  // coordinate text of the move made, "" for none
  const char* error;   // the normalised text reported, "" for none
};

TEST_F(ParserTest, MatchesTheInputAgainstTheGeneratedMoves) {
  using board::Black;
  using board::White;
  // A hyphen goes in after at most two characters, so "e2e5" is reported as "e2-e5" and "e" as
  // "e-". Force mode adds it even when one was typed, which is why "e2-e4" comes back as "e2--e".
  // For the engine's side in force mode, castling words work in either colour's form: e1g1 plays
  // e8g8 for Black. With the right present but f8 blocked, O-O is reported as "0-0" and does not
  // fall back to the long side; without the right it is reported as "O--O".
  const Case cases[] = {
      {"coordinates", Start, Black, false, "e2e4", "e2e4", ""},
      {"hyphenated", Start, Black, false, "e2-e4", "e2e4", ""},
      {"trailing junk dropped", Start, Black, false, "e2e4e", "e2e4", ""},
      {"illegal pawn step", Start, Black, false, "e2e5", "", "e2-e5"},
      {"two characters", Start, Black, false, "d4", "", "d4-"},
      {"one character", Start, Black, false, "e", "", "e-"},
      {"hyphen in force mode", Start, Black, true, "e2-e4", "", "e2--e"},
      {"force mode, opponent to move", Start, Black, true, "g1f3", "g1f3", ""},
      {"knight promotion", Promote, Black, false, "e7e8n", "e7e8n", ""},
      {"capital promotion letter", Promote, Black, false, "e7e8R", "e7e8r", ""},
      {"hyphenated promotion", Promote, Black, false, "e7-e8b", "e7e8b", ""},
      {"promotion letter on a non-promotion", Start, Black, false, "e2e4q", "", "e2-e4q"},
      {"king-side castling as a king move", Castles, Black, false, "e1g1", "e1g1", ""},
      {"queen-side castling as a king move", Castles, Black, false, "e1c1", "e1c1", ""},
      {"castling letters for the opponent", Castles, Black, false, "O-O", "", "O-O"},
      {"engine to move: O-O", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", Black, true, "O-O", "e8g8", ""},
      {"engine to move: e8g8", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", Black, true, "e8g8", "e8g8", ""},
      {"engine to move: white castling word", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", Black, true, "e1g1", "e8g8", ""},
      {"engine to move: O-O without the right", "r3k2r/8/8/8/8/8/8/4K3 b q - 0 1", Black, true, "O-O", "",
       "O--O"},
      {"O-O never castles long", "r3kb1r/8/8/8/8/8/8/4K3 b kq - 0 1", Black, true, "O-O", "", "0-0"},
      {"engine to move: O-O-O", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", Black, true, "O-O-O", "e8c8", ""},
      {"engine to move: plain move", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", Black, true, "a8b8", "a8b8", ""},
      {"engine White to move: O-O", Castles, White, true, "O-O", "e1g1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case sets up its own board, because the case before it may have made a move. ASSERT
    // stops the test here, as results on a wrong position would mean nothing.
    ASSERT_TRUE(devtools::SetupFen(c.fen));
    shell::engineColor = c.engineColor;
    shell::forceMode = c.force;
    shell::moveCounter = 0;
    std::string played;
    std::string out = Parse(c.input, &played);
    EXPECT_EQ(played, c.played);
    // The counter shows whether the word was accepted: it stays 0 after an error and becomes 1
    // after a single move.
    if (*c.error != '\0') {
      EXPECT_EQ(out, std::string("Error (ambiguous move): ") + c.error + "\n");
      EXPECT_EQ(shell::moveCounter, 0);
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(shell::moveCounter, 1);
    }
  }
}

// The expected piece is taken from the generator itself, so the test holds whatever order the
// promotions are generated in.
TEST_F(ParserTest, PromotionWithoutLetterPlaysTheFirstGeneratedPromotion) {
  ASSERT_TRUE(devtools::SetupFen(Promote));
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  std::string first;
  // The loop ends as soon as `first` is filled, which keeps the earliest promotion and not the
  // last.
  for (int i = 0; i < count && first.empty(); ++i) {
    if (list[i].flags & board::Promotion) first = devtools::CoordinateText(list[i]);
  }
  if (count > 0) board::ReleaseMoveList(list);
  // An empty `first` would equal an empty `played`, and the comparison below could then agree
  // without any move.
  ASSERT_FALSE(first.empty());
  std::string played;
  EXPECT_EQ(Parse("e7e8", &played), "");
  EXPECT_EQ(played, first);
}

// Black is both the engine's colour and the side to move, so these words take the castling path of
// force mode. The short side is tried first, while the flag should still be clear.
TEST_F(ParserTest, OnlyLongCastlingMarksTheLongCastlingFlag) {
  const char* fen = "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1";
  shell::forceMode = true;
  std::string played;
  ASSERT_TRUE(devtools::SetupFen(fen));
  Parse("e8g8", &played);
  EXPECT_FALSE(eval::longCastlingEntered);
  // The first castling has moved the king and the rook, so the position is set up again before the
  // long one.
  ASSERT_TRUE(devtools::SetupFen(fen));
  Parse("e8c8", &played);
  EXPECT_EQ(played, "e8c8");
  EXPECT_TRUE(eval::longCastlingEntered);
}

// With no pieces on the board there is no move to match, so even a well-formed word must end in
// the error reply.
TEST_F(ParserTest, EveryMoveIsRefusedOnTheEmptyBoardBeforeANewGame) {
  io::StartCapture();
  board::ClearBoard();
  search::ClearHistory();
  io::StopCapture();
  for (const char* input : {"e2e4", "g1f3", "e7e5"}) {
    std::string played;
    std::string out = Parse(input, &played);
    EXPECT_EQ(played, "");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reported word open.
    EXPECT_EQ(out.rfind("Error (ambiguous move): ", 0), 0u) << out;
  }
  EXPECT_EQ(shell::moveCounter, 0);
}

TEST_F(ParserTest, LongWordIsReportedWhole) {
  // Three characters and 252 more make a word of 255, which already has its hyphen and must come
  // back without being cut.
  std::string word = "e2-" + std::string(252, '3');
  std::string played;
  EXPECT_EQ(Parse(word, &played), "Error (ambiguous move): " + word + "\n");
  EXPECT_EQ(played, "");
}

// At the end of the path there is no room for a move: the parser refuses it
// rather than letting MakeMove write past the path.
TEST_F(ParserTest, FullPathRefusesTheMove) {
  uint16_t saved = board::ply;
  board::ply = board::PathCapacity;
  io::StartCapture();
  shell::parseOpponentMove("e2e4");
  std::string out = io::StopCapture();
  // The ply is put back before the checks, so a failure cannot leave later code with a full path.
  board::ply = saved;
  // The word is shown as typed, without the added hyphen, and under a different message from that
  // of an unmatched move.
  EXPECT_EQ(out, "Error (game too long): e2e4\n");
  EXPECT_EQ(shell::moveCounter, 0);
  // The white pawn still on e2 shows that the board was not changed either.
  EXPECT_EQ(board::cells[board::MakeSquare(5, 2)], board::Pawn | board::White);
}

}  // namespace
